/*
 * Checks the queues and the timer with real threads. The queues are shared by the whole process,
 * so a test may find blocks that an earlier one left and must not leave any that refer to its own
 * locals. On a global queue `Sync` serves as the barrier: when it returns, what was queued before
 * it has run and its writes can be read. The main-queue tests must run on the main thread, which
 * drains by hand.
 */
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Dispatch/DispatchTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
TEST(DispatchQueue, TheMainQueueRunsItsBlocksInOrderWhenDrainedAndLaterOnesNextTime)
{
    ASSERT_TRUE(DispatchQueue::IsMainThread());
    // Empties what an earlier test may have left, which would spoil the counts below.
    DispatchQueue::RunMainQueue();
    std::vector<int> ran;
    DispatchQueue& main = DispatchQueue::Main();
    main.Async([&] { ran.push_back(1); });
    main.Async(
        [&]
        {
            ran.push_back(2);
            main.Async([&] { ran.push_back(3); });
        });
    EXPECT_TRUE(ran.empty()) << "nothing runs before the drain";
    // The drain runs blocks 1 and 2; block 2 queues 3 meanwhile, so the count is 2 and 3 is still
    // held.
    EXPECT_EQ(DispatchQueue::RunMainQueue(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(DispatchQueue::MainQueueHasBlocks());
    EXPECT_EQ(DispatchQueue::RunMainQueue(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    main.Sync([&] { ran.push_back(4); });
    EXPECT_EQ(ran.back(), 4) << "a sync block from the main thread runs at once";
}

TEST(DispatchQueue, AGlobalQueueRunsItsBlocksInOrderOnAThreadOfItsOwn)
{
    DispatchQueue& high = DispatchQueue::Global(DispatchQueuePriority::High);
    EXPECT_NE(&high, &DispatchQueue::Global(DispatchQueuePriority::Low));
    // Needs no lock: one worker thread fills it, and it is read here only after `Sync` has
    // returned.
    std::vector<int> ran;
    std::thread::id worker;
    for (int i = 0; i < 50; ++i)
        high.Async([&ran, i] { ran.push_back(i); });
    high.Sync(
        [&]
        {
            worker = std::this_thread::get_id();
            EXPECT_TRUE(high.IsCurrent());
            EXPECT_FALSE(DispatchQueue::IsMainThread());
            bool nested = false;
            high.Sync([&nested] { nested = true; });
            EXPECT_TRUE(nested) << "a sync block for the current queue runs at once";
        });
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_FALSE(high.IsCurrent());
    ASSERT_EQ(ran.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ran[i], i);
}

// A global block waits on the main queue; the main thread's drains run it.
TEST(DispatchQueue, ASyncBlockForTheMainQueueWaitsForTheDrain)
{
    std::atomic<bool> finished{false};
    std::thread::id ranOn;
    DispatchQueue::Global(DispatchQueuePriority::Default)
        .Async(
            [&]
            {
                DispatchQueue::Main().Sync([&] { ranOn = std::this_thread::get_id(); });
                finished = true;
            });
    // The main thread has to keep draining instead of waiting, since the worker is held in `Sync`
    // until a drain runs its block.
    while (!finished)
    {
        DispatchQueue::RunMainQueue();
        std::this_thread::yield();
    }
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(DispatchTimer, TicksOnItsQueueUntilCancelled)
{
    DispatchQueue& low = DispatchQueue::Global(DispatchQueuePriority::Low);
    std::mutex mutex;
    std::condition_variable ticked;
    int ticks = 0;
    bool onQueue = true;
    DispatchTimer timer(low, 0.001,
                        [&]
                        {
                            std::lock_guard<std::mutex> lock(mutex);
                            onQueue = onQueue && low.IsCurrent();
                            ++ticks;
                            ticked.notify_one();
                        });
    timer.Resume();
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Waits for a count and not for a time, so a slow machine only makes the test longer.
        ticked.wait(lock, [&] { return ticks >= 3; });
    }
    timer.Cancel();
    EXPECT_TRUE(timer.IsCancelled());
    // A tick queued before the cancel still runs; none comes after it.
    low.Sync([] {});
    int settled = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        settled = ticks;
        EXPECT_TRUE(onQueue);
    }
    // Would run a tick queued after `settled` was read, so a late one shows up in the comparison.
    low.Sync([] {});
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(ticks, settled);
}
} // namespace
