/*
 * Lists, for each render node, the visible reflection probes that apply to it, as positions in the
 * visible probe array. Jobs over node ranges fill one index array each, and a combining step joins
 * them into the output and frees the job data. The probes are first copied into the render data
 * because the jobs read them after the scheduling call has returned, so that data has to stay
 * until the probes fence is complete.
 */
#include "Runtime/Lighting/PerNodeReflectionProbeCulling.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/PerNodeLightCulling.h"
#include "Runtime/Lighting/PerNodeSlices.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"

#include <new>

namespace
{
// One test is one node against one probe: 1000 nodes with 4 probes make 4000 tests, so two jobs of
// at least 500 nodes each.
constexpr int32_t kProbeTestsPerJob = 2000;

// The offsets are shared by the jobs, but each writes only the entries of its own range; each
// result array belongs to a single job.
struct alignas(16) PerNodeProbeJobData
{
    const RenderNode* nodes;
    const dynamic_array<VisibleProbeEntry>* probes;
    PerNodeLighting* output;
    int32_t nodeCount;
    uint32_t* offsets;
    dynamic_array<int32_t> results[kMaxJobsPerSplit];
    JobRange ranges[kMaxJobsPerSplit];
    int32_t jobCount;
};

void CullPerNodeReflectionProbesJob(void* userData, uint32_t jobIndex)
{
    PerNodeProbeJobData& data = *static_cast<PerNodeProbeJobData*>(userData);
    const dynamic_array<VisibleProbeEntry>& probes = *data.probes;
    const int32_t probeCount = int32_t(probes.size());
    dynamic_array<int32_t>& indices = data.results[jobIndex];
    const JobRange& range = data.ranges[jobIndex];
    for (size_t n = range.startIndex; n < range.startIndex + range.itemCount; ++n)
    {
        // Set before any skip, so that a node without probes still gets an empty slice.
        data.offsets[n] = uint32_t(indices.size());
        const RenderNode& node = data.nodes[n];
        if ((node.rendererFlags & kRendererReflectionProbeMask) == 0)
            continue;
        // A node that names a probe gets just that one, without a box test. If the probe is not
        // among the visible ones, the box test below decides instead.
        const int32_t searchIndex = node.probes.probeSearchIndex[0];
        if (searchIndex != -1)
        {
            int32_t match = 0;
            // Compares the probe's own index but stores the position: with visible probes of index
            // 7 and 4, a search for 4 stores 1.
            while (match < probeCount && probes[size_t(match)].index != searchIndex)
                ++match;
            if (match < probeCount)
            {
                indices.push_back(match);
                continue;
            }
        }
        for (int32_t p = 0; p < probeCount; ++p)
        {
            // A shared volume of 0 does not count. The probes are added in array order and not
            // sorted.
            if (ReflectionProbeManager::IntersectionVolume(node.probes.probeBounds, probes[size_t(p)].box) > 0.0f)
                indices.push_back(p);
        }
    }
}

void CombinePerNodeReflectionProbes(void* userData)
{
    PerNodeProbeJobData* data = static_cast<PerNodeProbeJobData*>(userData);
    // The flag mask is 0 because these offsets carry no extra bit, unlike those of the lights.
    JoinPerNodeSlices(data->results, data->ranges, data->jobCount, data->offsets, 0u, size_t(data->nodeCount),
                      data->output->probeIndices, data->output->probeOffsets);
    FreeWithLabel(data->offsets, kMemTempJobAlloc);
    data->~PerNodeProbeJobData();
    FreeWithLabel(data, kMemTempJobAlloc);
}
} // namespace

void CullPerNodeReflectionProbes(const RenderNodeQueue& queue, const dynamic_array<VisibleProbeEntry>& probes,
                                 PerNodeLighting& out, JobQueue* jobQueue)
{
    const int32_t nodeCount = int32_t(queue.GetNodeCount());
    const int32_t probeCount = int32_t(probes.size());
    if (nodeCount == 0 || probeCount == 0)
        return;
    auto* data = new (AllocateWithLabel(sizeof(PerNodeProbeJobData), alignof(PerNodeProbeJobData), kMemTempJobAlloc,
                                        kAllocateOptionNone, "", __LINE__)) PerNodeProbeJobData();
    data->nodes = &queue.GetNode(0);
    data->probes = &probes;
    data->output = &out;
    data->nodeCount = nodeCount;
    data->offsets = static_cast<uint32_t*>(AllocateWithLabel(size_t(nodeCount) * sizeof(uint32_t), 16, kMemTempJobAlloc,
                                                             kAllocateOptionNone, "", __LINE__));
    data->jobCount = SplitPerNodeJobRanges(data->ranges, nodeCount, probeCount, kProbeTestsPerJob, jobQueue);
    // Two probes per node is a starting size, not a limit.
    for (int32_t j = 0; j < data->jobCount; ++j)
        data->results[j].reserve(data->ranges[j].itemCount * 2);
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kNeverKick, jobQueue);
    // The combining step may already have freed the data when this returns, so nothing may use it
    // afterwards.
    dispatcher.ScheduleParallelJob(out.probesFence, CullPerNodeReflectionProbesJob, data, uint32_t(data->jobCount),
                                   CombinePerNodeReflectionProbes, JobFence());
}

void FillRenderNodeReflectionProbes(CullResults& results, RenderNodeData& data)
{
    // The visible probes are ready to copy only once their own culling has finished.
    CompleteFence(results.reflectionProbeCullingFence);
    data.reflectionProbes = results.visibleReflectionProbes;
    CullPerNodeReflectionProbes(data.queue, data.reflectionProbes, data.perNodeLighting, results.jobQueue);
}

// Only waits: filling took no references to the probes, so there is nothing to give back.
void ReleaseRenderNodeReflectionProbes(RenderNodeData& data) { CompleteFence(data.perNodeLighting.probesFence); }
