#pragma once
// The outcome of one camera culling pass: the scene-culling parameters the jobs read, the
// visible indices of the five renderer lists, the camera's level-of-detail results, the
// shadow-culling data and shadowed lights when shadow casters were culled, the reflection probes
// the camera sees, and the renderers that
// asked for "OnWillRenderObject". Built on the caller's stack for one camera render; every array
// handed to jobs stays alive until SyncJobs or the destructor has completed their fences. Main
// thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Culling/SceneCullingParameters.h"
#include "Runtime/Culling/ShadowCasterCulling.h"
#include "Runtime/Culling/ShadowCullData.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/Culling/VisibleReflectionProbes.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

class BaseRenderer;
class Camera;
class JobQueue;
struct CullResults;
struct RenderNodeData;

// The light culling sits above the cameras; its owner installs the stage that fills the visible
// lights and the shadowed lights, and the release of what the visible lights hold; for render
// data, the copy of the visible lights with the per-node light lists, and their release.
struct CullingLightStage
{
    void (*schedule)(CullResults& results) = nullptr;
    void (*release)(CullResults& results) = nullptr;
    void (*fillNodeLighting)(CullResults& results, RenderNodeData& data) = nullptr;
    void (*releaseNodeLighting)(RenderNodeData& data) = nullptr;
};
void SetCullingLightStage(const CullingLightStage& stage);
const CullingLightStage& GetCullingLightStage();

enum CameraCullingFlags : uint32_t
{
    // Cull even when "OnPreCull" disabled the camera.
    kCullEvenWhenDisabled = 1u << 0,
    kCullWithOcclusion = 1u << 1,
    kCullShadowCasters = 1u << 2,
    kCullBothEyesOnce = 1u << 3,
};

// What a caller hands to Camera::CustomCull.
struct CameraCullingParameters
{
    Camera* camera = nullptr;
    InstanceID replacementShader = kInstanceIDNone;
    int32_t replacementTag = 0;
    uint32_t flags = 0;
    void* userData1 = nullptr;
    int32_t userData2 = 0;
};

struct CullResults;
// A caller's culling hook with its data, kept with the results of one render (a reflection probe
// that renders through a camera of its own passes one).
using CustomCullCallback = void (*)(CullResults& results, void* userData);

struct CullResults
{
    CullResults();
    // Completes the outstanding jobs, then frees the lists and the shadow data.
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // Completes the renderer culling, the reflection-probe culling and every shadowed light's
    // caster culling.
    void SyncJobs();
    // Sized by the parameters' renderer lists, under the temporary job label.
    void AllocateVisibleLists();
    ShadowCullData& AllocateShadowCullData();
    // Built on the first call from the visible lists (nodes, lights, per-node lights) with the copies
    // of what the owners above culling install; the same block afterwards. The results hold one
    // reference; take another to keep it longer.
    RenderNodeData* GetRenderNodeData();
    // Drops the results' reference and forgets the block.
    void ReleaseRenderNodeData();

    JobFence rendererCullingFence;
    IndexList visible[kRendererListCount];
    SceneCullingParameters sceneCullingParameters;
    CameraCullingSnapshot snapshot;
    // The queue every culling job of the pass goes to; null for the job system's.
    JobQueue* jobQueue = nullptr;
    VisibleLights visibleLights;
    // 0, 1, ... one entry per visible-light record: the order in which the visible lights are
    // handed on.
    dynamic_array<int32_t> visibleLightIndices{MemLabelId(kMemTempJobAlloc)};
    // Completes when the probe culling has stored visibleReflectionProbes.
    JobFence reflectionProbeCullingFence;
    // 0, 1, ... one entry per candidate probe.
    dynamic_array<int32_t> reflectionProbeIndices{MemLabelId(kMemTempJobAlloc)};
    // One entry per candidate probe (layer in the camera's mask), in probe-manager order.
    dynamic_array<VisibleProbeEntry> visibleReflectionProbes{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<CameraLODs> lodData{MemLabelId(kMemTempJobAlloc)};
    ShadowCullData* shadowCullData = nullptr;
    dynamic_array<ShadowedLightCulling> shadowedLights{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<BaseRenderer*> willRenderObject{MemLabelId(kMemDynamicArray)};
    // Per renderer type with before-render callbacks: its visible renderers, in list order.
    dynamic_array<BaseRenderer*> rendererTypeCallbacks[kRendererTypeCount];
    InstanceID replacementShader = kInstanceIDNone;
    int32_t replacementTag = 0;
    bool isValid = false;
    CustomCullCallback customCullCallback = nullptr;
    void* customCullData = nullptr;

  private:
    RenderNodeData* m_RenderNodeData = nullptr;
};
