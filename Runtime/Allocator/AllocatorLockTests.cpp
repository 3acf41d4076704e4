#include "Runtime/Allocator/AllocatorLock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Plain (non-atomic) counters changed only under the lock: any overlap of two holders loses
// increments or breaks the pairing, whatever the interleaving.
TEST(AllocatorLock, HoldersNeverOverlap)
{
    AllocatorLock lock;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    long long total = 0;
    int inside = 0;
    bool overlapped = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    AllocatorLock::AutoLock hold(lock);
                    overlapped |= ++inside != 1;
                    ++total;
                    --inside;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(total, static_cast<long long>(kThreads) * kRounds);
}

// A holder that waits for another thread to go to sleep on the lock, then lets go: the sleeper
// must still get it (no release is missed).
TEST(AllocatorLock, AWaiterThatHasGoneToSleepStillGetsTheLock)
{
    AllocatorLock lock;
    lock.Lock();
    bool acquired = false;
    std::thread waiter(
        [&]
        {
            AllocatorLock::AutoLock hold(lock);
            acquired = true;
        });
    // Only makes it likely that the waiter is past spinning when the lock is let go; the outcome
    // does not depend on it.
    for (int i = 0; i < 200; ++i)
        std::this_thread::yield();
    lock.Unlock();
    waiter.join();
    EXPECT_TRUE(acquired);
}

#ifndef NDEBUG
TEST(AllocatorLockDeathTest, TakingItAgainOnTheHoldingThreadTraps)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            AllocatorLock lock;
            lock.Lock();
            lock.Lock();
        },
        "");
}
#endif
} // namespace
