#include "Runtime/Graphics/Texture/AsyncUploadRingBuffer.h"

#include <gtest/gtest.h>

namespace
{
TEST(AsyncUploadRingBufferTest, CapacityIsTheNextPowerOfTwo)
{
    const uint32_t cases[][2] = {{0, 1}, {1, 1}, {3, 4}, {16, 16}, {17, 32}, {1572868, 2097152}};
    for (const auto& c : cases)
        EXPECT_EQ(NextPowerOfTwoAtLeast(c[0]), c[1]) << c[0];
    AsyncUploadRingBuffer ring(12, kMemGfxDevice);
    EXPECT_EQ(ring.GetCapacity(), 16u);
}

// One pass around a 16-byte ring: fill, refuse, wrap, fill the gap, release through the wrap.
TEST(AsyncUploadRingBufferTest, AllocationsWrapOnceAndReleaseInOrder)
{
    AsyncUploadRingBuffer ring(16, kMemGfxDevice);
    uint8_t* base = ring.GetBase();
    EXPECT_EQ(ring.Allocate(8), base);
    EXPECT_EQ(ring.Allocate(6), base + 8);
    // Two bytes at the end, nothing free at the start yet.
    EXPECT_EQ(ring.Allocate(4), nullptr);
    ring.Release(8);
    EXPECT_EQ(ring.GetTail(), 8u);
    EXPECT_EQ(ring.Allocate(4), base);
    EXPECT_EQ(ring.GetWrapCount(), 1);
    EXPECT_EQ(ring.GetWrapEnd(), 14u);
    // Wrapped: free space is tail - head - 1.
    EXPECT_EQ(ring.Allocate(3), base + 4);
    EXPECT_EQ(ring.Allocate(1), nullptr);
    ring.Release(6);
    EXPECT_EQ(ring.GetTail(), 14u);
    ring.Release(4);
    EXPECT_EQ(ring.GetWrapCount(), 0);
    EXPECT_EQ(ring.GetTail(), 4u);
    ring.Release(3);
    EXPECT_EQ(ring.GetTail(), ring.GetHead());
    // Empty again: the whole capacity is available from the start.
    EXPECT_EQ(ring.Allocate(16), base);
    EXPECT_EQ(ring.Allocate(1), nullptr);
}

TEST(AsyncUploadRingBufferTest, ReleaseNeverPassesTheHead)
{
    AsyncUploadRingBuffer ring(16, kMemGfxDevice);
    ASSERT_NE(ring.Allocate(4), nullptr);
    ring.Release(10);
    EXPECT_EQ(ring.GetTail(), 4u);
    ring.Release(4);
    EXPECT_EQ(ring.GetTail(), 4u);
}
} // namespace
