#pragma once
// What one forward-loop call prepares on the main thread and its render jobs read: the copy of the
// object list, the objects' forward lights, the sorted pass list, and per job a scratch with its
// own pass context and entry range. Internal to the forward loop's units.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/LightProbeSampling.h"
#include "Runtime/Lighting/ProbeVolumes/LightProbeProxyVolumeSample.h"
#include "Runtime/Lighting/TextureBindingInfo.h"
#include "Runtime/Shaders/GrabPass/GrabPass.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstddef>
#include <cstdint>

struct CullResults;
class RenderTexture;
class ShadowMapJobHeader;
struct CachedShadowData;
struct BuiltinParamValues;
struct ForwardLightsBlock;
struct RenderNode;
struct RenderNodeCustomProps;
struct SharedLightmapSettingsData;
struct VisibleLight;

enum ForwardShaderRenderLoopFlags : uint32_t
{
    kForwardLoopAnyShadows = 1u << 0,
    kForwardLoopDynamicBatching = 1u << 1,
    kForwardLoopInstancing = 1u << 2,
    kForwardLoopSoftShadows = 1u << 3,
    kForwardLoopHasGrabPass = 1u << 4,
};

// Opaque queues end below 2501; transparent queues run from there to 5000.
constexpr int32_t kForwardOpaqueQueueStart = 0;
constexpr int32_t kForwardOpaqueQueueEnd = 2501;
constexpr int32_t kForwardTransparentQueueEnd = 5000;

// One shadow-casting light that shadows at least one object of the list.
struct ForwardShadowedLight
{
    const VisibleLight* light = nullptr;
    // The light's shadow map, or its screen-space shadow mask.
    RenderTexture* shadowTexture = nullptr;
    // Whether shadowTexture is the mask: the receivers sample it in screen space.
    bool screenSpaceMask = false;
    // What the loop returns to the temporary pool at its end (textures not kept by the cache).
    RenderTexture* ownedTexture = nullptr;
    RenderTexture* ownedMask = nullptr;
    Matrix4x4f worldToShadow = Matrix4x4f::identity;
    MinMaxAABB receiverBounds;
    const CachedShadowData* cached = nullptr;
    ShadowMapJobHeader* job = nullptr;
};

// The device frees a released argument with delete: these come from the temporary-job memory.
class ForwardRenderArg : public GfxDeviceAsyncCommandArg
{
  public:
    static void* operator new(size_t size);
    static void operator delete(void* pointer);
};

// One per call; held by the device command while its jobs run and freed by its last release.
class ForwardShaderRenderLoop : public ForwardRenderArg
{
  public:
    ForwardShaderRenderLoop();
    ~ForwardShaderRenderLoop() override;

    const ForwardLightsBlock& GetLights(int32_t objectIndex) const
    {
        return *reinterpret_cast<const ForwardLightsBlock*>(lightBuffer.data() + lightOffsets[size_t(objectIndex)]);
    }

    RenderLoopContext* context = nullptr;
    const SharedLightmapSettingsData* lightmapData = nullptr;
    const VisibleLight* mainShadowLight = nullptr;
    ForwardShadowedLight mainShadowedLight;
    dynamic_array<ForwardShadowedLight> otherShadowedLights{MemLabelId(kMemTempJobAlloc)};
    TextureBindingInfo defaultCookie;
    TextureBindingInfo attenuation;
    dynamic_array<RenderObjectData> objects{MemLabelId(kMemTempJobAlloc)};
    // Byte offset of each object's forward lights in the light buffer.
    dynamic_array<uint32_t> lightOffsets{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<uint8_t> lightBuffer{MemLabelId(kMemTempJobAlloc)};
    // Each object's "vorun_ProbesOcclusion" for its base pass.
    dynamic_array<Vector4f> probeOcclusions{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<ForwardPassEntry> passes{MemLabelId(kMemTempJobAlloc)};
    float shadowDistance = 0.0f;
    float shadowFadeDistance = 0.0f;
    int32_t shadowProjection = 0;
    // The grabs prepared for this call's grab passes; the one job of a list with a grab pass
    // copies into them at the pass's turn.
    mutable GrabTextureMap grabTextures{MemLabelId(kMemTempJobAlloc)};
    // The light probes and the probe-volume samples as culling copied them into the render data.
    ObjectLightingContext lightingContext;
    const LightProbeProxyVolumeSampleTable* proxyVolumes = nullptr;
    uint32_t flags = 0;
};

// One per render job.
class ForwardShaderRenderLoopScratch : public ForwardRenderArg
{
  public:
    // Takes a reference on the context; a copy of the pass context without the command-buffer mark.
    ForwardShaderRenderLoopScratch(RenderLoopContext& renderContext, const ShaderPassContext& shared);
    ~ForwardShaderRenderLoopScratch() override;
    // Drops the context reference once the job ran.
    void OnComplete() override;

    ShaderPassContext passContext;
    RenderLoopContext* context;
    uint32_t firstEntry = 0;
    uint32_t endEntry = 0;
    // The next queue-callback node to call.
    uint32_t callbackCursor = 0;
    int32_t currentQueue = 0;
    int32_t queueStart = 0;
    int32_t queueEnd = 0;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    bool lastJob = false;
    bool shadowmask = false;
};

// A new loop (one reference) with the copies of the call and each object's sub-shader, forward
// lights and pass entries, unsorted.
ForwardShaderRenderLoop* PrepareForwardShaderRenderLoop(RenderLoopContext& context, const RenderObjectList& objects);
// Whether opaque passes of equal layer and queue go front to back: sort mode 1, or mode 0 on a
// device that does not remove hidden surfaces itself.
bool IsForwardOpaqueFrontToBack(int32_t opaqueSortMode);
// Splits the sorted pass list over render jobs and runs them through the device.
void ScheduleForwardRenderJobs(ForwardShaderRenderLoop& loop, bool opaque, JobFence& sortFence);
// Stores, for each job's first entry, the queue-callback node to call next and the queue reached.
void ComputeJobCallbackCursors(const ForwardShaderRenderLoop& loop, ForwardShaderRenderLoopScratch* const* scratches,
                               int32_t jobCount);
// The shadow branches (ForwardShaderRenderLoopShadows.cpp). Receivers: per receiving object in
// the shadow range, its bounds join its shadowed lights'. Then the cache look-ups and shadow jobs,
// the shadow maps (and screen-space masks) before drawing, and what the loop returns at its end.
bool AreForwardShadowsOn(const RenderLoopContext& context, bool opaque);
void CollectForwardShadowReceivers(ForwardShaderRenderLoop& loop);
void PrepareForwardShadowedLights(ForwardShaderRenderLoop& loop, CullResults& cullResults);
void RenderForwardShadowMaps(ForwardShaderRenderLoop& loop, uint32_t setupFlags);
void CleanupForwardShadows(ForwardShaderRenderLoop& loop);
// The shadowed-light entry of a light, or null.
const ForwardShadowedLight* FindForwardShadowedLight(const ForwardShaderRenderLoop& loop, const VisibleLight* light);
// Whether a node's passes receive shadows (the loop has shadowed lights, the node receives, it
// lies in the shadow range).
bool ReceivesForwardShadows(const ForwardShaderRenderLoop& loop, const RenderNode& node);
// The receiver values and keywords of a light's shadows for the next draws (SHADOWS_SCREEN when
// its texture is a screen-space mask); false (keywords off) when the light has no shadow texture.
bool ApplyLightShadows(const ForwardShaderRenderLoop& loop, ShaderPassContext& passContext, BuiltinParamValues& block,
                       const ForwardShadowedLight& shadowed);

// One job: draws its range of the pass list.
void ForwardRenderJob(GfxDeviceAsyncCommandArg* arg, const void* loop);
