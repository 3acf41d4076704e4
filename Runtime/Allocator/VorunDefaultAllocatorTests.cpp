/*
 * Checks VorunDefaultAllocator through its return values, its statistics and the header word in
 * front of each pointer. Most tests run on the real system heap, while one swaps in a memory
 * source that can refuse requests. The heap decides which addresses come back, so checks that
 * depend on the gap or on a block moving are conditional. Tests free what they allocate, because
 * the allocator's destructor does not release live blocks.
 */
#include "Runtime/Allocator/VorunDefaultAllocator.h"

#include "Platform/System/PlatformSystemHeap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace VorunDefaultAllocatorTests
{

namespace
{
// A system memory source that can be told to refuse.
struct FailingLowLevelAllocator
{
    // Static, so it applies to every allocator built on this type; a test that sets it has to
    // clear it again. Free ignores it, so blocks can be released at any time.
    static inline std::atomic<bool> refuse{false};
    static void* Malloc(size_t size) { return refuse ? nullptr : Platform::SystemMalloc(size); }
    static void* Realloc(void* ptr, size_t size) { return refuse ? nullptr : Platform::SystemRealloc(ptr, size); }
    static void Free(void* ptr) { Platform::SystemFree(ptr); }
};

using DefaultAllocator = VorunDefaultAllocator<LowLevelAllocator>;

// The mask works only for powers of two: for 64 it tests the low six bits.
bool IsAligned(const void* ptr, size_t align) { return (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0; }
} // namespace

TEST(VorunDefaultAllocator, HonoursAlignment)
{
    DefaultAllocator allocator("ALLOC_TEST");
    for (size_t align : {16, 32, 64, 256, 4096})
    {
        // The request to the system is 40 + align + 7 bytes. With align 64 that is 111, and the
        // pointer lies at most 71 bytes in, so the 40 bytes still fit.
        void* ptr = allocator.Allocate(40, align);
        ASSERT_NE(ptr, nullptr);
        EXPECT_TRUE(IsAligned(ptr, align)) << align;
        std::memset(ptr, 0x5C, 40);
        EXPECT_EQ(allocator.GetAllocationSize(ptr), 40u);
        allocator.Deallocate(ptr);
    }
}

TEST(VorunDefaultAllocator, HeaderWordAndAlignmentGap)
{
    DefaultAllocator allocator("ALLOC_TEST");
    void* ptr = allocator.Allocate(100, 64);
    ASSERT_NE(ptr, nullptr);
    const uint64_t header = VorunDefaultAllocatorDetail::HeaderWord(ptr);
    // The header holds 200 for an empty gap and 201 for a padded one; the shift drops the flag
    // either way.
    EXPECT_EQ(header >> 1, 100u);
    const size_t gap = VorunDefaultAllocatorDetail::GapLength(ptr);
    // Whether there is a gap depends on the system address. A raw block 56 bytes past a multiple
    // of 64 needs none; one 16 bytes past needs 40.
    if (header & 1)
    {
        // System blocks start on 8-byte boundaries, so a non-empty gap is a multiple of 8 and has
        // room for its own 4-byte length.
        ASSERT_GE(gap, 8u);
        EXPECT_EQ(*reinterpret_cast<const int32_t*>(static_cast<char*>(ptr) - 12), static_cast<int32_t>(gap));
        // The gap in front of the stored length is filled with 0xAA.
        const unsigned char* raw = static_cast<const unsigned char*>(VorunDefaultAllocatorDetail::RawBlock(ptr));
        // The last four gap bytes hold the length and are skipped: a gap of 40 is checked from 0
        // to 35.
        for (size_t i = 0; i + 4 < gap; ++i)
            EXPECT_EQ(raw[i], 0xAA) << i;
    }
    else
        EXPECT_EQ(gap, 0u);
    allocator.Deallocate(ptr);
}

TEST(VorunDefaultAllocator, StatisticsFollowAllocations)
{
    DefaultAllocator allocator("ALLOC_TEST");
    // Taken as a baseline because the ownership map may already count bytes of its own.
    const uint64_t bookkeepingBefore = allocator.GetBookkeepingBytes();
    void* a = allocator.Allocate(100, 16);
    void* b = allocator.Allocate(50, 16);
    EXPECT_EQ(allocator.GetAllocationCount(), 2);
    EXPECT_EQ(allocator.GetUsedBytes(), 150u);
    // The overhead is a flat 23 bytes per block, whatever the real gap, so this is 196 on every
    // system.
    EXPECT_EQ(allocator.GetReservedBytes(), 150u + 2 * 23);
    EXPECT_EQ(allocator.GetPeakBytes(), 150u);
    // 23 bytes per block plus the ownership map's nodes.
    EXPECT_GE(allocator.GetBookkeepingBytes(), bookkeepingBefore + 2 * 23);
    allocator.Deallocate(a);
    EXPECT_EQ(allocator.GetUsedBytes(), 50u);
    // The peak keeps its highest value when blocks are freed.
    EXPECT_EQ(allocator.GetPeakBytes(), 150u);
    allocator.Deallocate(b);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    EXPECT_EQ(allocator.GetReservedBytes(), 0u);
    // Equality requires the map to give back its nodes as well once the last block is gone.
    EXPECT_EQ(allocator.GetBookkeepingBytes(), bookkeepingBefore);
}

TEST(VorunDefaultAllocator, OwnsOnlyWhatItHandedOut)
{
    DefaultAllocator allocator("ALLOC_TEST");
    DefaultAllocator other("ALLOC_OTHER");
    int local = 0;
    void* system = Platform::SystemMalloc(64);
    void* mine = allocator.Allocate(64, 16);
    void* theirs = other.Allocate(64, 16);
    EXPECT_TRUE(allocator.Owns(mine));
    // Only the exact returned address is recorded, so a pointer into the middle of a block is not
    // owned.
    EXPECT_FALSE(allocator.Owns(static_cast<char*>(mine) + 16));
    EXPECT_FALSE(allocator.Owns(theirs));
    EXPECT_FALSE(allocator.Owns(system));
    // Owns looks only at the map, so it can be asked about stack memory that has no header in
    // front of it.
    EXPECT_FALSE(allocator.Owns(&local));
    EXPECT_FALSE(allocator.Owns(nullptr));
    // A refused free leaves the block untouched; its real owner frees it below.
    EXPECT_FALSE(allocator.DeallocateIfOwned(theirs));
    EXPECT_TRUE(allocator.DeallocateIfOwned(mine));
    EXPECT_FALSE(allocator.Owns(mine));
    other.Deallocate(theirs);
    Platform::SystemFree(system);
}

TEST(VorunDefaultAllocator, ReallocateKeepsTheDataAndTheRecord)
{
    DefaultAllocator allocator("ALLOC_TEST");
    char* ptr = static_cast<char*>(allocator.Allocate(32, 16));
    for (int i = 0; i < 32; ++i)
        ptr[i] = static_cast<char>(i);
    char* grown = static_cast<char*>(allocator.Reallocate(ptr, 100000, 64));
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(IsAligned(grown, 64));
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(grown[i], static_cast<char>(i));
    EXPECT_TRUE(allocator.Owns(grown));
    // The system may grow the block in place, and then the old and new addresses are the same.
    if (grown != ptr)
    {
        EXPECT_FALSE(allocator.Owns(ptr));
    }
    // The old 32 bytes are subtracted and the new 100000 added, so a resize does not count as a
    // second allocation.
    EXPECT_EQ(allocator.GetUsedBytes(), 100000u);
    EXPECT_EQ(allocator.GetAllocationSize(grown), 100000u);

    // Shrinking to a smaller alignment keeps the first bytes too.
    char* shrunk = static_cast<char*>(allocator.Reallocate(grown, 8, 16));
    ASSERT_NE(shrunk, nullptr);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(shrunk[i], static_cast<char>(i));
    EXPECT_EQ(allocator.GetUsedBytes(), 8u);
    EXPECT_EQ(allocator.GetAllocationCount(), 1);

    // Size 0 frees the block and returns null, so null is not a failure here.
    EXPECT_EQ(allocator.Reallocate(shrunk, 0, 16), nullptr);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    void* fresh = allocator.Reallocate(nullptr, 24, 16);
    EXPECT_TRUE(allocator.Owns(fresh));
    allocator.Deallocate(fresh);
}

TEST(VorunDefaultAllocator, ARefusedSystemRequestGivesNullAndKeepsTheOldBlock)
{
    VorunDefaultAllocator<FailingLowLevelAllocator> allocator("ALLOC_TEST");
    char* ptr = static_cast<char*>(allocator.Allocate(16, 16));
    ASSERT_NE(ptr, nullptr);
    // Fifteen characters and the terminator fill the 16 bytes exactly.
    std::memcpy(ptr, "fifteen chars!!", 16);
    FailingLowLevelAllocator::refuse = true;
    EXPECT_EQ(allocator.Allocate(16, 16), nullptr);
    // A failed system realloc leaves the old block as it was, and Reallocate returns before it
    // changes the map or the statistics.
    EXPECT_EQ(allocator.Reallocate(ptr, 4096, 16), nullptr);
    FailingLowLevelAllocator::refuse = false;
    EXPECT_TRUE(allocator.Owns(ptr));
    EXPECT_STREQ(ptr, "fifteen chars!!");
    EXPECT_EQ(allocator.GetAllocationCount(), 1);
    EXPECT_EQ(allocator.GetUsedBytes(), 16u);
    allocator.Deallocate(ptr);
}

TEST(VorunDefaultAllocator, ImpossibleSizesGiveNull)
{
    DefaultAllocator allocator("ALLOC_TEST");
    // The limit for align 16 is SIZE_MAX - 23. Without that check the sum would wrap round to 14
    // and a tiny block would be handed out.
    EXPECT_EQ(allocator.Allocate(SIZE_MAX - 8, 16), nullptr);
}

TEST(VorunDefaultAllocator, ThreadsAllocateAndFreeConcurrently)
{
    DefaultAllocator allocator("ALLOC_TEST");
    std::vector<std::thread> threads;
    // Threads add to this shared counter, and the result is checked once after the join.
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&allocator, &failures, t]
            {
                std::vector<void*> blocks;
                for (int round = 0; round < 2000; ++round)
                {
                    // Sizes run from 16 to 215, so the 16-byte fill below fits the smallest block.
                    void* ptr = allocator.Allocate(16 + (round % 200), 16);
                    if (!ptr || !allocator.Owns(ptr))
                        ++failures;
                    std::memset(ptr, t, 16);
                    blocks.push_back(ptr);
                    if (round % 3 == 0)
                    {
                        // The new pointer has to replace the old one at once, since the old
                        // address may already belong to another thread.
                        blocks.back() = allocator.Reallocate(blocks.back(), 300, 32);
                        if (!allocator.Owns(blocks.back()))
                            ++failures;
                    }
                    if (blocks.size() > 50)
                    {
                        // Frees the oldest block, so each thread holds up to 50 and mixes frees
                        // with the other threads' allocations.
                        allocator.Deallocate(blocks.front());
                        blocks.erase(blocks.begin());
                    }
                }
                for (void* ptr : blocks)
                    allocator.Deallocate(ptr);
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
}

} // namespace VorunDefaultAllocatorTests
