#pragma once
// What one deferred shading loop prepares on the main thread and its jobs read: the sorted copy
// of the opaque list, which objects the classification sent forward, the receiver bounds of the
// shadow-receiving objects, the light-layer table, and per G-buffer job a scratch with its own
// pass context and object range. Internal to the deferred shading units.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RenderLoops/DeferredLightLayers.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoopState.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Lighting/LightProbeSampling.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstdint>

struct DeviceStencilState;
class RenderObjectList;
struct RenderLoopContext;
struct SharedLightmapSettingsData;

enum DeferredRenderLoopFlags : uint32_t
{
    kDeferredLoopReflections = 1u << 0,
    kDeferredLoopDynamicBatching = 1u << 1,
};

// Bit 0 of an object's forward mark: drawn by the forward loop, not into the G-buffer.
constexpr uint8_t kDeferredMarkForward = 1u << 0;

// The deferred shading pass type ("DEFERRED").
constexpr int32_t kDeferredPassType = 10;

class DeferredRenderLoop : public ForwardRenderArg
{
  public:
    RenderLoopContext* context = nullptr;
    const SharedLightmapSettingsData* lightmapData = nullptr;
    dynamic_array<RenderObjectData> objects{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<uint8_t> forwardMarks{MemLabelId(kMemTempJobAlloc)};
    MinMaxAABB receiverBounds;
    int32_t leftoversReceiveShadows = 0;
    RenderObjectList* leftovers = nullptr;
    dynamic_array<uint32_t> visitOrder{MemLabelId(kMemTempJobAlloc)};
    LightLayerStencilTable lightLayers;
    Vector4f lightmapDecode[2] = {};
    // The light probes and the probe-volume samples as culling copied them into the render data.
    ObjectLightingContext lightingContext;
    const LightProbeProxyVolumeSampleTable* proxyVolumes = nullptr;
    uint32_t flags = 0;

    // The classification's inputs, filled before it is scheduled.
    uint32_t layerMask = 0;
    int32_t shadowmaskMode = 0;
    bool mainLightMixed = false;
    bool frontToBack = false;
    float shadowDistance = 0.0f;
    Vector3f viewDirection{0.0f, 0.0f, -1.0f};
};

// One per G-buffer job.
class DeferredRenderLoopScratch : public ForwardRenderArg
{
  public:
    // Takes a reference on the context; a copy of the pass context without the command-buffer mark.
    DeferredRenderLoopScratch(RenderLoopContext& renderContext, const ShaderPassContext& shared);
    ~DeferredRenderLoopScratch() override;
    void OnComplete() override;

    ShaderPassContext passContext;
    RenderLoopContext* context;
    const DeviceStencilState* stencilState = nullptr;
    int32_t shadowmaskMode = 0;
    bool mainLightMixed = false;
    uint32_t firstObject = 0;
    uint32_t endObject = 0;
};

// The object's sub-shader: its own (a replacement's), else the shader's deferred one; -1 for none.
int32_t GetDeferredSubShaderIndex(const RenderObjectData& object);

// The sort and the classification, one job each; the classification runs after the sort.
void SortDeferredObjects(void* loop);
void ClassifyDeferredObjects(void* loop);

// One G-buffer job: draws its range of the sorted objects that stay in the G-buffer.
void RenderGBufferJob(GfxDeviceAsyncCommandArg* scratch, const void* loop);
