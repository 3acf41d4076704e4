/*
 * Exercises the system-heap allocator through its pointer set: what it records, what it refuses
 * and how the record follows a block. Requests aligned to 8 or less and those above 8 take
 * different system calls, so the tests use both kinds. Blocks from two other allocators and
 * straight from the system heap serve as foreign pointers. The tracked block count shows whether a
 * record was lost or left behind.
 */
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include "Platform/System/PlatformSystemHeap.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/VorunDefaultAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
// Needs a power of two: for 64 the mask is 63, and the low six address bits must be zero.
bool IsAligned(const void* ptr, size_t align) { return (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0; }
} // namespace

TEST(IphoneNewLabelAllocator, ServesPlainAndAlignedRequests)
{
    IphoneNewLabelAllocator allocator;
    EXPECT_STREQ(allocator.GetName(), "IOS new_delete");
    void* plain = allocator.Allocate(24, 8);
    // Anything above 8 goes to the aligned system call, so 16 already takes that path.
    void* aligned16 = allocator.Allocate(24, 16);
    void* aligned256 = allocator.Allocate(24, 256);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(aligned16, nullptr);
    ASSERT_NE(aligned256, nullptr);
    EXPECT_TRUE(IsAligned(plain, 8));
    EXPECT_TRUE(IsAligned(aligned16, 16));
    EXPECT_TRUE(IsAligned(aligned256, 256));
    // At least, not exactly: the size comes from the system heap, which may round a request up.
    EXPECT_GE(allocator.GetAllocationSize(plain), 24u);
    EXPECT_GE(allocator.GetAllocationSize(aligned256), 24u);
    // No statistics are kept.
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetTrackedBlockCount(), 3u);
    allocator.Deallocate(plain);
    allocator.Deallocate(aligned16);
    allocator.Deallocate(aligned256);
    EXPECT_EQ(allocator.GetTrackedBlockCount(), 0u);
}

// The ownership test answers from its own record: a foreign pointer is never handed to the
// system heap's size query (which reads the memory in front of the pointer).
TEST(IphoneNewLabelAllocator, ForeignPointersAreNotOwned)
{
    IphoneNewLabelAllocator allocator;
    DynamicHeapAllocator<LowLevelAllocator> heap(0x10000, 0, true, "ALLOC_TEST_HEAP");
    VorunDefaultAllocator<LowLevelAllocator> defaultAllocator("ALLOC_TEST_DEFAULT");
    int local = 0;
    static char staticBuffer[64];
    void* poolBlock = heap.Allocate(48, 16);
    void* headerBlock = defaultAllocator.Allocate(48, 16);
    void* systemBlock = Platform::SystemMalloc(48);
    void* mine = allocator.Allocate(48, 16);

    EXPECT_FALSE(allocator.Owns(poolBlock));
    EXPECT_FALSE(allocator.Owns(headerBlock));
    EXPECT_FALSE(allocator.Owns(systemBlock));
    EXPECT_FALSE(allocator.Owns(&local));
    EXPECT_FALSE(allocator.Owns(staticBuffer + 16));
    // The set records start addresses only, so a pointer into the middle of an owned block does
    // not count as owned.
    EXPECT_FALSE(allocator.Owns(static_cast<char*>(mine) + 16));
    EXPECT_FALSE(allocator.Owns(nullptr));
    EXPECT_TRUE(allocator.Owns(mine));
    EXPECT_EQ(allocator.GetAllocationSize(poolBlock), 0u);
    // A refusal must leave the block untouched, since its real owner frees it at the end of the
    // test.
    EXPECT_FALSE(allocator.DeallocateIfOwned(poolBlock));
    EXPECT_FALSE(allocator.DeallocateIfOwned(&local));
    // A foreign pointer is not reallocated either.
    EXPECT_EQ(allocator.Reallocate(headerBlock, 100, 16), nullptr);
    EXPECT_TRUE(defaultAllocator.Owns(headerBlock));

    EXPECT_TRUE(allocator.DeallocateIfOwned(mine));
    EXPECT_FALSE(allocator.Owns(mine));
    heap.Deallocate(poolBlock);
    defaultAllocator.Deallocate(headerBlock);
    Platform::SystemFree(systemBlock);
}

TEST(IphoneNewLabelAllocator, ReallocateMovesTheRecordWithTheBlock)
{
    IphoneNewLabelAllocator allocator;
    // With 8 the system resizes the block, its record erased before the call and inserted after
    // it. With 64 a new aligned block is made, the contents copied and the old block freed.
    for (size_t align : {8, 64})
    {
        char* ptr = static_cast<char*>(allocator.Allocate(16, align));
        // Fifteen characters and the terminator fill all 16 bytes, so the string comparison below
        // also fails if the last byte is not carried over.
        std::memcpy(ptr, "0123456789abcde", 16);
        char* grown = static_cast<char*>(allocator.Reallocate(ptr, 1 << 20, align));
        ASSERT_NE(grown, nullptr);
        EXPECT_TRUE(IsAligned(grown, align));
        EXPECT_STREQ(grown, "0123456789abcde");
        EXPECT_TRUE(allocator.Owns(grown));
        // Exactly one record: a count of 2 would mean the old address stayed in the set.
        EXPECT_EQ(allocator.GetTrackedBlockCount(), 1u);
        // Null is the normal result for size 0, which frees the block; the count of 0 proves it
        // was not a failure.
        EXPECT_EQ(allocator.Reallocate(grown, 0, align), nullptr);
        EXPECT_EQ(allocator.GetTrackedBlockCount(), 0u);
    }
    // A null pointer turns the call into a plain Allocate.
    void* fresh = allocator.Reallocate(nullptr, 10, 8);
    EXPECT_TRUE(allocator.Owns(fresh));
    allocator.Deallocate(fresh);
}

TEST(IphoneNewLabelAllocator, ThreadsShareIt)
{
    IphoneNewLabelAllocator allocator;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                std::vector<void*> blocks;
                // 20000 is 312 batches of 64 and a rest of 32, which the loop after this one
                // frees.
                for (int i = 0; i < 20000; ++i)
                {
                    blocks.push_back(allocator.Allocate(32, 16));
                    if (blocks.size() == 64)
                    {
                        // A freed address may go to another thread at once. The allocator
                        // therefore erases its record before the system free; the other way round,
                        // it could erase the new owner's record, and that thread would count a
                        // failure here.
                        for (void* ptr : blocks)
                            if (!allocator.DeallocateIfOwned(ptr))
                                ++failures;
                        blocks.clear();
                    }
                }
                for (void* ptr : blocks)
                    allocator.Deallocate(ptr);
            });
    // The threads use the allocator and the counter by reference, so both are read only after the
    // joins.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(allocator.GetTrackedBlockCount(), 0u);
}
