#pragma once
// A pool of worker threads running job groups. Work is scheduled as groups; the caller gets a
// JobFence and completes it before touching what the jobs write. A group that depends on an
// unfinished group is parked on it and released by the thread that finishes it, all without
// locks. A waiting thread runs queued jobs itself; only the main thread ever sleeps.
//
// Construction, Shutdown and destruction happen on the main thread; everything else on any.
#include "Runtime/Jobs/JobGroup.h"
#include "Runtime/Threads/CappedSemaphore.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class AtomicQueue;
class AtomicStack;

class JobQueue
{
  public:
    enum QuitMode : int32_t
    {
        kRunning = 0,
        kStopAtOnce = 1,
        kStopWhenIdle = 2,
    };

    static constexpr int32_t kMaxWorkers = 128;
    static constexpr size_t kWorkerTempAllocatorSize = 262144;

    // -1 workers means the processor count minus one; the count ends up between 1 and 128. A
    // stack size of 0 gives the workers the platform's default stack.
    JobQueue(const char* queueName, const char* threadName, int32_t workerCount,
             size_t workerTempAllocatorSize = kWorkerTempAllocatorSize, size_t workerStackSize = 0);
    // Stops the workers at once, runs what is still queued on the calling thread, frees the rest.
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    static int32_t ComputeWorkerCount(int32_t requested, int32_t processorCount);

    // Scheduling. `mode` is kJobGroupModeImmediate or kJobGroupModeDeferred; the dependency is
    // used as given (an empty one means none). A group without jobs gives the empty fence.
    JobFence ScheduleJob(JobFunction function, void* userData, const JobFence& dependency, uint16_t mode);
    JobFence ScheduleParallelJob(ParallelJobFunction function, void* userData, uint32_t jobCount, JobFunction combine,
                                 const JobFence& dependency, uint16_t mode);
    JobFence ScheduleJobList(const JobListEntry* jobs, uint32_t count, const JobFence& dependency, uint16_t mode);
    // Completes when every given fence has.
    JobFence CombineFences(const JobFence* fences, uint32_t count);

    // Groups for callers that hand them over later (batches): the nodes are linked and point at
    // the group; the caller fills their functions.
    JobGroup* CreateGroup(uint32_t jobCount, const JobFence& dependency);
    JobGroup* CreateJobGroup(JobFunction function, void* userData, const JobFence& dependency);
    // `jobCount` must be at least 1.
    JobGroup* CreateParallelGroup(ParallelJobFunction function, void* userData, uint32_t jobCount, JobFunction combine,
                                  const JobFence& dependency);
    JobFence ScheduleGroup(JobGroup* group, uint16_t mode);
    // Queues a chain of held groups, linked through their queue nodes, in one step.
    void EnqueueDeferredGroups(JobGroup* first, JobGroup* last, uint32_t jobCount);

    // Returns when the fence {group, tag} is complete, running queued jobs meanwhile.
    void WaitForJobGroup(JobGroup* group, uint32_t tag);
    // Runs one runnable job, or else dispatches one pending group; true when it did either.
    bool ExecuteOneJob();

    // The dependency a batch or caller uses when it names none: complete at all times.
    const JobFence& GetDefaultDependency() const { return m_DefaultDependency; }

    // Stops the workers (at once, or once nothing is left to run). Later calls do nothing.
    // Scheduling and waiting keep working on the calling threads afterwards.
    void Shutdown(QuitMode mode);
    void SetThreadPriority(int32_t priority);

    int32_t GetWorkerCount() const { return m_WorkerCount; }
    const char* GetName() const { return m_QueueName; }
    const char* GetThreadName() const { return m_ThreadName; }
    Thread& GetWorker(int32_t index) { return m_Workers[index]; }
    // Jobs scheduled and not yet started.
    int32_t GetPendingJobCount() const;

  private:
    static void* WorkerEntry(void* queue);
    void WorkerLoop();

    bool ExecuteJob(JobNode* node, uint64_t completionTag, uint32_t decrement);
    void CompleteGroup(JobGroup* group, uint64_t completionTag);
    void RecycleGroup(JobGroup* group);
    void ReleaseHold(JobGroup* group);
    void RunPendingGroup(AtomicQueueNode* queueNode);
    // -1: jobs were pushed; 1: it ran the group's only job; 0: nothing run (taken or chained).
    int DispatchDeferredGroup(JobGroup* group, AtomicNode* list, uint64_t tag, uint32_t decrement, bool runFirst);
    static void ChainBehindFence(JobNode* first, JobNode* last, uint32_t jobCount, JobFence fence);
    void PushRunnable(JobNode* first, JobNode* last, uint32_t jobCount);
    void WaitForJobGroup(JobGroup* group, uint32_t tag, bool maySleep);
    // Waiting inside a job: runs queued jobs, never sleeps, so a worker cannot block the pool.
    void HelpUntilComplete(JobGroup* group, uint32_t tag) { WaitForJobGroup(group, tag, false); }
    bool HelpOtherQueueDependency(JobGroup* group, uint32_t tag, bool maySleep);
    bool AddSemaphoreWaiter(JobGroup* group, uint32_t tag, Semaphore& semaphore);
    void SignalWorkers(uint32_t runnableJobs);
    // Into the calling thread's part of the pending job count.
    void AddPendingJobs(int32_t count);

    AtomicStack* m_JobStack;
    // The pending job count in parts: one per worker, one for the thread that made the queue, the
    // last for every other thread.
    struct PendingCountLine;
    PendingCountLine* m_PendingCounts;
    AtomicQueue* m_PendingGroups;
    JobGroup* m_EmptyGroup;
    JobFence m_DefaultDependency;
    int32_t m_WorkerCount;
    // A thread-local object of the thread that made the queue, which tells that thread apart.
    const void* m_MakingThread;
    Thread* m_Workers;
    // The counters each get a cache line: every signal reads the semaphore and idle workers poll
    // the quit mode; on one line each would stall the others.
    alignas(64) CappedSemaphore m_WorkerSemaphore;
    // Each worker signals once it is set up (temp stack, name), before it takes any job.
    Semaphore m_WorkerStarted;
    alignas(64) std::atomic<int32_t> m_AwakeWorkerCount{0};
    // Hands each worker its index, which picks its part of the pending job count.
    std::atomic<int32_t> m_StartedWorkerCount{0};
    alignas(64) std::atomic<int32_t> m_QuitMode{kRunning};
    const char* m_QueueName;
    const char* m_ThreadName;
};
