/*
 * Signal and Wait meet in m_Count: Wait lowers it and blocks if the old value was 0 or less, while
 * Signal raises it and wakes the waiters covered by the rise.
 */
#include "Runtime/Threads/CappedSemaphore.h"

#include <algorithm>

namespace
{
constexpr int32_t kLowestCount = -2147483647;
}

void CappedSemaphore::Signal(int32_t count)
{
    if (count <= 0)
        return;
    int32_t previous = m_Count.load(std::memory_order_relaxed);
    int32_t next;
    do
    {
        next = static_cast<int32_t>(std::min<int64_t>(int64_t(previous) + count, m_MaximumCount));
        if (next <= previous)
            return;
    } while (!m_Count.compare_exchange_weak(previous, next, std::memory_order_acq_rel, std::memory_order_relaxed));

    // From -3, Signal(2) wakes min(3, 2) = 2; from -1 with maximum 2, Signal(5) wakes min(1, 3) =
    // 1.
    if (previous < 0)
        m_Semaphore.Signal(std::min(-previous, next - previous));
}

void CappedSemaphore::Wait()
{
    int32_t previous = m_Count.load(std::memory_order_relaxed);
    while (!m_Count.compare_exchange_weak(previous, previous > kLowestCount ? previous - 1 : previous,
                                          std::memory_order_acq_rel, std::memory_order_relaxed))
    {
    }
    if (previous <= 0)
        m_Semaphore.WaitForSignal();
    std::atomic_thread_fence(std::memory_order_seq_cst);
}
