/*
 * Checks the allocator's layout, statistics, ownership, reallocation and guard modes, with a new
 * allocator in each test so that counts start at zero. Accesses that should fault run inside
 * EXPECT_EXIT, in a child process, so the test process survives them and can go on to free its
 * block. The layout tests use sizes and alignments that decide whether a block touches its guard
 * page.
 */
#include "Runtime/Allocator/DebugAllocator.h"
#include "Runtime/Allocator/MemoryFaultTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Works for powers of two only: 64 gives the mask 63, and the low six address bits must be clear.
bool IsAligned(const void* ptr, size_t align) { return (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0; }
} // namespace

TEST(DebugAllocator, ABlockThatIsAMultipleOfItsAlignmentEndsAtTheGuardPage)
{
    DebugAllocator allocator;
    EXPECT_STREQ(allocator.GetName(), "ALLOC_DEBUG");
    EXPECT_EQ(allocator.GetGuardMode(), DebugAllocator::kGuardInaccessible);
    char* ptr = static_cast<char*>(allocator.Allocate(96, 16));
    ASSERT_NE(ptr, nullptr);
    EXPECT_TRUE(IsAligned(ptr, 16));
    // 96 is six times 16, so aligning the start shifts nothing and the end falls on the guard
    // page's first byte.
    EXPECT_TRUE(IsAligned(ptr + 96, allocator.GetPageSize()));
    std::memset(ptr, 0x11, 96);
    EXPECT_EQ(allocator.GetAllocationSize(ptr), 96u);
    allocator.Deallocate(ptr);
}

TEST(DebugAllocator, HonoursAlignmentAndKeepsStatistics)
{
    DebugAllocator allocator;
    void* a = allocator.Allocate(100, 64);
    void* b = allocator.Allocate(5000, 4096);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(IsAligned(a, 64));
    EXPECT_TRUE(IsAligned(b, 4096));
    EXPECT_EQ(allocator.GetAllocationCount(), 2);
    EXPECT_EQ(allocator.GetUsedBytes(), 5100u);
    // With 4 KiB pages the mappings are 8192 and 16384 bytes, 24576 in total against the required
    // 21484.
    EXPECT_GE(allocator.GetReservedBytes(), 5100u + 4 * allocator.GetPageSize());
    EXPECT_EQ(allocator.GetReservedBytes(), allocator.GetUsedBytes() + allocator.GetBookkeepingBytes());
    allocator.Deallocate(a);
    allocator.Deallocate(b);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    // Reaches zero only if each free rebuilds the full mapping length from the block's header.
    EXPECT_EQ(allocator.GetReservedBytes(), 0u);
}

TEST(DebugAllocator, MappingsGoUpward)
{
    DebugAllocator allocator;
    void* first = allocator.Allocate(64, 16);
    void* second = allocator.Allocate(64, 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The second request asks for addresses beyond the first mapping, and a placement more than a
    // page below that is given back.
    EXPECT_GT(reinterpret_cast<uintptr_t>(second), reinterpret_cast<uintptr_t>(first));
    allocator.Deallocate(first);
    allocator.Deallocate(second);
}

TEST(DebugAllocator, OwnsItsBlocksOnly)
{
    DebugAllocator allocator;
    DebugAllocator other;
    int local = 0;
    void* mine = allocator.Allocate(32, 16);
    void* theirs = other.Allocate(32, 16);
    EXPECT_TRUE(allocator.Owns(mine));
    // Both allocators write the same header layout and magic, so the pointer set has to tell their
    // blocks apart.
    EXPECT_FALSE(allocator.Owns(theirs));
    EXPECT_FALSE(allocator.Owns(&local));
    EXPECT_FALSE(allocator.Owns(nullptr));
    EXPECT_EQ(allocator.GetAllocationSize(nullptr), 0u);
    allocator.Deallocate(mine);
    // Answered from the set alone: the header went away with the mapping.
    EXPECT_FALSE(allocator.Owns(mine));
    other.Deallocate(theirs);
}

TEST(DebugAllocator, ReallocateAlwaysMoves)
{
    DebugAllocator allocator;
    char* ptr = static_cast<char*>(allocator.Allocate(16, 16));
    // Fifteen characters and the terminator fill the 16 bytes exactly, so the grown copy can be
    // compared as a string.
    std::memcpy(ptr, "guarded content", 16);
    char* grown = static_cast<char*>(allocator.Reallocate(ptr, 3000, 16));
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, ptr);
    EXPECT_STREQ(grown, "guarded content");
    EXPECT_FALSE(allocator.Owns(ptr));
    char* shrunk = static_cast<char*>(allocator.Reallocate(grown, 8, 16));
    // Eight bytes hold no terminator, hence the comparison by length.
    EXPECT_EQ(std::memcmp(shrunk, "guarded ", 8), 0);
    EXPECT_EQ(allocator.GetAllocationCount(), 1);
    // Size zero frees the block, so the null here is not a failure and the count drops to 0.
    EXPECT_EQ(allocator.Reallocate(shrunk, 0, 16), nullptr);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
}

TEST(DebugAllocator, ImpossibleRequestsGiveNull)
{
    DebugAllocator allocator;
    // Refused by the overflow check, before a mapping is attempted.
    EXPECT_EQ(allocator.Allocate(SIZE_MAX - 100, 16), nullptr);
    // The distance fields are 16 bits wide.
    EXPECT_EQ(allocator.Allocate(16, size_t(1) << 20), nullptr);
}

TEST(DebugAllocatorDeathTest, WritingOneBytePastTheBlockFaults)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DebugAllocator allocator;
    char* ptr = static_cast<char*>(allocator.Allocate(96, 16));
    ASSERT_NE(ptr, nullptr);
    WriteByte(ptr, 95); // the last byte of the block is fine
    // Offset 96 is the first byte of the guard page, with no alignment gap in between.
    EXPECT_EXIT(WriteByte(ptr, 96), DiedOfAMemoryFault, "");
    allocator.Deallocate(ptr);
}

TEST(DebugAllocatorDeathTest, ReadOnlyGuardFaultsOnWriteButNotOnRead)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DebugAllocator allocator;
    allocator.SetGuardMode(DebugAllocator::kGuardReadOnly);
    char* ptr = static_cast<char*>(allocator.Allocate(96, 16));
    ASSERT_NE(ptr, nullptr);
    // The guard page has not been written since it was mapped, so it reads as zero.
    EXPECT_EQ(ReadByte(ptr, 96), 0);
    EXPECT_EXIT(WriteByte(ptr, 96), DiedOfAMemoryFault, "");
    allocator.Deallocate(ptr);
}

TEST(DebugAllocatorDeathTest, UseAfterFreeFaults)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DebugAllocator allocator;
    char* ptr = static_cast<char*>(allocator.Allocate(64, 16));
    ASSERT_NE(ptr, nullptr);
    allocator.Deallocate(ptr);
    // The fault comes from the unmapped range itself; the allocator is not called for this write.
    EXPECT_EXIT(WriteByte(ptr, 0), DiedOfAMemoryFault, "");
}

TEST(DebugAllocator, AccessibleGuardLetsTheOverrunThrough)
{
    DebugAllocator allocator;
    allocator.SetGuardMode(DebugAllocator::kGuardAccessible);
    char* ptr = static_cast<char*>(allocator.Allocate(96, 16));
    ASSERT_NE(ptr, nullptr);
    // Runs in the test process, not in a child, because the guard page is ordinary writable memory
    // in this mode.
    WriteByte(ptr, 96);
    EXPECT_EQ(ReadByte(ptr, 96), 1);
    allocator.Deallocate(ptr);
}
