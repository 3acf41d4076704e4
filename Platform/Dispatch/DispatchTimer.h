#pragma once
// A repeating timer whose handler runs on a dispatch queue every interval, first one interval
// after `Resume`, until `Cancel`; a tick that comes while the previous handler is still queued is
// dropped. The timer waits on the host's steady clock on a thread of its own. Any thread.
#include "Platform/Dispatch/DispatchQueue.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class DispatchTimer
{
  public:
    DispatchTimer(DispatchQueue& queue, double intervalSeconds, DispatchQueue::Block handler);
    ~DispatchTimer();
    DispatchTimer(const DispatchTimer&) = delete;
    DispatchTimer& operator=(const DispatchTimer&) = delete;

    void Resume();
    // No handler is queued after this returns; one already queued still runs.
    void Cancel();
    bool IsCancelled() const;

  private:
    void Wait();

    DispatchQueue& m_Queue;
    double m_Interval;
    DispatchQueue::Block m_Handler;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::thread m_Thread;
    bool m_Cancelled = false;
    std::shared_ptr<std::atomic<bool>> m_HandlerQueued;
};
