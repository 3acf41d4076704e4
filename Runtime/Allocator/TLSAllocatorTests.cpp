/*
 * Runs a separate TLSAllocator over 16 KiB stacks. The tests cover a thread without a stack, a
 * thread served by the stack it attached, the error logged for a second instance, and 129 threads
 * against a table of 128 entries. A stack made by NewThreadStack goes to AttachThread, and
 * DetachThread on the same thread destroys it, so the tests never delete one themselves.
 */
#include "Runtime/Allocator/TLSAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr size_t kStackSize = 16 * 1024;

StackAllocator* NewThreadStack()
{
    // The label has to be kMemManager, because DetachThread deletes the stack under that label.
    return VORUN_NEW(StackAllocator, kMemManager)(kStackSize, kMemTempOverflow, "ALLOC_TEMP_THREAD");
}

class TLSAllocatorTest : public ::testing::Test
{
  protected:
    // The started runtime has its own instance, so making ours is reported; silence that here.
    LogCapture m_SilenceSecondInstanceError;
    // Must stay declared after the capture: members are built in order, and this constructor logs
    // the error to be silenced.
    TLSAllocator<StackAllocator> m_Allocator{"TEST_TLS"};
};

TEST_F(TLSAllocatorTest, AThreadWithoutAStackGetsNothing)
{
    EXPECT_FALSE(m_Allocator.IsActive());
    EXPECT_EQ(m_Allocator.Allocate(64, 16), nullptr);
    alignas(16) char local[32];
    EXPECT_EQ(m_Allocator.Reallocate(local, 64, 16), nullptr);
    EXPECT_FALSE(m_Allocator.DeallocateIfOwned(local));
    EXPECT_FALSE(m_Allocator.Owns(local));
    EXPECT_EQ(m_Allocator.GetAllocationSize(local), 0u);
    // These three return nothing; the check is that they come back without a stack to work on.
    m_Allocator.Deallocate(local);
    m_Allocator.FrameMaintenance(false);
    m_Allocator.DetachThread();
    EXPECT_EQ(m_Allocator.GetReservedBytes(), 0u);
}

TEST_F(TLSAllocatorTest, AnAttachedThreadIsServedByItsOwnStack)
{
    StackAllocator* stack = NewThreadStack();
    m_Allocator.AttachThread(stack);
    EXPECT_TRUE(m_Allocator.IsActive());
    EXPECT_EQ(m_Allocator.GetCurrentStack(), stack);

    char* ptr = static_cast<char*>(m_Allocator.Allocate(100, 16));
    ASSERT_NE(ptr, nullptr);
    EXPECT_TRUE(stack->Owns(ptr));
    EXPECT_TRUE(m_Allocator.Owns(ptr));
    // The size reported is the 100 bytes asked for, not 112 as rounded up to the alignment.
    EXPECT_EQ(m_Allocator.GetAllocationSize(ptr), 100u);
    EXPECT_EQ(m_Allocator.GetUsedBytes(), 100u);
    EXPECT_EQ(m_Allocator.GetBookkeepingBytes(), StackAllocator::kHeaderSize);
    EXPECT_EQ(m_Allocator.GetReservedBytes(), kStackSize);

    ptr = static_cast<char*>(m_Allocator.Reallocate(ptr, 200, 16));
    // 200 and not 300: after the move or growth the old 100 bytes no longer count.
    EXPECT_EQ(m_Allocator.GetUsedBytes(), 200u);
    EXPECT_TRUE(m_Allocator.DeallocateIfOwned(ptr));
    EXPECT_EQ(m_Allocator.GetUsedBytes(), 0u);

    // Deletes the stack, so the local pointer must not be used after this.
    m_Allocator.DetachThread();
    EXPECT_FALSE(m_Allocator.IsActive());
    EXPECT_EQ(m_Allocator.GetReservedBytes(), 0u);
}

TEST_F(TLSAllocatorTest, ASecondInstanceIsReported)
{
    LogCapture capture;
    {
        // The fixture's allocator already raised the instance count, so this constructor logs
        // once.
        TLSAllocator<StackAllocator> second("TEST_TLS_SECOND");
    }
    EXPECT_EQ(capture.CountMessage("Only one instance of the TLS allocator is allowed because of TLS implementation"),
              1u);
}

// Every thread attaches its own stack; while all are attached the statistics cover them all.
TEST_F(TLSAllocatorTest, ThreadsUseTheirOwnStacksAndTheTableHolds128)
{
    constexpr int kThreads = TLSAllocator<StackAllocator>::kMaxThreadStacks + 1;
    constexpr int kBlocksPerThread = 8;
    // The main thread takes part too, hence 129 + 1 = 130 arrivals before a barrier opens.
    std::barrier allAllocated(kThreads + 1);
    std::barrier checked(kThreads + 1);
    // Each thread writes only its own element, and the main thread reads them after the joins, so
    // no lock is needed.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                StackAllocator* stack = NewThreadStack();
                m_Allocator.AttachThread(stack);
                std::vector<char*> blocks;
                for (int i = 0; i < kBlocksPerThread; ++i)
                {
                    char* ptr = static_cast<char*>(m_Allocator.Allocate(64, 16));
                    // Counted instead of asserted: a thread that returned early would never arrive
                    // at the barriers and the others would wait forever.
                    if (!ptr || !stack->Owns(ptr))
                        ++failures[t];
                    else
                        std::memset(ptr, t, 64);
                    blocks.push_back(ptr);
                }
                // Between the two barriers the threads hold their blocks and allocate nothing, so
                // the main thread reads steady totals.
                allAllocated.arrive_and_wait();
                checked.arrive_and_wait();
                for (char* ptr : blocks)
                {
                    // A changed last byte would mean that something else wrote into the block. The
                    // cast matters for t = 128, which memset stores as the byte 0x80.
                    if (ptr && ptr[63] != static_cast<char>(t))
                        ++failures[t];
                    // Blocks are freed oldest first, against stack order, and the stack must still
                    // end up empty.
                    m_Allocator.Deallocate(ptr);
                }
                if (!stack->IsEmpty())
                    ++failures[t];
                m_Allocator.DetachThread();
            });
    }
    allAllocated.arrive_and_wait();
    // The 129th thread has a stack but is not listed.
    const uint64_t listed = TLSAllocator<StackAllocator>::kMaxThreadStacks;
    // 128 * 16384 = 2097152 bytes reserved, and below 128 * 8 * 64 = 65536 bytes used.
    EXPECT_EQ(m_Allocator.GetReservedBytes(), listed * kStackSize);
    EXPECT_EQ(m_Allocator.GetUsedBytes(), listed * kBlocksPerThread * 64);
    // The main thread attached nothing, so it stays inactive while 129 others have stacks.
    EXPECT_FALSE(m_Allocator.IsActive());
    checked.arrive_and_wait();
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    EXPECT_EQ(m_Allocator.GetReservedBytes(), 0u);
    EXPECT_EQ(m_Allocator.GetUsedBytes(), 0u);
}
} // namespace
