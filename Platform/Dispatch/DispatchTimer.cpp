/*
 * Turns the timed waits of a thread into blocks on a queue. `Resume` starts the thread once,
 * `Wait` queues the handler when a deadline passes, and `Cancel` sets a flag and wakes the thread
 * so that it ends. A cancelled timer cannot be resumed.
 */
#include "Platform/Dispatch/DispatchTimer.h"

#include <chrono>
#include <memory>

DispatchTimer::DispatchTimer(DispatchQueue& queue, double intervalSeconds, DispatchQueue::Block handler)
    : m_Queue(queue), m_Interval(intervalSeconds), m_Handler(std::move(handler)),
      m_HandlerQueued(std::make_shared<std::atomic<bool>>(false))
{
}

DispatchTimer::~DispatchTimer() { Cancel(); }

void DispatchTimer::Resume()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Cancelled || m_Thread.joinable())
        return;
    m_Thread = std::thread([this] { Wait(); });
}

void DispatchTimer::Cancel()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Cancelled = true;
    }
    m_Wake.notify_one();
    // A thread cannot join itself. Both branches leave `m_Thread` unjoinable, so the destructor
    // may cancel again.
    if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id())
        m_Thread.join();
    else if (m_Thread.joinable())
        m_Thread.detach();
}

bool DispatchTimer::IsCancelled() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Cancelled;
}

void DispatchTimer::Wait()
{
    const auto interval =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(m_Interval));
    auto next = std::chrono::steady_clock::now() + interval;
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        if (m_Wake.wait_until(lock, next, [this] { return m_Cancelled; }))
            return;
        // Counted from the last deadline and not from now, so lateness does not add up: at 10 ms,
        // a wake at 12 is still followed by one at 20.
        next += interval;
        // The handler is shared with the queued block, which may outlive the timer.
        if (m_HandlerQueued->exchange(true))
            continue;
        m_Queue.Async(
            [handler = m_Handler, queued = m_HandlerQueued]
            {
                // Cleared before the handler runs, so a tick that comes during a long handler is
                // queued, not dropped.
                queued->store(false);
                handler();
            });
    }
}
