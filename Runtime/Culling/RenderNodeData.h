#pragma once
// What a camera renders from one culling pass, in one self-contained block: the render nodes of
// the visible renderers, a copy of the visible lights (each holding a reference on its light),
// the visible reflection probes, the per-node light and probe lists, copies of the probe-proxy
// volumes, the light-probe context and the sorting-group records, the lighting environment and the
// shared lightmap data. Reference counted, so that render loops and their jobs keep it alive past
// the culling results; the last release frees it.
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Culling/LightingEnvironment.h"
#include "Runtime/Culling/PerNodeLighting.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/Culling/VisibleReflectionProbes.h"

#include <atomic>

struct LightProbeContextSnapshot;
struct LightProbeProxyVolumeSampleTable;
struct SharedLightmapSettingsData;
struct SortingGroupRecords;
struct RenderNodeData;

// The probe volumes, the light probes and the sorting groups sit above culling: each owner installs
// the step that copies its data into a new block, and the release of that copy. Filled in this
// order, released in the reverse one.
enum RenderDataSnapshot
{
    kSnapshotProbeProxyVolumes,
    kSnapshotLightProbes,
    kSnapshotSortingGroups,
    kRenderDataSnapshotCount
};
struct RenderDataSnapshotStage
{
    void (*fill)(RenderNodeData& data) = nullptr;
    void (*release)(RenderNodeData& data) = nullptr;
};
void SetRenderDataSnapshotStage(RenderDataSnapshot snapshot, const RenderDataSnapshotStage& stage);
void FillRenderDataSnapshots(RenderNodeData& data);

struct RenderNodeData
{
    // The block's own label; the queues allocate under the renderer label.
    explicit RenderNodeData(MemLabelId inLabel);
    RenderNodeData(const RenderNodeData&) = delete;
    RenderNodeData& operator=(const RenderNodeData&) = delete;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The release that reaches 0 destroys the block.
    void Release();

    MemLabelId label;
    std::atomic<int32_t> refCount{1};
    RenderNodeQueue queue;
    // Empty when built; the render loops fill it.
    RenderNodeQueue secondQueue;
    VisibleLights visibleLights;
    dynamic_array<VisibleProbeEntry> reflectionProbes{MemLabelId(kMemDynamicArray)};
    PerNodeLighting perNodeLighting;
    // The copies their owners' stages took; null while a stage is not installed.
    LightProbeContextSnapshot* lightProbes = nullptr;
    LightProbeProxyVolumeSampleTable* probeProxyVolumes = nullptr;
    SortingGroupRecords* sortingGroupRecords = nullptr;
    LightingEnvironment lightingEnvironment;
    // With a reference held; null without lightmap settings.
    SharedLightmapSettingsData* sharedLightmapData = nullptr;
    bool realtimeGIEnabled = false;

  private:
    ~RenderNodeData() = default;
};
