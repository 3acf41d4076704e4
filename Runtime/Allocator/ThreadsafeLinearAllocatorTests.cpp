/*
 * Drives ThreadsafeLinearAllocator through its public calls and reads the header word in front of
 * returned pointers to see which block, frame and state an allocation carries. Each test builds
 * its own allocator, so block indexes and frame counts from one test do not reach another. Bad
 * frees and leaks show up as log messages, which CountLogged counts while a given action runs.
 * Most tests end by freeing everything and expecting zero used bytes, which ties each allocation
 * to a matching free.
 */
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A 1024-byte request takes 1055 bytes of span, so three use 3165 of these 4096 bytes and a fourth
// would need 4220. The tests that fill blocks depend on this ratio.
constexpr int32_t kBlockSize = 4096;

// These texts must match what the allocator logs. An expected count of 0 would also hold for a
// misspelt text, so each one is expected at least once somewhere below.
const char kOldAllocationWarning[] =
    "Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak";
const char kRemainingAllocationsWarning[] =
    "Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance";
const char kInvalidPointerMessage[] = "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!";

// How often `message` is logged while `action` runs.
template <typename Action> size_t CountLogged(const char* message, Action action)
{
    // The capture has to be alive before the action starts and until the count is read.
    LogCapture capture;
    action();
    return capture.CountMessage(message);
}

// Reads the word as the tests take it apart: bits 0-7 block index, bit 8 overflow flag, bits 9-31
// distance, bits 32-59 magic, bits 60-63 frame index. The pointer needs at least 8 readable bytes
// in front of it.
uint64_t HeaderWordOf(const void* ptr)
{
    uint64_t word;
    // Copying the bytes works for any address and breaks no aliasing rule, unlike a cast to
    // uint64_t*.
    std::memcpy(&word, static_cast<const char*>(ptr) - 8, sizeof(word));
    return word;
}

TEST(ThreadsafeLinearAllocator, AllocationsCarryTheTaggedHeader)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 4, "TEST_LINEAR");
    // One block is expected right after construction, before any allocation.
    EXPECT_EQ(allocator.GetBlockCount(), 1);
    EXPECT_EQ(allocator.GetReservedBytes(), static_cast<uint64_t>(kBlockSize));

    for (size_t align : {size_t(1), size_t(16), size_t(64), size_t(256)})
    {
        SCOPED_TRACE(align);
        char* ptr = static_cast<char*>(allocator.Allocate(40, align));
        ASSERT_NE(ptr, nullptr);
        // Alignments below 16 are raised to 16, so a request for 1 still gets a 16-byte boundary.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % std::max<size_t>(align, 16), 0u);
        EXPECT_EQ(allocator.GetAllocationSize(ptr), 40u);
        EXPECT_TRUE(allocator.Owns(ptr));
        const uint64_t word = HeaderWordOf(ptr);
        // The 28-bit mask cuts off the frame index, which sits in the four bits above the magic.
        EXPECT_EQ((word >> 32) & 0xFFFFFFF, ThreadsafeLinearAllocator::kHeaderMagic);
        EXPECT_EQ(word & 0xFF, 0u) << "block index";
        EXPECT_EQ(word & 0x100, 0u) << "overflow flag";
        EXPECT_EQ(word >> 60, 0u) << "frame index";
        // Distance from the start of the span to the returned pointer: the 16-byte header plus the
        // padding for alignment. With align 64 the padding is at most 63, so the value lies
        // between 16 and 79.
        const uint64_t distance = (word >> 9) & 0x7FFFFF;
        EXPECT_GE(distance, 16u);
        EXPECT_LT(distance, 16u + std::max<size_t>(align, 16));
        allocator.Deallocate(ptr);
        // The block's memory stays with the allocator after the free, so the header can still be
        // read. The changed magic is what tells a second free from a first one.
        EXPECT_EQ((HeaderWordOf(ptr) >> 32) & 0xFFFFFFF, ThreadsafeLinearAllocator::kFreedMagic);
    }
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
}

TEST(ThreadsafeLinearAllocator, FullBlocksAreReplacedAndEmptyOnesReused)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 2, "TEST_LINEAR");
    // 1024 + 16 + 15 bytes of span each: three per block.
    auto fillBlock = [&allocator]
    {
        std::vector<void*> blocks;
        for (int i = 0; i < 3; ++i)
            blocks.push_back(allocator.Allocate(1024, 16));
        return blocks;
    };
    std::vector<void*> first = fillBlock();
    EXPECT_EQ(allocator.GetBlockCount(), 1);
    // Used bytes count whole spans, header and padding included, so three allocations come to more
    // than their 3072 requested bytes.
    EXPECT_GT(allocator.GetUsedBytes(), 3u * 1024);

    std::vector<void*> second = fillBlock();
    EXPECT_EQ(allocator.GetBlockCount(), 2);
    // The fourth request no longer fits block 0, so the second batch starts in block 1.
    EXPECT_EQ(HeaderWordOf(second[0]) & 0xFF, 1u);

    // The first block empties and is taken again once the second is full; no third block.
    for (void* ptr : first)
        allocator.Deallocate(ptr);
    void* reused = allocator.Allocate(1024, 16);
    EXPECT_EQ(allocator.GetBlockCount(), 2);
    // An emptied block is filled from its start again, so the same request gets the same address
    // as the first one did.
    EXPECT_EQ(reused, first[0]);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 0);

    allocator.Deallocate(reused);
    for (void* ptr : second)
        allocator.Deallocate(ptr);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
}

TEST(ThreadsafeLinearAllocator, SpansThatFitNoBlockOverflowAndComeBack)
{
    // With a limit of one block, a request that does not fit has nowhere to go but the overflow
    // path.
    ThreadsafeLinearAllocator allocator(kBlockSize, 1, "TEST_LINEAR");
    // Too large for any block.
    char* large = static_cast<char*>(allocator.Allocate(kBlockSize, 16));
    ASSERT_NE(large, nullptr);
    // Touches every requested byte, so an overflow block that is too short would be written past
    // its end. The span is 4096 + 16 + 15 = 4127 bytes, more than a block holds.
    std::memset(large, 0x21, kBlockSize);
    EXPECT_NE(HeaderWordOf(large) & 0x100, 0u);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 1);
    EXPECT_TRUE(allocator.Owns(large));
    allocator.Deallocate(large);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 0);

    // The only block is full: further spans overflow until it empties, then it is current again.
    std::vector<void*> inBlock;
    for (int i = 0; i < 3; ++i)
        inBlock.push_back(allocator.Allocate(1024, 16));
    // A fourth span does not fit and the block still has live allocations, so it can be neither
    // extended nor reused.
    void* overflowed = allocator.Allocate(1024, 16);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 1);
    EXPECT_EQ(allocator.GetBlockCount(), 1);
    for (void* ptr : inBlock)
        allocator.Deallocate(ptr);
    void* again = allocator.Allocate(1024, 16);
    EXPECT_EQ(again, inBlock[0]);
    // Still 1 because the earlier overflow allocation is alive; a second overflow would have made
    // it 2.
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 1);
    allocator.Deallocate(again);
    allocator.Deallocate(overflowed);
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 0);
}

TEST(ThreadsafeLinearAllocator, ForeignAndTwiceFreedPointersAreReportedAndIgnored)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 2, "TEST_LINEAR");
    // Stays allocated so that the block does not empty and get reused while the other pointer is
    // freed twice.
    void* live = allocator.Allocate(64, 16);
    void* freed = allocator.Allocate(64, 16);
    allocator.Deallocate(freed);
    const uint64_t usedBefore = allocator.GetUsedBytes();

    // The pointer passed below is 16 bytes in, so the header word read in front of it lies inside
    // the array. Those bytes are zero and do not carry the header magic.
    alignas(16) char foreign[64] = {};
    EXPECT_EQ(CountLogged(kInvalidPointerMessage,
                          [&]
                          {
                              allocator.Deallocate(foreign + 16);
                              allocator.Deallocate(freed);
                          }),
              2u);
    // Neither rejected free may touch the counters; otherwise the block could count as empty while
    // the live allocation is still in it.
    EXPECT_EQ(allocator.GetUsedBytes(), usedBefore);
    EXPECT_EQ(allocator.GetAllocationSize(foreign + 16), 0u);
    EXPECT_FALSE(allocator.Owns(foreign));
    allocator.Deallocate(nullptr);

    // The live block is unaffected and its block recycles normally.
    allocator.Deallocate(live);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
}

TEST(ThreadsafeLinearAllocator, AllocationsOlderThanFourFramesAreReportedOnce)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 2, "TEST_LINEAR");
    void* old = allocator.Allocate(32, 16);
    // Short-lived allocations in between are not reported.
    EXPECT_EQ(CountLogged(kOldAllocationWarning,
                          [&]
                          {
                              // Each round frees its own allocation before the frame advances, and
                              // the old one is not yet four frames old, so three rounds stay
                              // silent.
                              for (int frame = 1; frame <= 3; ++frame)
                              {
                                  allocator.Deallocate(allocator.Allocate(32, 16));
                                  allocator.FrameMaintenance(false);
                              }
                          }),
              0u);
    // There are four per-frame counters, so the fourth advance comes back to the slot in which the
    // old allocation was counted.
    EXPECT_EQ(CountLogged(kOldAllocationWarning, [&] { allocator.FrameMaintenance(false); }), 1u);
    EXPECT_EQ(CountLogged(kOldAllocationWarning,
                          [&]
                          {
                              // Eight more frames pass that slot twice, at frames 8 and 12, and
                              // the same allocation must not be reported again.
                              for (int frame = 0; frame < 8; ++frame)
                                  allocator.FrameMaintenance(false);
                          }),
              0u);

    // Frees after the check still reach the block.
    EXPECT_EQ(HeaderWordOf(old) >> 60, 0u);
    // The header keeps the frame modulo 4: 4 + 8 = 12 advances give 0.
    void* fresh = allocator.Allocate(32, 16);
    EXPECT_EQ(HeaderWordOf(fresh) >> 60, 0u) << "twelve frames later the index is 0 again";
    allocator.Deallocate(old);
    allocator.Deallocate(fresh);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
}

TEST(ThreadsafeLinearAllocator, CleanupReportsRemainingAllocationsOnce)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 4, "TEST_LINEAR");
    std::vector<void*> blocks;
    for (int i = 0; i < 6; ++i)
        blocks.push_back(allocator.Allocate(1024, 16));
    ASSERT_EQ(allocator.GetBlockCount(), 2);
    // Six live allocations in two blocks give one message, not one for each allocation or block.
    EXPECT_EQ(CountLogged(kRemainingAllocationsWarning, [&] { allocator.FrameMaintenance(true); }), 1u);
    for (void* ptr : blocks)
        allocator.Deallocate(ptr);
    EXPECT_EQ(CountLogged(kRemainingAllocationsWarning, [&] { allocator.FrameMaintenance(true); }), 0u);
}

TEST(ThreadsafeLinearAllocator, ReallocateKeepsTheBlockWhileItIsLargeEnough)
{
    ThreadsafeLinearAllocator allocator(kBlockSize, 2, "TEST_LINEAR");
    char* ptr = static_cast<char*>(allocator.Allocate(100, 16));
    std::memset(ptr, 0x33, 100);
    // Shrinking from 100 to 60 bytes needs no new span, so the pointer stays the same.
    EXPECT_EQ(allocator.Reallocate(ptr, 60, 16), ptr);
    char* grown = static_cast<char*>(allocator.Reallocate(ptr, 300, 16));
    EXPECT_NE(grown, ptr);
    EXPECT_EQ(allocator.GetAllocationSize(grown), 300u);
    // Index 99 is the last byte of the old 100, so a copy that stops early is noticed.
    EXPECT_EQ(grown[99], 0x33);
    // The size is unchanged here; only the stricter alignment can force a move.
    char* realigned = static_cast<char*>(allocator.Reallocate(grown, 300, 1024));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(realigned) % 1024, 0u);
    EXPECT_EQ(realigned[99], 0x33);
    void* fresh = allocator.Reallocate(nullptr, 16, 16);
    EXPECT_TRUE(allocator.Owns(fresh));
    allocator.Deallocate(fresh);
    allocator.Deallocate(realigned);
    // Also shows that the spans left behind by the two growing steps were released by Reallocate.
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
}

// Threads allocate, check and free concurrently, some blocks freed by another thread; at the end
// every block is empty and the allocation totals match.
TEST(ThreadsafeLinearAllocatorThreads, ConcurrentUseBalancesOut)
{
    constexpr int kThreads = 4;
    // Not a multiple of 16: 20005 = 1250 * 16 + 5, so each thread ends with five live blocks to
    // hand over.
    constexpr int kAllocationsPerThread = 20005;
    ThreadsafeLinearAllocator allocator(16 * 1024, 8, "TEST_LINEAR");
    std::mutex handOverMutex;
    std::vector<void*> handedOver;
    // Sized before the threads start; each thread writes only its own element, so no lock is
    // needed.
    std::vector<int> corrupted(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::vector<unsigned char*> live;
                for (int i = 0; i < kAllocationsPerThread; ++i)
                {
                    // Sizes run from 16 to 515, with a different sequence for each thread.
                    const size_t size = 16 + static_cast<size_t>((i * 53 + t * 7) % 500);
                    auto* ptr = static_cast<unsigned char*>(allocator.Allocate(size, 16));
                    // A fill value of its own for each thread makes overlapping spans visible when
                    // the bytes are checked.
                    std::memset(ptr, t + 1, size);
                    live.push_back(ptr);
                    if (live.size() == 16)
                    {
                        for (unsigned char* block : live)
                        {
                            const size_t blockSize = allocator.GetAllocationSize(block);
                            // Overlap with a neighbouring span would show at the first or last
                            // byte, so only these two are compared.
                            if (block[0] != t + 1 || block[blockSize - 1] != t + 1)
                                ++corrupted[t];
                            allocator.Deallocate(block);
                        }
                        live.clear();
                    }
                }
                // The leftovers are freed by the main thread after the join, which covers frees
                // from a thread that did not allocate.
                std::lock_guard<std::mutex> lock(handOverMutex);
                handedOver.insert(handedOver.end(), live.begin(), live.end());
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(corrupted[t], 0) << "thread " << t;
    for (void* ptr : handedOver)
        allocator.Deallocate(ptr);
    EXPECT_EQ(allocator.GetUsedBytes(), 0u);
    // The count drops again on free, so 0 means that no overflow allocation is left, not that none
    // was made.
    EXPECT_EQ(allocator.GetOverflowAllocationCount(), 0);
    EXPECT_LE(allocator.GetBlockCount(), 8);
    // No allocation is still counted as alive in any frame.
    EXPECT_EQ(CountLogged(kOldAllocationWarning,
                          [&]
                          {
                              // Four advances visit each of the four per-frame counters once.
                              for (int frame = 0; frame < 4; ++frame)
                                  allocator.FrameMaintenance(false);
                          }),
              0u);
}
} // namespace
