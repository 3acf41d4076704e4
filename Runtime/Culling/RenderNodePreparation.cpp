/*
 * Turns the visible renderers into render nodes in two phases. Scheduling reserves the queue for
 * the worst case and splits the renderers over jobs, each writing into its own stretch of the node
 * array; a combine step then closes the gaps. Finishing waits for the jobs, builds the deferred
 * nodes on the calling thread, appends projector nodes and frees the preparation. Builders are
 * looked up by renderer type in a shared table that both phases read, so registration must not
 * change while a preparation is under way.
 */
#include "Runtime/Culling/RenderNodePreparation.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/RendererScene/ProbeAnchorCache.h"
#include "Runtime/Culling/RendererCullingJobs.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Jobs/JobSystem.h"

#include <algorithm>
#include <new>

namespace
{
// The callbacks of one renderer type. The job builder is used only when a main-thread builder is
// registered too, since it may defer nodes to that one.
struct BuilderEntry
{
    RenderNodeStateCreator createState = nullptr;
    RenderNodeStateDestroyer destroyState = nullptr;
    RenderNodeBuilder mainThreadBuilder = nullptr;
    RenderNodeBuilder jobBuilder = nullptr;
};

BuilderEntry g_RenderNodeBuilders[kRenderNodeBuilderTypeCount];
ProjectorNodeSource g_ProjectorNodeSource;

int32_t CountProjectors(uint32_t flags)
{
    if ((flags & kPrepareAppendProjectorNodes) == 0 || g_ProjectorNodeSource.count == nullptr)
        return 0;
    return g_ProjectorNodeSource.count();
}

// Only the low four bits select the builder, so types 3 and 19 would share an entry. Registration
// and state look-up mask the same way.
uint32_t GetBuilderType(const SceneNode& node) { return node.renderer->GetRendererType() & 0xF; }

// The run of one type from the record's position.
int32_t FindRunEnd(const RenderNodeJobRecord& record, uint32_t type)
{
    // Stops at record.end, so a run never leaves the job's share of the list. With types 2, 2, 5
    // from position 0 the result is 2.
    int32_t position = record.position;
    while (position < record.end && GetBuilderType(record.GetSceneNode(position)) == type)
        ++position;
    return position;
}

// Builds nothing in the job: it defers each node of the run, except those pending removal, and
// moves the position past the run so that the caller's loop advances.
void DefaultJobStep(RenderNodeJobRecord& record)
{
    const int32_t runEnd = FindRunEnd(record, GetBuilderType(record.GetSceneNode(record.position)));
    for (; record.position < runEnd; ++record.position)
    {
        if ((record.GetSceneNode(record.position).flags & kSceneNodeRemovalPending) == 0)
            DeferRenderNodeToMainThread(record);
    }
}

// The renderer's own fill. A node whose side records found no page is dropped: the renderer gets
// no node this frame rather than one pointing at memory that does not exist.
void DefaultMainThreadBuilder(RenderNodeJobRecord& record)
{
    RenderNodeQueue& queue = GetPreparationQueue(*record.preparation);
    const int32_t runEnd = FindRunEnd(record, GetBuilderType(record.GetSceneNode(record.position)));
    for (; record.position < runEnd; ++record.position)
    {
        const SceneNode& sceneNode = record.GetSceneNode(record.position);
        // The renderer appends its node: the queue's count is the output position meanwhile.
        queue.SetNodeCount(uint32_t(record.outputPosition));
        // The result is discarded on purpose: it clears a failure left by earlier work, so the
        // test after the fill concerns this node alone.
        queue.TakeFrameDataFailure();
        int32_t index = sceneNode.renderer->FillRenderNode(queue);
        if (index >= 0 && queue.TakeFrameDataFailure())
        {
            queue.ReleaseNode(uint32_t(index));
            index = -1;
        }
        if (index >= 0)
        {
            queue.GetNode(uint32_t(index)).lodFade = CalculateNodeLODFade(*record.preparation, sceneNode);
            // A renderer that returned -1 leaves the output position alone, and the next node
            // takes the slot.
            record.outputPosition = index + 1;
        }
    }
}

// Points the record at one of the lists; positions in the record are then relative to that list.
void SetRecordList(RenderNodeJobRecord& record, const CulledRendererLists& lists, int32_t list)
{
    record.listIndex = list;
    record.indices = lists.visible[list].indices;
    record.listCount = lists.visible[list].size;
    record.sceneNodes = lists.sceneNodes[list];
}
} // namespace

// Aligned as its job records are.
struct alignas(64) RenderNodePreparation
{
    RenderNodeQueue* queue;
    // The queue's prepared count before the jobs ran, compared at the end to tell whether the
    // total changed.
    int32_t preparedAtScheduling;
    CulledRendererLists lists;
    int32_t jobCount;
    // One record per job, so jobs share no output position, page cursor or deferred list.
    RenderNodeJobRecord records[kMaxJobsPerSplit];
    JobFence fence;
    JobRange ranges[kMaxJobsPerSplit];
    uint32_t flags;
    void* states[kRenderNodeBuilderTypeCount];
};

namespace
{
// Job body. A range counts through the visible lists laid end to end, and base is where the
// current list starts. With lists of 10, 0 and 5 entries, range 8 to 12 takes positions 8 and 9 of
// the first list, then 0 and 1 of the third.
void PrepareRange(void* userData, uint32_t jobIndex)
{
    RenderNodePreparation& preparation = *static_cast<RenderNodePreparation*>(userData);
    RenderNodeBuilder table[kRenderNodeBuilderTypeCount];
    for (int32_t t = 0; t < kRenderNodeBuilderTypeCount; ++t)
    {
        const BuilderEntry& entry = g_RenderNodeBuilders[t];
        table[t] =
            entry.mainThreadBuilder != nullptr && entry.jobBuilder != nullptr ? entry.jobBuilder : DefaultJobStep;
    }
    RenderNodeJobRecord& record = preparation.records[jobIndex];
    const int32_t start = int32_t(preparation.ranges[jobIndex].startIndex);
    const int32_t stop = start + int32_t(preparation.ranges[jobIndex].itemCount);
    int32_t current = start;
    int32_t base = 0;
    for (int32_t list = 0; list < kRendererListCount && current < stop; ++list)
    {
        SetRecordList(record, preparation.lists, list);
        const int32_t count = record.listCount;
        if (count > 0 && current < base + count)
        {
            record.position = current - base;
            record.end = std::min(count, stop - base);
            // Each builder call must move record.position forward, or this loop would not end.
            while (record.position < record.end)
                table[GetBuilderType(record.GetSceneNode(record.position))](record);
            current = record.position + base;
        }
        base += count;
    }
}

// Fills the gaps between the ranges' written nodes with the last nodes of the last ranges.
void CombineRanges(void* userData)
{
    RenderNodePreparation& preparation = *static_cast<RenderNodePreparation*>(userData);
    const int32_t jobs = preparation.jobCount;
    int32_t written[kMaxJobsPerSplit];
    // The output position started at the range's start, so the difference is the number of nodes
    // the job wrote.
    for (int32_t i = 0; i < jobs; ++i)
        written[i] = preparation.records[i].outputPosition - int32_t(preparation.ranges[i].startIndex);
    RenderNode* nodes = preparation.queue->GetNodeData();
    int32_t last = jobs - 1;
    // Suppose ranges start at 0, 4 and 8 and wrote 2, 4 and 3 nodes. Slots 2 and 3 are free, so
    // nodes 10 and 9 move there, leaving 4, 4 and 1: nine nodes without a gap. Moved nodes lose
    // their original order.
    for (int32_t i = 0; i < jobs - 1; ++i)
    {
        const int32_t nextStart = int32_t(preparation.ranges[i + 1].startIndex);
        while (int32_t(preparation.ranges[i].startIndex) + written[i] < nextStart)
        {
            // Ranges that are empty or already drained have nothing to give.
            while (last > i && written[last] == 0)
                --last;
            // No later range has nodes left, so the gap stays and the prepared nodes end here.
            if (last <= i)
                break;
            --written[last];
            nodes[preparation.ranges[i].startIndex + size_t(written[i])] =
                nodes[preparation.ranges[last].startIndex + size_t(written[last])];
            ++written[i];
        }
    }
    int32_t prepared = 0;
    // The last range that still holds nodes marks the end of the packed part; with none, the count
    // is 0.
    for (int32_t i = jobs - 1; i >= 0; --i)
    {
        if (written[i] > 0)
        {
            prepared = int32_t(preparation.ranges[i].startIndex) + written[i];
            break;
        }
    }
    preparation.queue->SetPreparedCount(prepared);
}
} // namespace

void RegisterRenderNodeBuilder(uint32_t type, RenderNodeBuilder mainThreadBuilder, RenderNodeBuilder jobBuilder,
                               RenderNodeStateCreator createState, RenderNodeStateDestroyer destroyState)
{
    // Replaces the whole entry, so a null builder passed here brings back the default one.
    g_RenderNodeBuilders[type & 0xF] = {createState, destroyState, mainThreadBuilder, jobBuilder};
}

void SetProjectorNodeSource(const ProjectorNodeSource& source) { g_ProjectorNodeSource = source; }

void DeferRenderNodeToMainThread(RenderNodeJobRecord& record)
{
    // Stores the list with the position, because a job's range can span several lists.
    // FinishRenderNodePreparation replays the entries in this order.
    record.deferred.push_back({record.listIndex, record.position});
}

uint32_t GetPreparationFlags(const RenderNodePreparation& preparation) { return preparation.flags; }
RenderNodeQueue& GetPreparationQueue(const RenderNodePreparation& preparation) { return *preparation.queue; }
void* GetPreparationState(const RenderNodePreparation& preparation, uint32_t type)
{
    return preparation.states[type & 0xF];
}

float CalculateNodeLODFade(const RenderNodePreparation& preparation, const SceneNode& node)
{
    // A node of a manager or group the camera has no results for fades nothing.
    return CalculateRendererLODFade(preparation.lists.lodData, size_t(std::max(preparation.lists.lodDataCount, 0)),
                                    node.lodManagerIndex, node.flags & kSceneNodeLODGroupMask, node.lodMask);
}

RenderNodePreparation* ScheduleRenderNodePreparation(RenderNodeQueue& queue, const CulledRendererLists& lists,
                                                     uint32_t flags, JobBatchDispatcher* dispatcher, JobQueue* jobQueue)
{
    // Done before any job is scheduled, so the jobs do not run alongside the update.
    if (ProbeAnchorCache* anchors = GetProbeAnchorCachePtr())
        anchors->Update();
    int32_t total = 0;
    for (const IndexList& list : lists.visible)
        total += list.size;
    // The null result is accepted by FinishRenderNodePreparation, which then returns false.
    if (total == 0)
        return nullptr;

    RenderNodePreparation* preparation =
        new (AllocateWithLabel(sizeof(RenderNodePreparation), alignof(RenderNodePreparation), kMemTempJobAlloc,
                               kAllocateOptionNone, "", __LINE__)) RenderNodePreparation();
    for (int32_t t = 0; t < kRenderNodeBuilderTypeCount; ++t)
    {
        const BuilderEntry& entry = g_RenderNodeBuilders[t];
        // States exist before the jobs start, since builders may fetch them through
        // GetPreparationState.
        preparation->states[t] = entry.createState != nullptr ? entry.createState() : nullptr;
    }
    preparation->flags = flags;
    preparation->queue = &queue;
    preparation->lists = lists;

    // The worst case: one node per visible renderer and per projector.
    const uint32_t capacity = uint32_t(total + CountProjectors(flags));
    // Reserved ahead of the jobs, because they write through the node pointer taken below and the
    // array must not move under them.
    queue.ReserveNodes(capacity);
    queue.SetNodeCount(capacity);

    const int32_t workers = GetCullingWorkerCount(jobQueue);
    preparation->jobCount = SplitIntoJobRanges(preparation->ranges, total,
                                               ComputeJobCount(total, kRenderNodePreparationMinimumPerJob, workers));
    for (int32_t i = 0; i < preparation->jobCount; ++i)
    {
        RenderNodeJobRecord& record = preparation->records[i];
        record.nodes = queue.GetNodeData();
        record.cursor = PageAllocationCursor(queue.GetPageAllocator());
        // Output starts at the same index as the input range. With at most one node per renderer,
        // a job cannot reach the next job's slots.
        record.outputPosition = int32_t(preparation->ranges[i].startIndex);
        record.position = 0;
        record.preparation = preparation;
    }
    preparation->preparedAtScheduling = queue.GetPreparedCount();
    // The dispatcher takes precedence over the queue, and the job system serves when both are
    // null. Each route runs CombineRanges after all the ranges.
    if (dispatcher != nullptr)
    {
        dispatcher->ScheduleParallelJob(preparation->fence, PrepareRange, preparation, uint32_t(preparation->jobCount),
                                        CombineRanges, JobFence());
    }
    else if (jobQueue != nullptr)
    {
        preparation->fence = jobQueue->ScheduleParallelJob(PrepareRange, preparation, uint32_t(preparation->jobCount),
                                                           CombineRanges, JobFence(), kJobGroupModeImmediate);
    }
    else
    {
        ScheduleParallelJob(preparation->fence, PrepareRange, preparation, uint32_t(preparation->jobCount),
                            CombineRanges, 0);
    }
    return preparation;
}

bool FinishRenderNodePreparation(RenderNodePreparation* preparation)
{
    if (preparation == nullptr)
        return false;
    // The prepared count and the deferred lists are final only after the combine step.
    if (!preparation->fence.IsEmpty())
        CompleteFence(preparation->fence);
    RenderNodeBuilder table[kRenderNodeBuilderTypeCount];
    for (int32_t t = 0; t < kRenderNodeBuilderTypeCount; ++t)
    {
        const RenderNodeBuilder builder = g_RenderNodeBuilders[t].mainThreadBuilder;
        table[t] = builder != nullptr ? builder : DefaultMainThreadBuilder;
    }
    RenderNodeQueue& queue = *preparation->queue;
    const uint32_t capacity = queue.GetNodeCount();
    // Deferred nodes go directly behind those the jobs built; count carries the end from one
    // record to the next.
    int32_t count = queue.GetPreparedCount();
    for (int32_t j = 0; j < preparation->jobCount; ++j)
    {
        RenderNodeJobRecord& record = preparation->records[j];
        record.outputPosition = count;
        for (const DeferredRenderNode& deferred : record.deferred)
        {
            SetRecordList(record, preparation->lists, deferred.listIndex);
            // DefaultMainThreadBuilder lowers the node count to the output position, so the full
            // size is restored before every call.
            queue.SetNodeCount(capacity);
            record.nodes = queue.GetNodeData();
            record.position = deferred.position;
            // A run of exactly one node: the neighbours in the list may have been built by the job
            // already.
            record.end = deferred.position + 1;
            table[GetBuilderType(record.GetSceneNode(record.position))](record);
        }
        count = record.outputPosition;
    }
    queue.SetPreparedCount(count);
    if (CountProjectors(preparation->flags) > 0 && g_ProjectorNodeSource.append != nullptr)
    {
        // Projector nodes follow the prepared ones and are counted apart as extra. The first
        // record's page cursor is reused, which is free now that the jobs are done.
        queue.SetNodeCount(capacity);
        queue.SetExtraCount(g_ProjectorNodeSource.append(queue, preparation->records[0].cursor, count));
    }
    // Trims the worst-case size: 20 reserved slots with 12 prepared and 3 extra nodes leave 15.
    queue.SetNodeCount(uint32_t(queue.GetPreparedCount() + queue.GetExtraCount()));

    for (int32_t t = 0; t < kRenderNodeBuilderTypeCount; ++t)
    {
        // Runs after the last builder call. A type with a destroyer but no creator receives null.
        if (g_RenderNodeBuilders[t].destroyState != nullptr)
            g_RenderNodeBuilders[t].destroyState(preparation->states[t]);
    }
    // Computed before the preparation is destroyed, as it reads a member. Only totals are
    // compared: 5 before and 4 plus 1 now gives false.
    const bool changed = queue.GetPreparedCount() + queue.GetExtraCount() != preparation->preparedAtScheduling;
    preparation->~RenderNodePreparation();
    FreeWithLabel(preparation, kMemTempJobAlloc);
    return changed;
}

bool PrepareRenderNodes(const CulledRendererLists& lists, uint32_t flags, RenderNodeQueue& queue, JobQueue* jobQueue)
{
    // Schedules and waits at once, so the nodes are complete on return.
    return FinishRenderNodePreparation(ScheduleRenderNodePreparation(queue, lists, flags, nullptr, jobQueue));
}
