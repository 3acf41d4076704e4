/*
 * Owns the engine's global job queue, background queue and batch, and routes the free scheduling
 * functions to the job queue. Each scheduling call ends in one of the three "After" functions,
 * which settle the output fence, then either hand the work to the queue or, when there is none,
 * wait for the dependency and run it on the spot. The global pointers are plain variables without
 * a lock, so set-up and shutdown must not overlap with calls from other threads.
 */
#include "Runtime/Jobs/JobSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/RunningJob.h"
#include "Runtime/Primitives/VorunAssert.h"

namespace
{
JobQueue* g_JobQueue = nullptr;
BackgroundJobQueue* g_BackgroundJobQueue = nullptr;
JobBatchDispatcher* g_JobBatchDispatcher = nullptr;

uint16_t ModeFromFlags(uint32_t flags)
{
    return (flags & kJobScheduleImmediately) ? kJobGroupModeImmediate : kJobGroupModeDeferred;
}

// An empty dependency means the queue's default one, unless the flag rules that out. The overloads
// without a dependency pass an empty fence and so get the default too.
JobFence ResolveDependency(const JobQueue& queue, const JobFence& dependency, uint32_t flags)
{
    if (dependency.group || (flags & kJobScheduleWithoutDefaultDependency))
        return dependency;
    return queue.GetDefaultDependency();
}
} // namespace

void InitializeJobSystem()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (g_JobQueue)
        return;
    g_JobQueue = CreateJobQueue("Vorun Job System", "Worker Thread", -1);
    g_BackgroundJobQueue = VORUN_NEW(BackgroundJobQueue, kMemThread)();
    g_JobBatchDispatcher = VORUN_NEW(JobBatchDispatcher, kMemJobScheduler)(0, JobBatchDispatcher::kNeverKick);
}

void ShutdownJobSystem()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (!g_JobQueue)
        return;
    // The batch goes first because jobs it still holds are run during shutdown and need the queue
    // alive.
    VORUN_DELETE(g_JobBatchDispatcher, kMemJobScheduler);
    VORUN_DELETE(g_BackgroundJobQueue, kMemThread);
    DestroyJobQueue(g_JobQueue);
    // DestroyJobQueue receives a copy of the pointer, so the global is cleared here;
    // InitializeJobSystem does nothing while it is set.
    g_JobQueue = nullptr;
}

void StopJobWorkers()
{
    VORUN_ASSERT_MAIN_THREAD();
    // The queue objects and their global pointers stay, so scheduling still goes to the queue
    // afterwards and ShutdownJobSystem is still needed to free them.
    if (g_JobQueue)
        g_JobQueue->Shutdown(JobQueue::kStopAtOnce);
    if (g_BackgroundJobQueue)
        g_BackgroundJobQueue->Stop();
}

JobQueue* CreateJobQueue(const char* queueName, const char* threadName, int32_t workerCount)
{
    return VORUN_NEW(JobQueue, kMemNewDelete)(queueName, threadName, workerCount);
}

// The label must match the one CreateJobQueue allocates with.
void DestroyJobQueue(JobQueue* queue) { DeleteWithLabel(queue, kMemNewDelete); }

JobQueue* GetJobQueue() { return g_JobQueue; }
// The 0 without a queue is what makes ComputeJobCount settle on a single job.
int32_t GetJobWorkerCount() { return g_JobQueue ? g_JobQueue->GetWorkerCount() : 0; }
JobBatchDispatcher* GetJobBatchDispatcher() { return g_JobBatchDispatcher; }
BackgroundJobQueue* GetBackgroundJobQueue() { return g_BackgroundJobQueue; }

void ScheduleJob(JobFence& fence, JobFunction function, void* userData, uint32_t flags)
{
    ScheduleJobAfter(fence, function, userData, JobFence(), flags);
}

JobFence ScheduleJobReturnFence(JobFunction function, void* userData, uint32_t flags)
{
    JobFence fence;
    ScheduleJobAfter(fence, function, userData, JobFence(), flags);
    return fence;
}

void ScheduleJobAfter(JobFence& fence, JobFunction function, void* userData, const JobFence& dependency, uint32_t flags)
{
    // If `dependency` refers to the same object as `fence`, it is waited for and emptied here, and
    // ResolveDependency then sees an empty dependency.
    CompleteFence(fence);
    if (!g_JobQueue)
    {
        WaitForFence(dependency);
        // Marks the thread as running a job until the return; opened after the wait, so the mark
        // covers the function alone.
        const RunningJobScope running;
        function(userData);
        return;
    }
    fence = g_JobQueue->ScheduleJob(function, userData, ResolveDependency(*g_JobQueue, dependency, flags),
                                    ModeFromFlags(flags));
}

void ScheduleParallelJob(JobFence& fence, ParallelJobFunction function, void* userData, uint32_t jobCount,
                         JobFunction combine, uint32_t flags)
{
    ScheduleParallelJobAfter(fence, function, userData, jobCount, JobFence(), combine, flags);
}

void ScheduleParallelJobAfter(JobFence& fence, ParallelJobFunction function, void* userData, uint32_t jobCount,
                              const JobFence& dependency, JobFunction combine, uint32_t flags)
{
    CompleteFence(fence);
    if (!g_JobQueue)
    {
        // Returns without waiting for the dependency; the fence was already emptied above.
        if (jobCount == 0)
            return;
        WaitForFence(dependency);
        const RunningJobScope running;
        // Runs in index order, and the combine step shares the same mark, as it counts as part of
        // the job.
        for (uint32_t i = 0; i < jobCount; ++i)
            function(userData, i);
        if (combine)
            combine(userData);
        return;
    }
    fence = g_JobQueue->ScheduleParallelJob(function, userData, jobCount, combine,
                                            ResolveDependency(*g_JobQueue, dependency, flags), ModeFromFlags(flags));
}

void ScheduleJobList(JobFence& fence, const JobListEntry* jobs, uint32_t count, uint32_t flags)
{
    ScheduleJobListAfter(fence, jobs, count, JobFence(), flags);
}

void ScheduleJobListAfter(JobFence& fence, const JobListEntry* jobs, uint32_t count, const JobFence& dependency,
                          uint32_t flags)
{
    // Must come before CompleteFence: an empty list leaves the fence untouched, whereas 0 parallel
    // jobs empty it.
    if (count == 0)
        return;
    CompleteFence(fence);
    if (!g_JobQueue)
    {
        WaitForFence(dependency);
        const RunningJobScope running;
        for (uint32_t i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    fence = g_JobQueue->ScheduleJobList(jobs, count, ResolveDependency(*g_JobQueue, dependency, flags),
                                        ModeFromFlags(flags));
}

JobFence CombineFences(const JobFence* fences, uint32_t count)
{
    if (!g_JobQueue)
    {
        // Fences can still be pending here, because queues made with CreateJobQueue work without
        // the global one. Waiting for each in turn makes the empty fence a truthful result.
        for (uint32_t i = 0; i < count; ++i)
            WaitForFence(fences[i]);
        return JobFence();
    }
    return g_JobQueue->CombineFences(fences, count);
}

bool ExecuteOneJobIfAny() { return g_JobQueue && g_JobQueue->ExecuteOneJob(); }

bool IsFenceComplete(const JobFence& fence) { return !fence.group || IsJobGroupComplete(fence.group, fence.tag); }

void WaitForFence(const JobFence& fence)
{
    // Asks the queue that owns the group, not the global one, so fences from separate queues can
    // be waited for as well.
    if (fence.group)
        fence.group->GetQueue()->WaitForJobGroup(fence.group, fence.tag);
}

void CompleteFence(JobFence& fence)
{
    if (!fence.group)
        return;
    WaitForFence(fence);
    fence = JobFence();
}

void CompleteFences(JobFence* fences, uint32_t count)
{
    // Only the fences still pending need a combined wait; one alone is waited for directly.
    uint32_t pending = 0;
    // Used only when `pending` is 1, where it is the index of that single fence.
    uint32_t lastPending = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!IsFenceComplete(fences[i]))
        {
            ++pending;
            lastPending = i;
        }
    }
    if (pending == 1)
        WaitForFence(fences[lastPending]);
    else if (pending > 1)
    {
        // Takes all the fences, including complete and empty ones. A fence that finishes after the
        // count above does no harm, since the wait then just has less to cover.
        JobFence combined = CombineFences(fences, count);
        CompleteFence(combined);
    }
    // Cleared only after the wait, and for every entry, so fences that were already complete end
    // up empty as well.
    for (uint32_t i = 0; i < count; ++i)
        fences[i] = JobFence();
}
