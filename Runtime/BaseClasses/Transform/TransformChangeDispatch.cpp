/*
 * Tells registered systems which transforms changed since they last asked. A system owns one bit,
 * used alike in the interest and change masks of the slots and in the combined masks of a
 * hierarchy. QueueHierarchyChanges puts a hierarchy with change bits on a queue; a collection
 * splits that queue among jobs, which walk the slots, clear the requested bits and pass batches of
 * accesses to a callback. Hierarchies that still hold bits of other systems stay queued, and the
 * queue is compacted once the jobs are done. The public collectors differ only in the callback and
 * in how they size their output.
 */
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"

#include "Runtime/Allocator/FreeTempMemory.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

namespace
{
TransformChangeDispatch* g_ChangeDispatch = nullptr;

// Before any transform exists.
RegisterRuntimeInitializeAndCleanup g_ChangeDispatchRegistration(
    [](void*)
    {
        if (g_ChangeDispatch == nullptr)
            g_ChangeDispatch = VORUN_NEW(TransformChangeDispatch, kMemDefault)();
    },
    [](void*) { VORUN_DELETE(g_ChangeDispatch, kMemDefault); }, -2);

// Needs a system from 0 to 63, as other shifts are undefined; the methods that take a handle check
// its range first.
uint64_t Bit(int32_t system) { return uint64_t(1) << system; }
} // namespace

// One per collection pass, shared by its jobs. Each job writes only its own range.
struct CollectionRecord
{
    // A job moves the hierarchies that stay queued to the front of its own range: with start 10,
    // count 5 and kept 2, entries 10 and 11 survive and 12 to 14 are leftovers.
    struct Range
    {
        uint32_t start;
        uint32_t count;
        uint32_t kept;
    };
    uint64_t mask;
    // Points straight into the changed queue's storage, so the queue must not grow or shrink while
    // jobs run.
    TransformHierarchy** queue;
    Range ranges[kMaxJobsPerSplit];
    uint32_t jobCount;
    TransformChangeDispatch::CollectCallback callback;
    void* userData;
    // Bits that do not keep a hierarchy queued by themselves.
    uint64_t hasChangedMask;
};

namespace
{
struct CollectionJobData
{
    CollectionRecord* record;
    uint32_t jobIndex;
};

// The batch is carried over from one hierarchy to the next, so a callback can get accesses of
// several hierarchies at once. Whatever is left below the batch size has to be flushed by the
// caller.
void CollectFromHierarchy(TransformHierarchy& h, uint64_t mask, CollectionRecord& record, uint32_t jobIndex,
                          TransformAccess* accesses, uint64_t* bits, uint32_t& batched)
{
    int32_t slot = 0;
    // The root's subtree size gives the number of slots to visit and the chain gives their order,
    // so unused slots are never read.
    for (uint32_t i = 0; i < h.subtreeSize[0]; ++i, slot = h.NextInChain(slot))
    {
        const uint64_t found = h.changeMask[slot] & mask;
        if (found == 0)
            continue;
        // Only the requested bits go: a change mask of 0110 collected with mask 0010 reports 0010
        // and leaves 0100 for its own system.
        h.changeMask[slot] &= ~found;
        accesses[batched] = TransformAccess{&h, uint32_t(slot)};
        bits[batched] = found;
        if (++batched == TransformChangeDispatch::kCollectBatchSize)
        {
            // The arrays are refilled after the call, so a callback must copy what it wants to
            // keep.
            record.callback(record.userData, jobIndex, accesses, bits, batched);
            batched = 0;
        }
    }
}

// Queued hierarchies are separate blocks: a walk over the queue fetches a hierarchy's record
// kRecordLookAhead items ahead and, once that has arrived, the root slot's entries of the arrays
// it names kSlotLookAhead items ahead, so that the loads overlap instead of queueing. The helpers
// are always inlined: a separate copy reads as free of side effects to the compiler, which then
// drops the calls.
constexpr uint32_t kRecordLookAhead = 16;
// Must stay below kRecordLookAhead, because PrefetchRootSlot reads the array pointers from the
// record itself and would stall if the record had not been fetched.
constexpr uint32_t kSlotLookAhead = 8;

[[gnu::always_inline]] inline void PrefetchRecord(TransformHierarchy* const* queue, uint32_t at, uint32_t count)
{
    // Looking ahead runs past the end near the last items; entries there belong to another job or
    // lie outside the queue.
    if (at >= count)
        return;
    const char* record = reinterpret_cast<const char*>(queue[at]);
    __builtin_prefetch(record, 1);
    __builtin_prefetch(record + offsetof(TransformHierarchy, combinedChangeMask), 1);
    __builtin_prefetch(record + offsetof(TransformHierarchy, nextIndex));
}

[[gnu::always_inline]] inline void PrefetchRootSlot(TransformHierarchy* const* queue, uint32_t at, uint32_t count)
{
    if (at >= count)
        return;
    const TransformHierarchy& h = *queue[at];
    __builtin_prefetch(&h.subtreeSize[0]);
    __builtin_prefetch(&h.changeMask[0], 1);
    __builtin_prefetch(&h.nextIndex[0]);
}

// Handles one range of the queue. It collects the requested bits of each hierarchy, then decides
// from the bits left over whether the hierarchy stays queued. It touches only its own range, so
// the jobs need no locks among themselves.
void CollectionJob(void* userData)
{
    const CollectionJobData& job = *static_cast<CollectionJobData*>(userData);
    CollectionRecord& record = *job.record;
    CollectionRecord::Range& range = record.ranges[job.jobIndex];
    TransformAccess accesses[TransformChangeDispatch::kCollectBatchSize];
    uint64_t bits[TransformChangeDispatch::kCollectBatchSize];
    uint32_t batched = 0;
    uint32_t kept = 0;
    TransformHierarchy* const* queue = record.queue + range.start;
    // Fetches the first items, which the look-ahead inside the main loop would skip.
    for (uint32_t i = 0; i < kRecordLookAhead; ++i)
        PrefetchRecord(queue, i, range.count);
    for (uint32_t i = 0; i < kSlotLookAhead; ++i)
        PrefetchRootSlot(queue, i, range.count);
    for (uint32_t i = 0; i < range.count; ++i)
    {
        PrefetchRecord(queue, i + kRecordLookAhead, range.count);
        PrefetchRootSlot(queue, i + kSlotLookAhead, range.count);
        TransformHierarchy& h = *record.queue[range.start + i];
        // With combined bits 1011, has-changed bits 1000 and a requested mask of 0001, remaining
        // starts as 0011 and ends as 0010, so the hierarchy stays queued. With combined bits 1001
        // it ends as 0 and the hierarchy leaves.
        uint64_t remaining = h.combinedChangeMask & ~record.hasChangedMask;
        if ((remaining & record.mask) != 0)
        {
            CollectFromHierarchy(h, record.mask, record, job.jobIndex, accesses, bits, batched);
            remaining &= ~record.mask;
            h.combinedChangeMask = remaining;
        }
        if (remaining != 0)
        {
            // The final index depends on how many hierarchies the earlier ranges keep, which this
            // job cannot know; CompactQueue fills it in later.
            h.queueIndex = kHierarchyKeptByCollection;
            // kept never exceeds i, so this write cannot overwrite an entry that is still to be
            // read.
            record.queue[range.start + kept++] = &h;
        }
        else
        {
            h.queueIndex = kHierarchyNotQueued;
        }
    }
    if (batched != 0)
        record.callback(record.userData, job.jobIndex, accesses, bits, batched);
    range.kept = kept;
}

constexpr uint64_t kMinTransformsPerJob = 2048;
} // namespace

// Cuts a hierarchy list into at most maxJobs ranges such that neighbouring equal entries share a
// range, so that two jobs do not get the same hierarchy if equal entries are adjacent. Leading
// nulls are skipped; a list of nulls alone gives 0. The caller's array needs room for maxJobs
// ranges.
uint32_t SplitIntoHierarchyJobRanges(TransformHierarchy* const* hierarchies, uint32_t count, uint32_t maxJobs,
                                     HierarchyJobRange* ranges)
{
    uint32_t start = 0;
    while (start < count && hierarchies[start] == nullptr)
        ++start;
    if (start == count || maxJobs == 0)
        return 0;
    // Rounded up, and taken from the full count including skipped nulls, so the number of ranges
    // cannot exceed maxJobs.
    const uint32_t perJob = (count + maxJobs - 1) / maxJobs;
    uint32_t rangeCount = 0;
    while (start < count)
    {
        uint32_t end = start + perJob < count ? start + perJob : count;
        // Extends the range over a run of equal entries. For AAAABBBBCC and 4 jobs, perJob is 3,
        // but the ranges become 4, 4 and 2 entries long.
        while (end < count && hierarchies[end] == hierarchies[end - 1])
            ++end;
        ranges[rangeCount++] = HierarchyJobRange{start, end - start, 0};
        start = end;
    }
    // The total is known only after the cut, so it is written into the ranges in a second pass.
    for (uint32_t i = 0; i < rangeCount; ++i)
        ranges[i].rangeCount = rangeCount;
    return rangeCount;
}

// Valid only between startup and shutdown, as it dereferences the pointer unchecked; the Ptr
// variant returns null outside that time.
TransformChangeDispatch& GetTransformChangeDispatch() { return *g_ChangeDispatch; }

TransformChangeDispatch* GetTransformChangeDispatchPtr() { return g_ChangeDispatch; }

TransformChangeDispatch::TransformChangeDispatch()
    : m_ChangedHierarchies(kMemDynamicArray), m_TypeInterest(kMemHashMap), m_LiveHierarchies(kMemDynamicArray)
{
}

TransformChangeDispatch::~TransformChangeDispatch()
{
    // Hierarchies that outlive the dispatch (leaked objects at shutdown) must not point back.
    for (TransformHierarchy* hierarchy : m_LiveHierarchies)
    {
        hierarchy->liveIndex = -1;
        hierarchy->queueIndex = kHierarchyNotQueued;
    }
}

int32_t TransformChangeDispatch::RegisterSystem(uint32_t kinds)
{
    // Also guards the bit search below, whose result is undefined when no bit is free.
    if (m_RegisteredMask == ~uint64_t(0))
    {
        ErrorString(
            FormatString("Only up to %d systems are supported in TransformChangeDispatch", kMaxTransformChangeSystems)
                .c_str());
        return -1;
    }
    // Takes the lowest free bit: with 1011 registered, the new system is 2. Bits of unregistered
    // systems are therefore handed out again.
    const int32_t system = __builtin_ctzll(~m_RegisteredMask);
    m_RegisteredMask |= Bit(system);
    for (int32_t kind = 0; kind < kTransformChangeKindCount; ++kind)
    {
        if ((kinds & (1u << kind)) != 0)
            m_KindMasks[kind] |= Bit(system);
    }
    return system;
}

int32_t TransformChangeDispatch::RegisterSystemForType(const RuntimeType* type, uint32_t kinds)
{
    const int32_t system = RegisterSystem(kinds);
    if (system == -1)
        return -1;
    m_PerTypeSystemsMask |= Bit(system);
    dynamic_array<const RuntimeType*> derived(kMemTempAlloc);
    RuntimeType::FindAllDerivedClasses(type, derived, true);
    // Derived types are expanded once here, so that a later query for a component's type is a
    // single lookup without walking its base classes.
    for (const RuntimeType* each : derived)
        m_TypeInterest[int32_t(each->runtimeTypeIndex)] |= Bit(system);
    return system;
}

// Removes the system's bit from all masks and sets the caller's handle to -1, so a second call
// with the same handle does nothing.
void TransformChangeDispatch::UnregisterSystem(int32_t& handle)
{
    if (handle < 0 || handle >= kMaxTransformChangeSystems)
        return;
    const uint64_t keep = ~Bit(handle);
    m_RegisteredMask &= keep;
    m_PendingMask &= keep;
    for (uint64_t& mask : m_KindMasks)
        mask &= keep;
    if ((m_PerTypeSystemsMask & ~keep) != 0)
    {
        for (auto& entry : m_TypeInterest)
            entry.value &= keep;
        m_PerTypeSystemsMask &= keep;
    }
    if ((m_HasChangedMask & ~keep) != 0)
        m_HasChangedMask &= keep;
    // Stale interest or change bits would reach whichever system takes the bit next.
    for (TransformHierarchy* hierarchy : m_LiveHierarchies)
    {
        // Jobs may still be writing this hierarchy's masks; they have to finish before the bits
        // are cleared.
        CompleteFence(hierarchy->fence);
        hierarchy->combinedChangeMask &= keep;
        hierarchy->combinedInterestMask &= keep;
        // Covers the whole capacity, not just the chain, so that no slot keeps the old bit whether
        // it is in use or not.
        for (uint32_t slot = 0; slot < hierarchy->capacity; ++slot)
        {
            hierarchy->interestMask[slot] &= keep;
            hierarchy->changeMask[slot] &= keep;
        }
        RefreshKindMasks(*hierarchy);
    }
    handle = -1;
}

uint64_t TransformChangeDispatch::GetSystemsInterestedIn(uint32_t kinds) const
{
    uint64_t mask = 0;
    for (int32_t kind = 0; kind < kTransformChangeKindCount; ++kind)
    {
        if ((kinds & (1u << kind)) != 0)
            mask |= m_KindMasks[kind];
    }
    return mask;
}

void TransformChangeDispatch::QueueHierarchyChanges(TransformHierarchy& hierarchy)
{
    // Done before the early return, because a hierarchy that is already queued may have gained
    // bits of further systems. Collections return at once when none of their bits is pending here.
    m_PendingMask |= hierarchy.combinedChangeMask;
    if (hierarchy.queueIndex != kHierarchyNotQueued || (hierarchy.combinedChangeMask & ~m_HasChangedMask) == 0)
        return;
    hierarchy.queueIndex = int32_t(m_ChangedHierarchies.size());
    m_ChangedHierarchies.push_back(&hierarchy);
}

// A handle of -1 from a failed registration simply counts as not interested.
bool TransformChangeDispatch::GetSystemInterested(const TransformHierarchy& hierarchy, uint32_t index, int32_t system)
{
    return system >= 0 && system < kMaxTransformChangeSystems && (hierarchy.interestMask[index] & Bit(system)) != 0;
}

// A hierarchy carries copies of these masks, and registering a system does not touch them.
// SetSystemInterested and UnregisterSystem therefore copy them again.
void TransformChangeDispatch::RefreshKindMasks(TransformHierarchy& hierarchy) const
{
    hierarchy.kindMaskLocal = m_KindMasks[7];
    hierarchy.kindMaskPosition = m_KindMasks[0];
    hierarchy.kindMaskRotation = m_KindMasks[1];
    hierarchy.kindMaskScale = m_KindMasks[2];
}

void TransformChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, int32_t system,
                                                  bool interested)
{
    if (system < 0 || system >= kMaxTransformChangeSystems)
        return;
    RefreshKindMasks(hierarchy);
    if (interested)
    {
        hierarchy.interestMask[index] |= Bit(system);
        hierarchy.combinedInterestMask |= Bit(system);
    }
    else
    {
        // The pending change bit goes too, so the system gets no report for a slot it has given
        // up. The combined interest mask keeps the bit, since other slots may still need it; it is
        // an upper bound, not an exact union.
        hierarchy.interestMask[index] &= ~Bit(system);
        hierarchy.changeMask[index] &= ~Bit(system);
    }
}

uint64_t TransformChangeDispatch::GetTypeInterest(RuntimeTypeIndex typeIndex) const
{
    auto found = m_TypeInterest.find(int32_t(typeIndex));
    return found != m_TypeInterest.end() ? found->value : 0;
}

// Rebuilds the part of a slot's interest that comes from types: that of the transform's class and
// of the components on its game object. Interest set through SetSystemInterested for other systems
// is kept. With interest 0111, per-type systems 0110 and types now asking for 0100, the result is
// 0101.
void TransformChangeDispatch::RecomputeInterest(TransformHierarchy& hierarchy, uint32_t index)
{
    Transform* transform = hierarchy.transforms[index];
    uint64_t interest = hierarchy.interestMask[index] & ~m_PerTypeSystemsMask;
    interest |= GetTypeInterest(transform->GetRuntimeTypeIndex());
    if (GameObject* gameObject = transform->GetGameObjectPtr())
    {
        for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            const RuntimeTypeIndex typeIndex = RuntimeTypeIndex(gameObject->GetComponentTypeIndexAtIndex(i));
            // The transform's own class was counted above, so transform entries in the component
            // list are passed over.
            if (!RuntimeType::IsDerivedFrom(typeIndex, Transform::GetClassType()))
                interest |= GetTypeInterest(typeIndex);
        }
    }
    hierarchy.interestMask[index] = interest;
    // Changes recorded for systems that just lost interest are dropped.
    hierarchy.changeMask[index] &= interest;
    hierarchy.combinedInterestMask |= interest;
}

void TransformChangeDispatch::AddLiveHierarchy(TransformHierarchy& hierarchy)
{
    hierarchy.liveIndex = int32_t(m_LiveHierarchies.size());
    m_LiveHierarchies.push_back(&hierarchy);
}

// Takes the hierarchy out of both lists in constant time by moving the last entry into its place:
// removing B from A, B, C, D leaves A, D, C.
void TransformChangeDispatch::RemoveHierarchy(TransformHierarchy& hierarchy)
{
    if (hierarchy.queueIndex >= 0)
    {
        TransformHierarchy* last = m_ChangedHierarchies.back();
        m_ChangedHierarchies[hierarchy.queueIndex] = last;
        last->queueIndex = hierarchy.queueIndex;
        m_ChangedHierarchies.pop_back();
        // Must come after the write to last->queueIndex: when the hierarchy is itself the last
        // entry, both names mean the same object and this value has to win. The same holds for
        // liveIndex below.
        hierarchy.queueIndex = kHierarchyNotQueued;
    }
    if (hierarchy.liveIndex >= 0)
    {
        TransformHierarchy* last = m_LiveHierarchies.back();
        m_LiveHierarchies[hierarchy.liveIndex] = last;
        last->liveIndex = hierarchy.liveIndex;
        m_LiveHierarchies.pop_back();
        hierarchy.liveIndex = -1;
    }
}

// Counts all transforms of each hierarchy that has a requested change, not just the changed ones.
// Two such hierarchies of 100 and 40 transforms give 140 even if one slot changed in each, which
// is enough to size an output array.
uint64_t TransformChangeDispatch::CountChangedUpperBound(uint64_t mask)
{
    if ((mask & m_PendingMask) == 0 || m_ChangedHierarchies.empty())
        return 0;
    uint64_t count = 0;
    for (TransformHierarchy* hierarchy : m_ChangedHierarchies)
    {
        // Tested before the fence, so hierarchies that cannot matter to the caller do not make it
        // wait for their jobs.
        if ((hierarchy->combinedInterestMask & mask) == 0)
            continue;
        CompleteFence(hierarchy->fence);
        if ((hierarchy->combinedChangeMask & mask) != 0)
            count += hierarchy->subtreeSize[0];
    }
    return count;
}

// Blocks until its jobs are done, which is what lets them use arrays on this stack frame and the
// queue in place. The callback can run on several threads at once, so shared state behind userData
// needs atomics or a split by job index.
void TransformChangeDispatch::GetAndClearChangedAsBatchedJobs(uint64_t mask, CollectCallback callback, void* userData)
{
    const size_t queued = m_ChangedHierarchies.size();
    if ((mask & m_PendingMask) == 0 || queued == 0)
        return;

    // The automatic split for the workers of the queue the jobs run on, with no more jobs than
    // there are runs of kMinTransformsPerJob transforms: smaller jobs cost more to wake a worker
    // for than they save.
    // One walk over the queue counts the transforms' slots and finds whether any hierarchy waits
    // on a job; in the common case of none, the per-job fence walks below are skipped. Both lie
    // at the start of the record, fetched a few hierarchies ahead; the slots bound the transforms,
    // whose count would cost a second fetch per hierarchy.
    uint64_t slotCount = 0;
    bool anyFence = false;
    TransformHierarchy* const* queue = m_ChangedHierarchies.data();
    const uint32_t queuedCount = uint32_t(queued);
    for (uint32_t i = 0; i < kRecordLookAhead && i < queuedCount; ++i)
        __builtin_prefetch(queue[i]);
    for (uint32_t i = 0; i < queuedCount; ++i)
    {
        if (i + kRecordLookAhead < queuedCount)
            __builtin_prefetch(queue[i + kRecordLookAhead]);
        const TransformHierarchy* hierarchy = queue[i];
        slotCount += hierarchy->capacity;
        anyFence |= !hierarchy->fence.IsEmpty();
    }
    const int32_t workers = m_JobQueue != nullptr ? m_JobQueue->GetWorkerCount() : GetJobWorkerCount();
    // 5000 slots allow 5000 / 2048 + 1 = 3 jobs and 100 slots allow one. The minimum is taken in
    // 64 bits, before the value is narrowed.
    const int32_t worthwhile = int32_t(std::min<uint64_t>(kMaxJobsPerSplit, slotCount / kMinTransformsPerJob + 1));
    JobRange split[kMaxJobsPerSplit];
    const int32_t jobCount =
        SplitIntoJobRanges(split, int32_t(queued), std::min(ComputeJobCount(int32_t(queued), 1, workers), worthwhile));
    CollectionRecord* record = static_cast<CollectionRecord*>(AllocateWithLabel(
        sizeof(CollectionRecord), alignof(CollectionRecord), kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__));
    record->mask = mask;
    record->queue = m_ChangedHierarchies.data();
    record->jobCount = uint32_t(jobCount);
    record->callback = callback;
    record->userData = userData;
    record->hasChangedMask = m_HasChangedMask;
    CollectionJobData jobData[kMaxJobsPerSplit];
    JobFence jobFences[kMaxJobsPerSplit];
    // Room for one fence per queued hierarchy, the most a single job can need. Each job's fences
    // are combined before the next job reuses the array.
    FreeTempMemory hierarchyFenceMemory(queued * sizeof(JobFence));
    JobFence* hierarchyFences = hierarchyFenceMemory.As<JobFence>();
    {
        // Jobs without fences to wait for start at once.
        JobBatchDispatcher batch(kJobScheduleWithoutDefaultDependency, JobBatchDispatcher::kNeverKick, m_JobQueue);
        for (int32_t job = 0; job < jobCount; ++job)
        {
            record->ranges[job] =
                CollectionRecord::Range{uint32_t(split[job].startIndex), uint32_t(split[job].itemCount), 0};
            uint32_t fenceCount = 0;
            for (size_t i = 0; anyFence && i < split[job].itemCount; ++i)
            {
                TransformHierarchy& h = *m_ChangedHierarchies[split[job].startIndex + i];
                if (h.fence.IsEmpty())
                    continue;
                // Drops only neighbouring duplicates, as when one job wrote many hierarchies in a
                // row: F, F, G, F becomes F, G, F.
                if (fenceCount == 0 || !(hierarchyFences[fenceCount - 1] == h.fence))
                    hierarchyFences[fenceCount++] = h.fence;
                // The collection job now depends on this fence and is completed before the method
                // returns, so the hierarchy has nothing left to wait for.
                h.fence = JobFence();
            }
            JobFence dependency;
            batch.CombineDependencies(dependency, hierarchyFences, fenceCount);
            jobData[job] = CollectionJobData{record, uint32_t(job)};
            batch.ScheduleJob(jobFences[job], &CollectionJob, &jobData[job], dependency);
        }
        batch.KickJobs();
    }
    m_PendingMask &= ~mask;
    // Latest first: the calling thread runs what the workers have not taken yet.
    for (int32_t job = jobCount; job-- > 0;)
        CompleteFence(jobFences[job]);
    // Reads the kept counts written by the jobs, so all of them must have finished.
    CompactQueue(*record);
    FreeWithLabel(record, kMemTempJobAlloc);
}

// Closes the gaps between the ranges' kept entries and gives each its real queue index. Ranges
// starting at 0 and 4 that keep 1 and 2 entries move entries 0, 4 and 5 to 0, 1 and 2. Writing
// never overtakes reading, so it works in place.
void TransformChangeDispatch::CompactQueue(const CollectionRecord& record)
{
    uint32_t write = 0;
    for (uint32_t job = 0; job < record.jobCount; ++job)
    {
        const CollectionRecord::Range& range = record.ranges[job];
        for (uint32_t i = 0; i < range.kept; ++i)
        {
            TransformHierarchy* kept = m_ChangedHierarchies[range.start + i];
            kept->queueIndex = int32_t(write);
            m_ChangedHierarchies[write++] = kept;
        }
    }
    m_ChangedHierarchies.resize_uninitialized(write);
}

namespace
{
struct AccessCollector
{
    TransformAccess* accesses;
    uint64_t* bits;
    // Shared by all jobs of a collection: adding to it reserves a stretch of the output.
    std::atomic<uint32_t> count{0};
};

void CollectAccesses(void* userData, uint32_t, const TransformAccess* accesses, const uint64_t* bits, uint32_t count)
{
    AccessCollector& collector = *static_cast<AccessCollector*>(userData);
    // Batches of 3 and 2 get places 0 to 2 and 3 to 4, in whichever order the jobs arrive, so the
    // order of the output is not fixed. Relaxed order is enough, since the output is read only
    // after the job fences complete.
    const uint32_t at = collector.count.fetch_add(count, std::memory_order_relaxed);
    std::memcpy(collector.accesses + at, accesses, sizeof(TransformAccess) * count);
    if (collector.bits != nullptr)
        std::memcpy(collector.bits + at, bits, sizeof(uint64_t) * count);
}

void CountAccesses(void* userData, uint32_t, const TransformAccess*, const uint64_t*, uint32_t count)
{
    static_cast<AccessCollector*>(userData)->count.fetch_add(count, std::memory_order_relaxed);
}
} // namespace

size_t TransformChangeDispatch::GetAndClearChangedTransforms(int32_t systemIndex, dynamic_array<TransformAccess>& out)
{
    out.clear();
    if (systemIndex < 0 || systemIndex >= kMaxTransformChangeSystems)
        return 0;
    const uint64_t mask = Bit(systemIndex);
    // The jobs write without a bounds check, so the array must hold this upper bound before they
    // start.
    const uint64_t bound = CountChangedUpperBound(mask);
    if (bound == 0)
        return 0;
    out.resize_uninitialized(size_t(bound));
    AccessCollector collector{out.data(), nullptr};
    GetAndClearChangedAsBatchedJobs(mask, &CollectAccesses, &collector);
    // Cuts the array down from the bound to what was really collected.
    out.resize_uninitialized(collector.count.load());
    return out.size();
}

// Entry i of bits tells which of the requested systems' bits were set for entry i of accesses;
// both are copied to the same offset, so they stay paired.
size_t TransformChangeDispatch::GetAndClearChangedTransformsWithBits(uint64_t mask,
                                                                     dynamic_array<TransformAccess>& accesses,
                                                                     dynamic_array<uint64_t>& bits)
{
    accesses.clear();
    bits.clear();
    const uint64_t bound = CountChangedUpperBound(mask);
    if (bound == 0)
        return 0;
    accesses.resize_uninitialized(size_t(bound));
    bits.resize_uninitialized(size_t(bound));
    AccessCollector collector{accesses.data(), bits.data()};
    GetAndClearChangedAsBatchedJobs(mask, &CollectAccesses, &collector);
    accesses.resize_uninitialized(collector.count.load());
    bits.resize_uninitialized(collector.count.load());
    return accesses.size();
}

// Clears the requested changes as a full collection does, but stores no accesses, so it needs
// neither an upper bound nor output arrays.
bool TransformChangeDispatch::AnyChangedAndClear(uint64_t mask)
{
    AccessCollector collector{nullptr, nullptr};
    GetAndClearChangedAsBatchedJobs(mask, &CountAccesses, &collector);
    return collector.count.load() != 0;
}
