#pragma once
// What a camera renders from one culling pass, in one self-contained block: the render nodes of
// the visible renderers, a copy of the visible lights (each holding a reference on its light),
// the visible reflection probes, the per-node light and probe lists, the lighting environment and the shared lightmap
// data. Reference counted, so that render loops and their jobs keep it alive past the culling results; the last release
// frees it.
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Culling/LightingEnvironment.h"
#include "Runtime/Culling/PerNodeLighting.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/Culling/VisibleReflectionProbes.h"

#include <atomic>

struct SharedLightmapSettingsData;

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
    LightingEnvironment lightingEnvironment;
    // With a reference held; null without lightmap settings.
    SharedLightmapSettingsData* sharedLightmapData = nullptr;
    bool realtimeGIEnabled = false;

  private:
    ~RenderNodeData() = default;
};
