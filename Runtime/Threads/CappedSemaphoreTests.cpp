/*
 * Tests the cap on one thread, then the release of three blocked threads. The second test polls
 * the semaphore's count and a counter of released threads, so each signal is sent from a known
 * state.
 */
#include "Runtime/Threads/CappedSemaphore.h"

#include "Runtime/Primitives/ProcessorYield.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

TEST(CappedSemaphore, CountNeverRisesAboveTheMaximum)
{
    CappedSemaphore semaphore(3);
    semaphore.Signal(5);
    EXPECT_EQ(semaphore.GetCount(), 3);
    semaphore.Signal();
    EXPECT_EQ(semaphore.GetCount(), 3);
    semaphore.Signal(0);
    semaphore.Signal(-4);
    EXPECT_EQ(semaphore.GetCount(), 3);

    // Waits with a positive count take one each without blocking.
    semaphore.Wait();
    semaphore.Wait();
    EXPECT_EQ(semaphore.GetCount(), 1);
    semaphore.Signal(1000);
    EXPECT_EQ(semaphore.GetCount(), 3);
}

namespace
{
struct Waiters
{
    explicit Waiters(int32_t maximum) : semaphore(maximum) {}
    CappedSemaphore semaphore;
    std::atomic<int> released{0};
};

void* WaitOnce(void* userData)
{
    Waiters& waiters = *static_cast<Waiters*>(userData);
    waiters.semaphore.Wait();
    // Raised only after Wait returns, so it counts threads let through, not threads signalled.
    waiters.released.fetch_add(1);
    return nullptr;
}

void SpinUntil(const std::atomic<int>& value, int expected)
{
    while (value.load() != expected)
        YieldProcessor();
}
} // namespace

TEST(CappedSemaphore, SignalReleasesOnlyAsManyWaitersAsTheIncrease)
{
    Waiters waiters(2);
    Thread threads[3];
    for (Thread& thread : threads)
        ASSERT_TRUE(thread.Run(WaitOnce, &waiters));
    // Wait lowers the count before it blocks, so -3 means all three threads are registered, even
    // if one has yet to reach the host semaphore.
    while (waiters.semaphore.GetCount() != -3)
        YieldProcessor();

    waiters.semaphore.Signal(2);
    // Exact at once, without waiting for the threads: Signal changes the count itself, and waking
    // threads leave it alone.
    EXPECT_EQ(waiters.semaphore.GetCount(), -1);
    SpinUntil(waiters.released, 2);

    // Capped at 2: one waiter released, the count ends at the maximum.
    waiters.semaphore.Signal(5);
    EXPECT_EQ(waiters.semaphore.GetCount(), 2);
    SpinUntil(waiters.released, 3);
    for (Thread& thread : threads)
        thread.WaitForExit();
    EXPECT_EQ(waiters.released.load(), 3);
}
