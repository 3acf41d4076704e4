/*
 * Culls each non-empty renderer list as one group of parallel range jobs followed by a combine
 * step. The range jobs of a list share one heap block and write their survivors into separate
 * slices of the caller's index array, so they need no lock. The combine step closes the gaps
 * between the slices, sets the list's final size and frees the block. Until the output fence
 * completes, the caller's parameters and outputs must stay alive and unchanged, because the jobs
 * hold pointers to them.
 */
#include "Runtime/Culling/RendererCullingJobs.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Culling/RendererVisibility.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Jobs/JobSystem.h"

#include <cstring>
#include <new>

namespace
{
struct alignas(16) RendererCullingJobData
{
    const SceneCullingParameters* parameters;
    int32_t listIndex;
    RendererCullingList list;
    IndexList* output;
    JobRange ranges[kMaxJobsPerSplit];
    int32_t keptCounts[kMaxJobsPerSplit];
    int32_t jobCount;
};

void CullRendererRange(void* userData, uint32_t jobIndex)
{
    RendererCullingJobData& data = *static_cast<RendererCullingJobData*>(userData);
    const SceneCullingParameters& parameters = *data.parameters;
    const JobRange& range = data.ranges[jobIndex];
    const int32_t first = static_cast<int32_t>(range.startIndex);
    const int32_t count = static_cast<int32_t>(range.itemCount);
    // The slice starts empty at this range's own offset with room for the whole range, so jobs
    // never write into each other's part. The eligibility pass must run first, as it fills the
    // slice that the later tests only shrink. Stored indices count from the start of the list, not
    // of the slice.
    IndexList slice{data.output->indices + first, 0, count};
    CullNodeRangeByEligibility(parameters, data.list.nodes, first, first + count, slice);
    CullNodesByPlanes(parameters, data.list.bounds, slice);
    CullNodesByLayerDistance(parameters, data.list.nodes, data.list.bounds, slice);
    if (parameters.customCull != nullptr)
        parameters.customCull(data.list.nodes, data.list.bounds, slice, parameters.customCullUserData);
    data.keptCounts[jobIndex] = slice.size;
}

void CombineRendererRanges(void* userData)
{
    RendererCullingJobData* data = static_cast<RendererCullingJobData*>(userData);
    data->output->size = CompactJobRangeOutputs(data->output->indices, data->ranges, data->keptCounts, data->jobCount);
    // The block came from placement new, so its destructor is called by hand before the memory is
    // freed.
    data->~RendererCullingJobData();
    FreeWithLabel(data, kMemTempJobAlloc);
}
} // namespace

int32_t GetCullingWorkerCount(const JobQueue* queue)
{
    return queue != nullptr ? queue->GetWorkerCount() : GetJobWorkerCount();
}

int32_t CompactJobRangeOutputs(int32_t* indices, const JobRange* ranges, const int32_t* keptCounts, int32_t rangeCount)
{
    // Range 0 stays where it is, which relies on its startIndex being 0. With starts 0 and 250 and
    // kept counts 100 and 50, slots 250 to 299 move to 100 to 149 and the total is 150. Source and
    // target may overlap, hence memmove.
    int32_t total = rangeCount > 0 ? keptCounts[0] : 0;
    for (int32_t i = 1; i < rangeCount; ++i)
    {
        const int32_t* source = indices + ranges[i].startIndex;
        if (source != indices + total)
            std::memmove(indices + total, source, sizeof(int32_t) * size_t(keptCounts[i]));
        total += keptCounts[i];
    }
    return total;
}

void ScheduleRendererCulling(JobFence& outputFence, const JobFence& dependency,
                             const SceneCullingParameters& parameters, IndexList outputs[kRendererListCount],
                             JobQueue* queue)
{
    const int32_t workers = GetCullingWorkerCount(queue);
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kNeverKick, queue);
    JobFence fences[kRendererListCount];
    uint32_t fenceCount = 0;
    for (int32_t j = 0; j < kRendererListCount; ++j)
    {
        const RendererCullingList& list = parameters.renderers[j];
        // Set before the skip, so an empty list reports no survivors instead of an old size.
        outputs[j].size = 0;
        if (list.count <= 0)
            continue;
        void* memory = AllocateWithLabel(sizeof(RendererCullingJobData), alignof(RendererCullingJobData),
                                         kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__);
        RendererCullingJobData* data = new (memory) RendererCullingJobData();
        data->parameters = &parameters;
        data->listIndex = j;
        data->list = list;
        data->output = &outputs[j];
        data->jobCount = SplitIntoJobRanges(data->ranges, list.count,
                                            ComputeJobCount(list.count, kRendererCullingMinimumPerJob, workers));
        dispatcher.ScheduleParallelJob(fences[fenceCount++], CullRendererRange, data, uint32_t(data->jobCount),
                                       CombineRendererRanges, dependency);
    }
    dispatcher.CombineDependencies(outputFence, fences, fenceCount);
}
