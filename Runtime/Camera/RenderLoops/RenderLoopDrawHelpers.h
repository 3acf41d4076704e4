#pragma once
// Draw helpers several render loops share: the mirror sign of the world transform, built-in
// values set by name, two-sided stencil states, the per-node lightmap scale-offsets with change
// tracking, and the full-screen quad with per-corner camera rays of the deferred and
// motion-vector passes. Thread of the render job that owns the batcher.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class Camera;
class GfxDevice;
class RenderNodeBatcher;
struct BuiltinParamValues;
struct RenderNode;

// Lightmap indices from here up name no lightmap of the scene.
inline constexpr uint16_t kFirstReservedLightmapIndex = 0xFFFE;

// "vorun_WorldTransformParams".w = -1 for a mirrored transform, else 1.
void SetWorldTransformSign(GfxDevice& device, bool negative);

// The device's built-in vector or matrix of that name; nothing for a name that is not one.
void SetBuiltinVectorByName(GfxDevice& device, const char* name, const Vector4f& value);
void SetBuiltinMatrixByName(GfxDevice& device, const char* name, const Matrix4x4f& value);

// A stencil state on, with the same test and operations for both faces.
GfxStencilState MakeTwoSidedStencilState(uint8_t readMask, uint8_t writeMask, uint8_t compare, uint8_t pass,
                                         uint8_t fail, uint8_t depthFail);

// "vorun_LightmapST" and "vorun_DynamicLightmapST" of the block, marked changed.
void SetLightmapScaleOffsets(BuiltinParamValues& block, const Vector4f& st, const Vector4f& dynamicST);

// The lightmap scale-offsets last given to a batcher, so that nodes without lightmaps do not
// rewrite the defaults (1, 1, 0, 0) one after the other.
struct LightmapScaleOffsetState
{
    bool defaultsCurrent = false;
    RenderNodeBatcher* batcher = nullptr;
    BuiltinParamValues* block = nullptr;
    void* spare = nullptr;

    void Init(RenderNodeBatcher* owner, BuiltinParamValues* deviceBlock, void* data);
    void Apply(const RenderNode& node);

  private:
    void Write(const Vector4f& lightmapST, const Vector4f& dynamicLightmapST);
};

// rect is a viewport rectangle (0..1). One quad per eye under single-pass stereo, else one.
void DrawFullScreenQuadWithRays(GfxDevice& device, Camera& camera, int32_t passResult, const Rectf& rect, float depth);
