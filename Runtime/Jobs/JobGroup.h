#pragma once
// Job groups and job nodes: the records the job queue schedules, recycles and completes.
//
// For one use of a group with generation T (even when handed out) the header tag reads
// T = scheduled, not dispatched (the list holds the group's own jobs); T + 1 = dispatched (the
// list holds waiters: other groups' jobs chained behind it and sleeping threads); T + 2 =
// complete. Groups are recycled without resetting the tag, so every older fence stays complete.
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobGroupHeader.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Threads/AtomicNode.h"

#include <atomic>
#include <cstdint>

class JobQueue;
struct JobGroup;

// Index and flags word of a job node.
constexpr uint32_t kJobNodeIndexMask = 0x3FFFFFFFu;
constexpr uint32_t kJobNodePassIndex = 1u << 30;
// Set for every node of a list, parallel or combined group.
constexpr uint32_t kJobNodeListMember = 1u << 31;

// Count word of a group: jobs not yet finished, plus one while a completion function is due.
constexpr uint32_t kJobGroupCountMask = 0x7FFFFFFFu;
// The group is held by whoever queued it for deferred dispatch (a batch or the pending-group
// queue); that holder recycles it when the jobs finish first.
constexpr uint32_t kJobGroupHeld = 1u << 31;

enum JobGroupMode : uint16_t
{
    kJobGroupModeDeferred = 0,
    kJobGroupModeImmediate = 1,
};

// A semaphore waiter node has no group; its function signals the waiter's semaphore.
struct alignas(16) JobNode : AtomicNode
{
    // `parallelFunction` when the index is passed (kJobNodePassIndex), otherwise `function`.
    union
    {
        JobFunction function;
        ParallelJobFunction parallelFunction;
    };
    void* userData;
    uint32_t indexAndFlags;
    JobGroup* group;
};

struct alignas(16) JobGroup
{
    JobGroupHeader header;
    std::atomic<uint32_t> count{0};
    JobNode* lastNode = nullptr;
    JobFunction completion = nullptr;
    void* completionUserData = nullptr;
    // Carries the group on the pending-group queue and in the group pool; its first data word
    // points back here. Replaced whenever the group comes off the queue (the queue hands back a
    // different node than it was given).
    AtomicQueueNode* queueNode = nullptr;
    // Copies of the input fences of a combined fence (label TempJobAlloc), otherwise null.
    JobFence* fences = nullptr;
    JobFence dependency;
    uint32_t fenceCount = 0;
    uint32_t jobCount = 0;
    uint16_t mode = kJobGroupModeDeferred;
    // The queue whose workers run the group's jobs. Atomic: a thread holding an old fence may
    // read it while the group is handed out again.
    std::atomic<JobQueue*> queue{nullptr};

    JobQueue* GetQueue() const { return queue.load(std::memory_order_relaxed); }
};

inline bool IsJobGroupComplete(const JobGroup* group, uint32_t fenceTag)
{
    const uint32_t tag = static_cast<uint32_t>(group->header.GetTag());
    return tag != fenceTag - 2 && tag != fenceTag - 1;
}
