/*
 * Takes a private copy of the manager's probe data, filters it by layer, marks anchored probes and
 * starts the plane culling, then chains a job that writes the outcome into the culling results.
 * The copy lets the manager rebuild its arrays while jobs run. All of it lives in one heap block
 * that the last job frees, so readers of the results must wait on the results' probe fence.
 */
#include "Runtime/Lighting/ReflectionProbeCulling.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Camera/RendererScene/ProbeAnchorCache.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"

#include <algorithm>

namespace
{
// Owns the arrays that the jobs reach through raw pointers, so none of them may be resized once
// CullProbes has been called.
struct ReflectionProbeCullingJobData
{
    CullResults* results = nullptr;
    dynamic_array<AABB> boxes{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<ProbeCullingData> cullingData{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<int32_t> candidates{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<int32_t> culled{MemLabelId(kMemTempJobAlloc)};
    int32_t culledCount = 0;
    // Probes that visible renderers name through their anchors.
    dynamic_array<uint8_t> anchorBytes{MemLabelId(kMemTempJobAlloc)};
};

// Runs after the cull fence, which is what makes culledCount and the front of the culled array
// valid here.
void StoreAndFree(void* userData)
{
    auto* data = static_cast<ReflectionProbeCullingJobData*>(userData);
    StoreReflectionProbeCullingResult(*data->results, data->boxes.data(), data->cullingData.data(),
                                      data->anchorBytes.data(), data->candidates.data(),
                                      int32_t(data->candidates.size()), data->culled.data(), data->culledCount);
    VORUN_DELETE(data, kMemTempJobAlloc);
}

// Gives null for the none id, for an id that finds no object and for an object that is not a
// Transform.
Transform* ResolveAnchor(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? LookUpRegistered(id) : nullptr;
    return object != nullptr && object->Is(Transform::GetClassType()) ? static_cast<Transform*>(object) : nullptr;
}
} // namespace

void MarkAnchorProbes(uint8_t* anchorBytes, size_t probeCount)
{
    // Cleared before the early return, so the bytes are defined even without a scene or an anchor
    // cache.
    std::fill(anchorBytes, anchorBytes + probeCount, uint8_t(0));
    const RendererScene* scene = GetRendererScenePtr();
    const ProbeAnchorCache* anchors = GetProbeAnchorCachePtr();
    if (scene == nullptr || anchors == nullptr)
        return;
    const SceneNode* nodes = scene->GetNodes();
    for (uint32_t i = 0; i < scene->GetNodeCount(); ++i)
    {
        const BaseRenderer* renderer = nodes[i].renderer;
        // Canvas batches sample no probes.
        if (renderer == nullptr || renderer->GetRendererType() >= kRendererTypeCanvasBatch)
            continue;
        const Transform* anchor = ResolveAnchor(renderer->GetProbeAnchor());
        if (anchor == nullptr)
            continue;
        AABB bounds;
        int32_t probe = -1;
        int32_t importance = -1;
        anchors->GetSampleBounds(anchor, renderer->GetWorldBoundsUnchecked(), bounds, probe, importance);
        // Probe indices in the cache are assigned by the manager's UpdateSampleData and match its
        // culling data. The -1 start value and the range test keep a missing or out-of-range index
        // from writing outside the array.
        if (probe >= 0 && size_t(probe) < probeCount)
            anchorBytes[probe] = 1;
    }
}

void ScheduleReflectionProbeCulling(CullResults& results)
{
    const ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    if (manager == nullptr || manager->GetEnabledProbes().empty())
        return;
    auto* data = VORUN_NEW(ReflectionProbeCullingJobData, kMemTempJobAlloc)();
    data->results = &results;
    ProbeSampleData defaultData;
    manager->CopyCullingData(data->boxes, data->cullingData, defaultData);
    const SceneCullingParameters& scene = results.sceneCullingParameters;
    const dynamic_array<ReflectionProbeComponent*>& probes = manager->GetEnabledProbes();
    const size_t probeCount = std::min(probes.size(), data->boxes.size());
    for (size_t i = 0; i < probeCount; ++i)
    {
        const uint32_t layer = probes[i]->gameObject != nullptr ? probes[i]->gameObject->GetLayer() : 0;
        // A probe without a game object counts as layer 0, and the mask with 31 keeps the shift in
        // range. Layer 5 tests bit 0x20, so a culling mask of 0x21 lets it through.
        if ((scene.cullingMask & (1u << (layer & 31u))) != 0)
            data->candidates.push_back(int32_t(i));
    }
    // Left uninitialized because MarkAnchorProbes zeroes the whole array first. The marking walks
    // the live scene, so it happens here and not in a job.
    data->anchorBytes.resize_uninitialized(probeCount);
    MarkAnchorProbes(data->anchorBytes.data(), probeCount);
    const int32_t candidateCount = int32_t(data->candidates.size());
    results.reflectionProbeIndices.resize_uninitialized(size_t(candidateCount));
    // An identity list is right because the store step makes one visible entry per candidate in
    // order: index i names visible entry i, not probe i of the manager.
    for (int32_t i = 0; i < candidateCount; ++i)
        results.reflectionProbeIndices[size_t(i)] = i;
    // Sized for all candidates before its pointer is handed out, as each range job writes from its
    // own start offset.
    data->culled.resize_uninitialized(size_t(candidateCount));
    JobFence cullFence;
    ReflectionProbeManager::CullProbes(cullFence, scene.cullingPlanes, scene.cullingPlaneCount, data->boxes.data(),
                                       data->cullingData.data(), data->candidates.data(), candidateCount,
                                       data->culled.data(), &data->culledCount);
    // Scheduled even with no candidates, when cullFence was never given a job: the store step
    // still has to empty the visible list and free the data.
    ScheduleJobAfter(results.reflectionProbeCullingFence, StoreAndFree, data, cullFence, 0);
}

void StoreReflectionProbeCullingResult(CullResults& results, const AABB* boxes, const ProbeCullingData* cullingData,
                                       const uint8_t* anchorBytes, const int32_t* candidates, int32_t candidateCount,
                                       const int32_t* culled, int32_t culledCount)
{
    ReflectionProbeManager::CollectVisibleProbes(results.visibleReflectionProbes, boxes, cullingData, anchorBytes,
                                                 candidates, candidateCount, culled, culledCount);
}
