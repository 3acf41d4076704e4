#pragma once
// The pool for long-running work (web requests, analytics, audio loading): 16 low-priority
// workers named "BackgroundWorker", and a queue of callbacks that background jobs post for the
// main thread, which runs them once per frame in order.
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class AtomicQueue;
class AtomicStack;
class JobQueue;

class BackgroundJobQueue
{
  public:
    using MainThreadCallback = void (*)(void* userData);

    static constexpr int32_t kWorkerCount = 16;
    static constexpr size_t kWorkerTempAllocatorSize = 32768;

    // Main thread.
    BackgroundJobQueue();
    // Stops the workers once they are idle, then frees every queued and pooled callback node.
    ~BackgroundJobQueue();
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    // One deferred job on the background workers, behind `dependency` when it names a group.
    JobFence ScheduleJob(JobFunction function, void* userData, const JobFence& dependency = JobFence());

    // Any thread: queues a callback for the main thread's next ExecuteMainThreadJobs.
    void ScheduleMainThreadJob(MainThreadCallback callback, void* userData);
    // Main thread, once per frame: runs the callbacks queued before the call, in order.
    // Callbacks queued meanwhile (also by these callbacks) wait for the next call.
    void ExecuteMainThreadJobs();

    // Stops the workers once nothing is left for them to run.
    void Stop();

    JobQueue& GetJobQueue() { return *m_Queue; }

  private:
    JobQueue* m_Queue;
    AtomicQueue* m_MainThreadJobs;
    AtomicStack* m_MainThreadJobPool;
    std::atomic<uint32_t> m_QueuedMainThreadJobs{0};
};

BackgroundJobQueue* GetBackgroundJobQueue();

// The frame's "EarlyUpdate/ExecuteMainThreadJobs" step: runs the background jobs' main-thread
// callbacks. Does nothing without a job system.
void ExecuteMainThreadJobs();
