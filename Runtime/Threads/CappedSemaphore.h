#pragma once
// A counting semaphore whose count never rises above its maximum; a negative count is the
// number of waiting threads. Signalling a full semaphore costs one atomic read, and the host
// semaphore is touched only for threads that actually wait, which keeps waking workers cheap.
#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

class CappedSemaphore
{
  public:
    explicit CappedSemaphore(int32_t maximumCount) : m_MaximumCount(maximumCount) {}
    CappedSemaphore(const CappedSemaphore&) = delete;
    CappedSemaphore& operator=(const CappedSemaphore&) = delete;

    // Raises the count by `count`, never above the maximum, releasing that many waiters at most.
    void Signal(int32_t count = 1);
    void Wait();

    int32_t GetCount() const { return m_Count.load(std::memory_order_acquire); }
    int32_t GetMaximumCount() const { return m_MaximumCount; }

  private:
    std::atomic<int32_t> m_Count{0};
    int32_t m_MaximumCount;
    Semaphore m_Semaphore;
};
