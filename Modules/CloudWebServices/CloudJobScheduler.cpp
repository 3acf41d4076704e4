/*
 * Keeps one service's jobs in a single chain on a queue with one worker. ScheduleJob hangs a job
 * on the fence of its predecessor and stores the new fence in m_LastJob, the tail of the chain.
 * Stop and WaitForJobs put a semaphore marker on that tail and wait until it signals.
 */
#include "Modules/CloudWebServices/CloudJobScheduler.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/JobGroup.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Threads/Semaphore.h"

namespace
{
void SignalDone(void* semaphore) { static_cast<Semaphore*>(semaphore)->Signal(); }
} // namespace

CloudJobScheduler::~CloudJobScheduler() { Stop(); }

bool CloudJobScheduler::Start()
{
    if (m_Started)
        return false;
    m_Queue = VORUN_NEW(JobQueue, kMemCloudService)("CloudJobScheduler", "Worker Thread", 1,
                                                    JobQueue::kWorkerTempAllocatorSize, kWorkerStackReserve);
    m_Queue->SetThreadPriority(kWorkerPriority);
    m_LastJob = JobFence();
    m_Started = true;
    return true;
}

bool CloudJobScheduler::Stop()
{
    if (!m_Started)
        return false;
    {
        // A concurrent ScheduleJob has either chained its job already, so the marker follows it,
        // or sees the flag down and runs the job itself.
        std::lock_guard<std::mutex> lock(m_ScheduleLock);
        m_Started = false;
    }
    // A marker chained behind the last job: once it signals, every job has run, all of them on
    // the worker (waiting on the fence instead would let this thread run queued jobs itself).
    Semaphore done;
    m_Queue->ScheduleJob(&SignalDone, &done, m_LastJob, kJobGroupModeImmediate);
    done.WaitForSignal();
    m_Queue->Shutdown(JobQueue::kStopWhenIdle);
    VORUN_DELETE(m_Queue, kMemCloudService);
    m_Queue = nullptr;
    m_LastJob = JobFence();
    return true;
}

void CloudJobScheduler::WaitForJobs()
{
    Semaphore done;
    {
        std::lock_guard<std::mutex> lock(m_ScheduleLock);
        if (!m_Started)
            return;
        m_LastJob = m_Queue->ScheduleJob(&SignalDone, &done, m_LastJob, kJobGroupModeImmediate);
    }
    // Waits with the lock released: a job ahead of the marker may call ScheduleJob, which needs
    // that lock.
    done.WaitForSignal();
}

bool CloudJobScheduler::ScheduleJob(JobFunction function, void* userData)
{
    {
        std::lock_guard<std::mutex> lock(m_ScheduleLock);
        if (m_Started)
        {
            m_LastJob = m_Queue->ScheduleJob(function, userData, m_LastJob, kJobGroupModeImmediate);
            return true;
        }
    }
    // Also outside the lock, so this job may schedule another; std::mutex is not recursive.
    function(userData);
    return true;
}
