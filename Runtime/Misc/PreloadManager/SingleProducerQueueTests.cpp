/*
 * Checks order and growth on one thread, then passes 100000 integers from a producer thread to the
 * test's own thread, which takes them with Peek and Pop until it has counted them all.
 */
#include "Runtime/Misc/PreloadManager/SingleProducerQueue.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <thread>

namespace
{
TEST(SingleProducerQueue, ItemsComeOutInOrderAcrossGrowingChunks)
{
    // Two items in the first chunk, then 4, 8, ...
    SingleProducerQueue<int32_t> queue(MemLabelId(kMemTest), 8);
    int32_t item = -1;
    EXPECT_FALSE(queue.Peek(item));
    EXPECT_TRUE(queue.IsEmpty());
    // The chunks hold 2, 4, 8 and 16 items: 14 of the 20 pushes fill the first three, and 6 go
    // into the fourth.
    for (int32_t i = 0; i < 20; ++i)
        queue.Push(i);
    for (int32_t i = 0; i < 20; ++i)
    {
        ASSERT_TRUE(queue.Peek(item));
        EXPECT_EQ(item, i);
        ASSERT_TRUE(queue.Peek(item)) << "peeking does not remove";
        queue.Pop();
    }
    EXPECT_TRUE(queue.IsEmpty());
    queue.Push(7);
    ASSERT_TRUE(queue.Peek(item));
    EXPECT_EQ(item, 7);
    // Clear also resets the read index, so the next push starts again with a first chunk.
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    queue.Push(8);
    ASSERT_TRUE(queue.Peek(item));
    EXPECT_EQ(item, 8);
}

TEST(SingleProducerQueue, AConsumerThreadReceivesEveryItemOnce)
{
    constexpr int32_t kItems = 100000;
    SingleProducerQueue<int32_t> queue(MemLabelId(kMemTest), 64);
    std::thread producer(
        [&]
        {
            for (int32_t i = 0; i < kItems; ++i)
                queue.Push(i);
        });
    int32_t expected = 0;
    while (expected < kItems)
    {
        int32_t item;
        if (!queue.Peek(item))
        {
            // Empty here only means that the producer is behind.
            sched_yield();
            continue;
        }
        ASSERT_EQ(item, expected);
        queue.Pop();
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(queue.IsEmpty());
}
} // namespace
