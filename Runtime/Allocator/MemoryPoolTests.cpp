/*
 * Checks how a pool sizes its blocks and bubbles, the order in which it hands blocks out, and what
 * it gives back. Bubbles are taken only on demand, so the bubble count, and the moment it rises,
 * tell where a block came from. Two tests install an allocator of their own and let the pool die
 * in an inner scope before they check for leaks or remove the label; the others draw on the shared
 * kMemPoolAlloc label.
 */
#include "Runtime/Allocator/MemoryPool.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/TestSupport/RefusingAllocator.h"
#include "Runtime/TestSupport/TrackingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace
{
TEST(MemoryPoolTest, SizesFollowTheConstructorRules)
{
    struct Case
    {
        uint32_t blockSize;
        uint32_t bubbleSize;
        uint32_t expectedBlockSize;
        uint32_t expectedBubbleSize;
        uint32_t expectedBlocksPerBubble;
    };
    // Blocks per bubble is the whole-number quotient: 32768 / 72 gives 455 with 8 bytes left over,
    // and 5000 rounds up to 8192, which holds 102 blocks of 80. A block larger than its bubble
    // gives 0. The last row cannot round up within 32 bits, so the highest multiple of 4096 that
    // fits is expected.
    const Case cases[] = {
        {72, 0x8000, 72, 0x8000, 455},
        {64, 0x8000, 64, 0x8000, 512},
        {80, 5000, 80, 8192, 102},
        {0, 100, 8, 4096, 512},
        {3, 4096, 8, 4096, 512},
        {5000, 4096, 5000, 4096, 0},
        {16, 0xFFFFFFFFu, 16, 0xFFFFF000u, 0x0FFFFF00u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blockSize);
        MemoryPool pool(kMemPoolAlloc, true, "mempoolalloc", c.blockSize, c.bubbleSize, 16);
        EXPECT_EQ(pool.GetBlockSize(), c.expectedBlockSize);
        EXPECT_EQ(pool.GetBubbleSize(), c.expectedBubbleSize);
        EXPECT_EQ(pool.GetBlocksPerBubble(), c.expectedBlocksPerBubble);
        EXPECT_EQ(pool.GetBubbleCount(), 0u);
    }
}

TEST(MemoryPoolTest, HandsOutABubbleInAddressOrderBeforeTakingAnother)
{
    MemoryPool pool(kMemPoolAlloc, false, "mempoolalloc", 72, 0x8000, 16);
    std::vector<char*> blocks;
    // 455 blocks of 72 bytes use up one 0x8000-byte bubble, so the 456th request below must take a
    // second.
    for (int i = 0; i < 455; ++i)
    {
        blocks.push_back(static_cast<char*>(pool.Allocate(72)));
        ASSERT_NE(blocks.back(), nullptr);
        // The stamp is i reduced to a byte, so blocks 0 and 256 share a value, but neighbours
        // differ, which exposes an overlap.
        std::memset(blocks.back(), i, 72);
    }
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[0]) % 16, 0u);
    for (size_t i = 1; i < blocks.size(); ++i)
        ASSERT_EQ(blocks[i], blocks[i - 1] + 72);

    char* next = static_cast<char*>(pool.Allocate());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
    EXPECT_TRUE(next < blocks.front() || next >= blocks.front() + 0x8000);
    // Writing the new bubble's blocks left the first bubble's contents alone.
    for (int i = 0; i < 455; ++i)
        ASSERT_EQ(static_cast<unsigned char>(blocks[i][71]), static_cast<unsigned char>(i));
}

TEST(MemoryPoolTest, FreedBlocksAreReusedLastInFirstOut)
{
    MemoryPool pool(kMemPoolAlloc, false, "mempoolalloc", 64, 4096, 16);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    void* c = pool.Allocate();
    // With a freed before c, the free list runs c, a, then the blocks not handed out yet, starting
    // right after c. The null call must leave that order alone.
    pool.Deallocate(a);
    pool.Deallocate(c);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.Allocate(), c);
    EXPECT_EQ(pool.Allocate(), a);
    EXPECT_EQ(pool.Allocate(), static_cast<char*>(c) + 64);
    EXPECT_EQ(static_cast<char*>(b), static_cast<char*>(a) + 64);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
}

TEST(MemoryPoolTest, AllBlocksOfEveryBubbleAreDistinctAfterRecycling)
{
    // 12-byte blocks: the free-list links sit at addresses that are not pointer-aligned.
    MemoryPool pool(kMemPoolAlloc, false, "mempoolalloc", 12, 4096, 16);
    // 4096 / 12 gives 341, so the loop draws 1023 blocks and fills three bubbles to the last one.
    const uint32_t perBubble = pool.GetBlocksPerBubble();
    std::vector<void*> blocks;
    for (uint32_t i = 0; i < 3 * perBubble; ++i)
        blocks.push_back(pool.Allocate());
    // Every second block goes back, 512 in all, and as many are drawn again; a count still at 3
    // shows that freed blocks are used before a new bubble is taken.
    for (size_t i = 0; i < blocks.size(); i += 2)
        pool.Deallocate(blocks[i]);
    for (size_t i = 0; i < blocks.size(); i += 2)
        blocks[i] = pool.Allocate();
    EXPECT_EQ(pool.GetBubbleCount(), 3u);
    const std::set<void*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), blocks.size());
    EXPECT_EQ(distinct.count(nullptr), 0u);
}

TEST(MemoryPoolTest, RefusalsLogAndReturnNull)
{
    LogCapture capture;
    MemoryPool pool(kMemPoolAlloc, false, "mempoolalloc", 80, 0x8000, 16);
    EXPECT_EQ(pool.Allocate(81), nullptr);
    EXPECT_TRUE(capture.Contains("requested larger amount than block size! requested: 81, blocksize: 80"));
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_NE(pool.Allocate(80), nullptr);
    EXPECT_NE(pool.Allocate(1), nullptr);

    // A block that does not fit a bubble: no bubble is taken, however often it is asked.
    MemoryPool oversized(kMemPoolAlloc, false, "mempoolalloc", 5000, 4096, 16);
    // Drops the first pool's message, so that the mode check at the end covers just the three
    // out-of-memory entries.
    capture.Clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(oversized.Allocate(), nullptr);
    EXPECT_EQ(capture.CountMessage("out of memory!"), 3u);
    EXPECT_EQ(oversized.GetBubbleCount(), 0u);
    for (const CapturedLogEntry& entry : capture.GetEntries())
        EXPECT_EQ(entry.mode, 1);
}

TEST(MemoryPoolTest, DeallocateAllFreesTheBubblesAndStartsOver)
{
    MemoryPool pool(kMemPoolAlloc, false, "mempoolalloc", 64, 4096, 16);
    // 64 blocks fit one bubble, so 100 requests need two.
    for (int i = 0; i < 100; ++i)
        pool.Allocate();
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
    pool.DeallocateAll();
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_NE(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
}

TEST(MemoryPoolTest, BubblesComeFromThePoolsLabelAndAllGoBack)
{
    TrackingAllocator tracker;
    const MemLabelId poolLabel = tracker.AddLabel();
    const MemLabelId otherLabel = tracker.AddLabel();
    {
        MemoryPool pool(poolLabel, false, "mempoolalloc", 64, 4096, 32);
        // 129 requests: two full bubbles of 64 and one block that forces a third.
        for (uint32_t i = 0; i < 2 * pool.GetBlocksPerBubble() + 1; ++i)
            ASSERT_NE(pool.Allocate(), nullptr);
        // Three bubbles and the list that holds them, all under the pool's label.
        EXPECT_EQ(pool.GetBubbleCount(), 3u);
        EXPECT_EQ(tracker.GetLiveBlockCount(poolLabel), 4);
        EXPECT_EQ(tracker.GetLiveBlockCount(otherLabel), 0);
        EXPECT_GE(tracker.GetLiveBytes(), 3u * 4096u);
        pool.DeallocateAll();
        // Zero live blocks means the storage of the bubble list went back too, not just the
        // bubbles.
        EXPECT_EQ(tracker.GetLiveBlockCount(), 0);
        ASSERT_NE(pool.Allocate(), nullptr);
        EXPECT_EQ(tracker.GetLiveBlockCount(poolLabel), 2);
    }
    EXPECT_EQ(tracker.GetLiveBlockCount(), 0);
    EXPECT_EQ(tracker.GetLiveBytes(), 0u);
}

TEST(MemoryPoolTest, ARefusedBubbleIsReportedAndThePoolStaysEmpty)
{
    RefusingAllocator refusing;
    const MemLabelId label = GetMemoryManager().AddCustomAllocator(&refusing);
    {
        // The scope ends the pool first, so that no pool still refers to the label when it is
        // removed.
        LogCapture capture;
        MemoryPool pool(label, false, "mempoolalloc", 64, 4096, 16);
        EXPECT_EQ(pool.Allocate(), nullptr);
        EXPECT_EQ(pool.Allocate(), nullptr);
        EXPECT_EQ(pool.GetBubbleCount(), 0u);
        EXPECT_EQ(capture.CountMessage("out of memory!"), 2u);
        pool.DeallocateAll();
        EXPECT_EQ(pool.GetBubbleCount(), 0u);
    }
    GetMemoryManager().RemoveCustomAllocator(label);
}

TEST(MemoryPoolTest, RegisteredPoolsAreListedUntilDestroyed)
{
    const dynamic_array<MemoryPool*>* pools = GetRegisteredMemoryPools();
    ASSERT_NE(pools, nullptr);
    EXPECT_EQ(pools->get_memory_label(), MemLabelId(kMemPoolAlloc));
    // The list is shared by the whole process and may already hold other pools, so sizes are
    // compared with this starting value.
    const size_t before = pools->size();
    auto contains = [pools](const MemoryPool* pool)
    { return std::find(pools->begin(), pools->end(), pool) != pools->end(); };
    {
        MemoryPool first(kMemPoolAlloc, false, "mempoolalloc", 72, 0x8000, 16);
        MemoryPool second(kMemPoolAlloc, false, "mempoolalloc", 80, 0x8000, 16);
        RegisterMemoryPool(&first);
        RegisterMemoryPool(&second);
        EXPECT_EQ(pools->size(), before + 2);
        EXPECT_TRUE(contains(&first));
        EXPECT_TRUE(contains(&second));
    }
    // Both destructors have run by now, and each took its own pool off the list.
    EXPECT_EQ(pools->size(), before);
}
} // namespace
