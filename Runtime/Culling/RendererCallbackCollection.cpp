/*
 * Gathers the visible renderers that want a callback and later delivers the callbacks.
 * ScheduleRendererCallbackCollection allocates one shared block and chains three steps on it: a
 * split job that reads the final visible counts, parallel range jobs that note matching positions,
 * and a closing job that appends the renderers to the results and frees the block. Among the jobs
 * only the closing one writes to the results, so they need no lock. SendWillRenderObject and
 * InvokeRendererTypeBeforeRender work on the finished lists, once the fence is complete.
 */
#include "Runtime/Culling/RendererCallbackCollection.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RendererCullingJobs.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <new>

namespace
{
struct CallbackCollectionData;

struct CallbackCollectionList
{
    CallbackCollectionData* owner;
    const SceneNode* nodes;
    // Complete once the scene culling is (the split job runs after it).
    const IndexList* visible;
    JobRange ranges[kMaxJobsPerSplit];
    int32_t rangeCount;
    // Positions in the visible list of the range's renderers that want a callback.
    dynamic_array<int32_t> outputs[kMaxJobsPerSplit];
};

// Shared by all jobs of one collection: made by the scheduling call, freed by
// FinishCallbackCollection. The results it points to must stay alive until then.
struct alignas(16) CallbackCollectionData
{
    CallbackCollectionList lists[kRendererListCount];
    // Taken once at scheduling, so the range jobs and the closing job test against the same mask
    // even if callbacks are registered meanwhile.
    uint32_t typeMask;
    int32_t workerCount;
    CullResults* results;
};

bool WantsTypeCallback(uint32_t typeMask, const BaseRenderer& renderer)
{
    const uint32_t type = renderer.GetRendererType();
    // The range check comes first: shifting a 32-bit value by 32 or more is undefined.
    return type < kRendererTypeCount && (typeMask & (1u << type)) != 0;
}

// After the scene culling: each list's ranges from its visible count.
void SplitCallbackRanges(void* userData)
{
    CallbackCollectionData& data = *static_cast<CallbackCollectionData*>(userData);
    for (CallbackCollectionList& list : data.lists)
    {
        // The size is read here and not at scheduling, because the culling jobs may still be
        // filling the lists then.
        list.rangeCount = SplitRendererCallbackRanges(list.ranges, list.visible->size, data.workerCount);
        // A range adds each position at most once, so room for itemCount entries means the range
        // job does not have to grow the array.
        for (int32_t r = 0; r < list.rangeCount; ++r)
            list.outputs[r].reserve(list.ranges[r].itemCount);
    }
}

// As many range jobs are scheduled as the list's capacity could need; those beyond its visible
// count's split have nothing to do.
void CollectCallbackRange(void* userData, uint32_t jobIndex)
{
    CallbackCollectionList& list = *static_cast<CallbackCollectionList*>(userData);
    // If the capacity asked for 3 jobs and the visible count split into 1 range, jobs 1 and 2
    // leave here, since no range was set for them.
    if (int32_t(jobIndex) >= list.rangeCount)
        return;
    const uint32_t typeMask = list.owner->typeMask;
    const JobRange& range = list.ranges[jobIndex];
    dynamic_array<int32_t>& output = list.outputs[jobIndex];
    for (uint32_t i = range.startIndex; i < range.startIndex + range.itemCount; ++i)
    {
        const SceneNode& node = list.nodes[list.visible->indices[i]];
        if (node.renderer != nullptr && (node.willRender != 0 || WantsTypeCallback(typeMask, *node.renderer)))
            output.push_back(int32_t(i));
    }
}

void FinishCallbackCollection(void* userData)
{
    CallbackCollectionData* data = static_cast<CallbackCollectionData*>(userData);
    CullResults& results = *data->results;
    for (CallbackCollectionList& list : data->lists)
    {
        // Ranges ascend and so do the positions inside each, so walking them in turn gives the
        // visible order, whatever order the jobs ran in.
        for (int32_t r = 0; r < list.rangeCount; ++r)
        {
            for (int32_t position : list.outputs[r])
            {
                const SceneNode& node = list.nodes[list.visible->indices[position]];
                if (node.willRender != 0)
                    results.willRenderObject.push_back(node.renderer);
                // The renderer needs no null check, as the range job kept only positions that have
                // one.
                if (WantsTypeCallback(data->typeMask, *node.renderer))
                    results.rendererTypeCallbacks[node.renderer->GetRendererType()].push_back(node.renderer);
            }
        }
    }
    // The block was built with placement new, so the destructor, which releases the output arrays,
    // has to be called by hand before the memory goes back.
    data->~CallbackCollectionData();
    FreeWithLabel(data, kMemTempJobAlloc);
}
} // namespace

uint32_t GetRendererTypesWithCallbacks()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    uint32_t mask = 0;
    for (uint32_t type = 0; type < kRendererTypeCount; ++type)
    {
        // With the lists at 44 to 56, an entry in list 47 sets bit 3.
        if (callbacks.numbered[GlobalCallbacks::kRendererTypeBeforeRender + type].GetCount() != 0)
            mask |= 1u << type;
    }
    return mask;
}

int32_t SplitRendererCallbackRanges(JobRange* out, int32_t count, int32_t workerCount)
{
    if (count <= 0)
        return 0;
    // With workers, 1200 renderers give 3 ranges of 400. The collection calls this for a list's
    // capacity and again for its visible count, so a larger count must not yield fewer ranges, or
    // some would have no job.
    return SplitIntoJobRanges(out, count, ComputeJobCount(count, kRendererCallbacksPerJob, workerCount));
}

// Serial counterpart of the jobs, for the per-type lists alone. It does not clear `output`, so
// existing entries stay in front.
void CollectRendererTypesWithCallbacks(const IndexList visible[kRendererListCount],
                                       const SceneCullingParameters& parameters,
                                       dynamic_array<BaseRenderer*> output[kRendererTypeCount])
{
    const uint32_t typeMask = GetRendererTypesWithCallbacks();
    if (typeMask == 0)
        return;
    for (int32_t j = 0; j < kRendererListCount; ++j)
    {
        const SceneNode* nodes = parameters.renderers[j].nodes;
        for (int32_t i = 0; i < visible[j].size; ++i)
        {
            BaseRenderer* renderer = nodes[visible[j].indices[i]].renderer;
            if (renderer != nullptr && WantsTypeCallback(typeMask, *renderer))
                output[renderer->GetRendererType()].push_back(renderer);
        }
    }
}

void ScheduleRendererCallbackCollection(JobFence& fence, CullResults& results, JobQueue* queue,
                                        const JobFence& sceneCulling)
{
    results.willRenderObject.clear();
    for (dynamic_array<BaseRenderer*>& list : results.rendererTypeCallbacks)
        list.clear();
    // `fence` and `sceneCulling` must be different objects, as this reset would otherwise drop the
    // dependency the split job needs.
    fence = JobFence();

    void* memory = AllocateWithLabel(sizeof(CallbackCollectionData), alignof(CallbackCollectionData), kMemTempJobAlloc,
                                     kAllocateOptionNone, "", __LINE__);
    CallbackCollectionData* data = new (memory) CallbackCollectionData();
    data->typeMask = GetRendererTypesWithCallbacks();
    data->workerCount = GetCullingWorkerCount(queue);
    data->results = &results;

    for (int32_t j = 0; j < kRendererListCount; ++j)
    {
        CallbackCollectionList& list = data->lists[j];
        list.owner = data;
        list.nodes = results.sceneCullingParameters.renderers[j].nodes;
        list.visible = &results.visible[j];
    }

    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kNeverKick, queue);
    JobFence split;
    dispatcher.ScheduleJob(split, SplitCallbackRanges, data, sceneCulling);
    JobFence fences[kRendererListCount];
    uint32_t fenceCount = 0;
    for (int32_t j = 0; j < kRendererListCount; ++j)
    {
        CallbackCollectionList& list = data->lists[j];
        JobRange most[kMaxJobsPerSplit];
        // The visible count is not final yet, so the capacity sets the number of jobs; the ranges
        // in `most` are discarded.
        const int32_t jobCount = SplitRendererCallbackRanges(most, results.visible[j].capacity, data->workerCount);
        if (jobCount == 0)
            continue;
        dispatcher.ScheduleParallelJob(fences[fenceCount++], CollectCallbackRange, &list, uint32_t(jobCount), nullptr,
                                       split);
    }
    JobFence collected;
    if (fenceCount != 0)
        dispatcher.CombineDependencies(collected, fences, fenceCount);
    else
        collected = split;
    // Scheduled even when no list has any capacity, then directly behind the split job, because
    // this job frees the block.
    dispatcher.ScheduleJob(fence, FinishCallbackCollection, data, collected);
    dispatcher.KickJobs();
}

void SendWillRenderObject(const CullResults& results)
{
    if (results.willRenderObject.empty())
        return;
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr)
        scene->SetLocked(true);
    for (BaseRenderer* renderer : results.willRenderObject)
        renderer->RendererWillRender();
    if (scene != nullptr)
        scene->SetLocked(false);
}

void InvokeRendererTypeBeforeRender(const dynamic_array<BaseRenderer*> lists[kRendererTypeCount],
                                    const CameraRenderData& camera)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    for (uint32_t type = 0; type < kRendererTypeCount; ++type)
    {
        if (lists[type].empty())
            continue;
        // The callbacks receive a pointer into the list's own storage, so the list must not change
        // while they run.
        InvokeCallbacks<BaseRenderer* const*, int32_t, const CameraRenderData&>(
            callbacks.numbered[GlobalCallbacks::kRendererTypeBeforeRender + type], lists[type].data(),
            int32_t(lists[type].size()), camera);
    }
}
