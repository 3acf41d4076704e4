#include "Modules/Video/AVFoundation/VideoReadBufferPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(VideoReadBufferPool, RequestsTakeTheClassOfTheirRoundedUpPowerOfTwo)
{
    struct Case
    {
        uint64_t bytes;
        int32_t sizeClass;
    };
    const Case cases[] = {{1, 0}, {131072, 0}, {131073, 1}, {262144, 1}, {4194304, 5}, {16777216, 7}, {16777217, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(VideoReadBufferPool::ClassOf(c.bytes), c.sizeClass) << c.bytes;
    EXPECT_EQ(VideoReadBufferPool::ClassSize(7), 16777216u);
}

// The test sweeps by hand: its pool's timer would first fire in a day.
TEST(VideoReadBufferPool, ReturnedBuffersAreReusedAndSweptByAge)
{
    VideoReadBufferPool pool(86400.0);
    EXPECT_FALSE(pool.IsSweeping());
    uint8_t* first = pool.Take(100);
    uint8_t* big = pool.Take(20000000);
    pool.Return(big, 20000000);
    EXPECT_EQ(pool.FreeCount(), 0u) << "past the largest class: freed at once";
    pool.Return(first, 100);
    EXPECT_EQ(pool.FreeCount(0), 1u);
    EXPECT_TRUE(pool.IsSweeping()) << "a free buffer starts the timer";
    EXPECT_EQ(pool.Take(131072), first) << "the same class";
    EXPECT_EQ(pool.FreeCount(), 0u);
    pool.Return(first, 131072);

    // One buffer alone lives through sweeps until its age exceeds 9.
    for (int sweep = 0; sweep < 10; ++sweep)
        pool.Sweep();
    EXPECT_EQ(pool.FreeCount(0), 1u) << "age 10 now";
    pool.Sweep();
    EXPECT_EQ(pool.FreeCount(0), 0u);
    EXPECT_FALSE(pool.IsSweeping()) << "an empty pool stops its timer";

    // Twelve buffers of one class: j starts at -2, so those older than 1 go until j passes their age.
    std::vector<uint8_t*> buffers;
    for (int i = 0; i < 12; ++i)
        buffers.push_back(pool.Take(262144));
    for (uint8_t* buffer : buffers)
        pool.Return(buffer, 262144);
    pool.Sweep();
    pool.Sweep();
    EXPECT_EQ(pool.FreeCount(1), 12u) << "ages 0 and 1 are kept";
    pool.Sweep();
    // Ages 2: freed while 2 > max(j, 1) for j = -2, -1, 0, 1; then j = 2 stops it.
    EXPECT_EQ(pool.FreeCount(1), 8u);
    EXPECT_TRUE(pool.IsSweeping());
}
} // namespace
