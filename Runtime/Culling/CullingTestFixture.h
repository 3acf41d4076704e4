#pragma once
// Test helpers for the culling tests: a renderer with settable bounds and a camera-like set of
// six planes around the box x, y in [-10, 10], z in [-100, -1] (camera at the origin looking
// down -z).
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Culling/SceneCullingParameters.h"

namespace CullingTest
{
class TestRenderer : public BaseRenderer
{
  public:
    explicit TestRenderer(uint32_t type = kRendererTypeMesh) : BaseRenderer(type)
    {
        m_WorldData->worldMatrix.SetIdentity();
    }
    int32_t FillRenderNode(RenderNodeQueue&) override { return -1; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }
    void SetWorldMatrix(const Matrix4x4f& matrix) { m_WorldData->worldMatrix = matrix; }
};

inline void SetBoxFrustum(SceneCullingParameters& parameters)
{
    parameters.cullingPlanes[0] = Plane(1.0f, 0.0f, 0.0f, 10.0f);
    parameters.cullingPlanes[1] = Plane(-1.0f, 0.0f, 0.0f, 10.0f);
    parameters.cullingPlanes[2] = Plane(0.0f, 1.0f, 0.0f, 10.0f);
    parameters.cullingPlanes[3] = Plane(0.0f, -1.0f, 0.0f, 10.0f);
    parameters.cullingPlanes[4] = Plane(0.0f, 0.0f, -1.0f, -1.0f);
    parameters.cullingPlanes[5] = Plane(0.0f, 0.0f, 1.0f, 100.0f);
    parameters.cullingPlaneCount = 6;
}
} // namespace CullingTest
