#pragma once
// Test helpers: a light record of a kind placed at a position, with its derived values, and a
// camera to cull lights for.
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/SharedLightData.h"

namespace LightTestSupport
{
// A new record (count 1) under the default label.
inline SharedLightData* MakeLightData(int32_t type, const Vector3f& position, float range)
{
    SharedLightData* light = SharedLightData::Create(kMemDefault);
    light->m_Type = type;
    light->m_Range = range;
    Matrix4x4f world, inverse;
    world.SetTranslate(position);
    inverse.SetTranslate(-position);
    light->SetTransform(world, inverse);
    light->Precompute();
    return light;
}

// A camera at the origin looking down -z: fov 90, aspect 1, near 1, far 100.
inline LightCullingParameters MakeCameraParameters()
{
    LightCullingParameters parameters;
    parameters.worldToClip[0].SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    parameters.worldToClip[1] = parameters.worldToClip[0];
    ExtractProjectionPlanes(parameters.worldToClip[0], parameters.cullingPlanes);
    parameters.cullingPlaneCount = 6;
    parameters.viewPlane = Plane(0.0f, 0.0f, -1.0f, 0.0f);
    parameters.nearDistance = 1.0f;
    parameters.farDistance = 100.0f;
    return parameters;
}
} // namespace LightTestSupport
