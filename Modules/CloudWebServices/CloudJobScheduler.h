#pragma once
// One worker thread ("Worker Thread" of the queue "CloudJobScheduler", 32 KiB of stack) per
// cloud service. Each job is chained behind the one scheduled before it, so jobs of one service
// never overlap and keep their order. Start and Stop belong to the owner's thread; ScheduleJob is
// safe from any thread, jobs included.
#include "Modules/CloudWebServices/ICloudJobScheduler.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Primitives/Sanitizers.h"

#include <cstddef>
#include <mutex>

class JobQueue;

class CloudJobScheduler final : public ICloudJobScheduler
{
  public:
    static constexpr size_t kWorkerStackSize = 0x8000;
    // Sanitizer builds pad every frame, so the worker's jobs get eight times the stack there.
    static constexpr size_t kWorkerStackReserve =
        kWorkerStackSize * (VORUN_ADDRESS_SANITIZER || VORUN_THREAD_SANITIZER ? 8 : 1);
    static constexpr int32_t kWorkerPriority = 1;

    CloudJobScheduler() = default;
    ~CloudJobScheduler() override;
    CloudJobScheduler(const CloudJobScheduler&) = delete;
    CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;

    // False when already started.
    bool Start() override;
    // False when stopped. Waits for the running job; what is still queued runs on the caller.
    bool Stop() override;
    // Always true. While stopped the job runs at once on the calling thread, so nothing queued
    // is ever lost.
    bool ScheduleJob(JobFunction function, void* userData) override;
    // Owner's thread: returns once every job scheduled before the call has run.
    void WaitForJobs();

    bool IsStarted() const { return m_Started; }

  private:
    bool m_Started = false;
    JobQueue* m_Queue = nullptr;
    std::mutex m_ScheduleLock;
    JobFence m_LastJob;
};
