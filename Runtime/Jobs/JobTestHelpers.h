#pragma once
// Test helpers for the job tests: a gate that jobs wait on, and a way to occupy every worker of
// a queue so that jobs scheduled afterwards run only where the test runs them.
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Primitives/ProcessorYield.h"
#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <vector>

namespace JobTest
{
inline void SpinUntil(const std::atomic<int>& value, int expected)
{
    while (value.load(std::memory_order_acquire) < expected)
        YieldProcessor();
}

// Every worker of the queue runs one job that waits until Release.
class OccupiedWorkers
{
  public:
    explicit OccupiedWorkers(JobQueue& queue) : m_Count(queue.GetWorkerCount())
    {
        m_Fences.resize(m_Count);
        for (JobFence& fence : m_Fences)
            fence = queue.ScheduleJob(Occupy, this, JobFence(), kJobGroupModeImmediate);
        SpinUntil(m_Started, m_Count);
    }
    ~OccupiedWorkers() { Release(); }

    void Release()
    {
        if (m_Released)
            return;
        m_Released = true;
        m_Gate.Signal(m_Count);
        CompleteFences(m_Fences.data(), static_cast<uint32_t>(m_Fences.size()));
    }

  private:
    static void Occupy(void* userData)
    {
        OccupiedWorkers& self = *static_cast<OccupiedWorkers*>(userData);
        self.m_Started.fetch_add(1, std::memory_order_acq_rel);
        self.m_Gate.WaitForSignal();
    }

    int m_Count;
    std::vector<JobFence> m_Fences;
    std::atomic<int> m_Started{0};
    Semaphore m_Gate;
    bool m_Released = false;
};

inline void CountJob(void* counter) { static_cast<std::atomic<int>*>(counter)->fetch_add(1); }
} // namespace JobTest
