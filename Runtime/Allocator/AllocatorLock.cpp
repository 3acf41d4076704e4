#include "Runtime/Allocator/AllocatorLock.h"

#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Primitives/ProcessorYield.h"

#include <chrono>
#include <thread>

namespace
{
// Spinning outlasts a typical holder (one allocation or free). Yielding covers a holder that was
// preempted; napping, one that waits in the kernel (a page fault, the system heap) without
// burning a core that others may need.
constexpr int kSpins = 128;
constexpr int kYields = 64;
constexpr std::chrono::microseconds kFirstNap{20};
constexpr std::chrono::microseconds kLongestNap{1000};
} // namespace

void AllocatorLock::LockContended()
{
#if VORUN_ASSERTS_ENABLED
    VORUN_ASSERT(m_Owner.load(std::memory_order_relaxed) != CurrentThread::GetID(),
                 "the holding thread takes the allocator lock again, which would wait forever");
#endif
    std::chrono::microseconds nap = kFirstNap;
    for (int attempt = 0;; ++attempt)
    {
        // Reads first: waiters do not steal the line from the holder while they wait.
        if (!m_Locked.load(std::memory_order_relaxed) && !m_Locked.exchange(true, std::memory_order_acquire))
            return;
        if (attempt < kSpins)
            YieldProcessor();
        else if (attempt < kSpins + kYields)
            std::this_thread::yield();
        else
        {
            std::this_thread::sleep_for(nap);
            nap = nap * 2 < kLongestNap ? nap * 2 : kLongestNap;
        }
    }
}

#if VORUN_ASSERTS_ENABLED
void AllocatorLock::RecordOwner() { m_Owner.store(CurrentThread::GetID(), std::memory_order_relaxed); }
#endif
