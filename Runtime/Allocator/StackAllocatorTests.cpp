#include "Runtime/Allocator/StackAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr size_t kStackSize = 4096;

class StackAllocatorTest : public ::testing::Test
{
  protected:
    StackAllocator m_Stack{kStackSize, kMemTempOverflow, "TEST_STACK"};
};

TEST_F(StackAllocatorTest, AllocationsBumpThroughTheBufferWithHeaders)
{
    EXPECT_EQ(m_Stack.GetReservedBytes(), kStackSize);
    struct Case
    {
        size_t size;
        size_t align;
    };
    const Case cases[] = {{1, 16}, {24, 16}, {100, 32}, {7, 64}, {300, 256}, {0, 16}};
    char* previousEnd = nullptr;
    size_t usedBytes = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.align);
        char* ptr = static_cast<char*>(m_Stack.Allocate(c.size, c.align));
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % c.align, 0u);
        EXPECT_EQ(m_Stack.GetAllocationSize(ptr), c.size);
        EXPECT_TRUE(m_Stack.Owns(ptr));
        // Each block follows the previous one, leaving room for its 16-byte header.
        if (previousEnd)
        {
            EXPECT_GE(ptr, previousEnd + StackAllocator::kHeaderSize);
            EXPECT_LT(ptr, previousEnd + StackAllocator::kHeaderSize + 2 * c.align);
        }
        std::memset(ptr, 0x42, c.size);
        previousEnd = ptr + c.size;
        usedBytes += c.size;
    }
    EXPECT_EQ(m_Stack.GetUsedBytes(), usedBytes);
    EXPECT_EQ(m_Stack.GetBookkeepingBytes(), std::size(cases) * StackAllocator::kHeaderSize);
    EXPECT_EQ(m_Stack.GetAllocationCount(), static_cast<int32_t>(std::size(cases)));
}

TEST_F(StackAllocatorTest, OutOfOrderFreesStayReservedUntilTheTopIsFreed)
{
    void* a = m_Stack.Allocate(64, 16);
    void* b = m_Stack.Allocate(64, 16);
    void* c = m_Stack.Allocate(64, 16);

    // b below the top: gone from the statistics, but its space is still taken.
    EXPECT_TRUE(m_Stack.DeallocateIfOwned(b));
    EXPECT_EQ(m_Stack.GetUsedBytes(), 128u);
    EXPECT_EQ(m_Stack.GetAllocationCount(), 2);
    void* d = m_Stack.Allocate(64, 16);
    EXPECT_GT(d, c);
    m_Stack.Deallocate(d);

    // Freeing the top pops c and the already freed b at once: the next block lands on b.
    m_Stack.Deallocate(c);
    EXPECT_EQ(m_Stack.Allocate(64, 16), b);
    EXPECT_EQ(m_Stack.GetUsedBytes(), 128u);

    // A second free of a freed block changes nothing.
    m_Stack.Deallocate(b);
    m_Stack.Deallocate(b);
    m_Stack.Deallocate(a);
    EXPECT_TRUE(m_Stack.IsEmpty());
    EXPECT_EQ(m_Stack.GetUsedBytes(), 0u);
    EXPECT_EQ(m_Stack.GetBookkeepingBytes(), 0u);
    EXPECT_EQ(m_Stack.GetAllocationCount(), 0);
    EXPECT_EQ(m_Stack.Allocate(64, 16), a);
}

// A freed block deep in the stack is popped once every live block above it is gone, however many
// blocks were pushed and popped above it in between.
TEST_F(StackAllocatorTest, AFreedBlockDeepDownIsPoppedWithTheLastLiveBlockAboveIt)
{
    void* a = m_Stack.Allocate(32, 16);
    void* b = m_Stack.Allocate(32, 16);
    void* c = m_Stack.Allocate(32, 16);
    m_Stack.Deallocate(a);
    for (int round = 0; round < 3; ++round)
    {
        void* d = m_Stack.Allocate(48, 16);
        void* e = m_Stack.Allocate(48, 64);
        m_Stack.Deallocate(e);
        m_Stack.Deallocate(d);
        EXPECT_EQ(m_Stack.Allocate(48, 16), d);
        m_Stack.Deallocate(d);
    }
    m_Stack.Deallocate(c);
    EXPECT_EQ(m_Stack.Allocate(32, 16), c);
    m_Stack.Deallocate(c);
    EXPECT_EQ(m_Stack.GetAllocationCount(), 1);
    EXPECT_FALSE(m_Stack.IsEmpty());
    m_Stack.Deallocate(b);
    EXPECT_TRUE(m_Stack.IsEmpty());
    EXPECT_EQ(m_Stack.GetUsedBytes(), 0u);
    EXPECT_EQ(m_Stack.Allocate(32, 16), a);
    m_Stack.Deallocate(a);
}

// Random frees in any order and mixed alignments against a model of the stack: every new block
// goes right after the highest block that is not yet popped (16-byte alignment), a freed block
// stays reserved until everything above it is gone, and the statistics follow the live blocks.
TEST_F(StackAllocatorTest, TheFreeSpaceAlwaysStartsAfterTheHighestUnpoppedBlock)
{
    struct ModelBlock
    {
        char* ptr;
        size_t size;
        bool freed;
    };
    std::vector<ModelBlock> model; // in allocation order; the back is the top
    uint32_t random = 12345;
    auto next = [&random] { return (random = random * 1664525u + 1013904223u) >> 8; };
    char* const first = static_cast<char*>(m_Stack.Allocate(16, 16));
    m_Stack.Deallocate(first);
    for (int step = 0; step < 4000; ++step)
    {
        const bool allocate = model.empty() || next() % 5 < 3;
        if (allocate)
        {
            const size_t size = next() % 97;
            const size_t align = size_t(16) << (next() % 3 == 0 ? next() % 4 : 0);
            char* ptr = static_cast<char*>(m_Stack.Allocate(size, align));
            if (!m_Stack.Owns(ptr) || ptr < first || ptr >= first + kStackSize)
            {
                // Past the buffer: served by the overflow label, not part of the model.
                m_Stack.Deallocate(ptr);
                continue;
            }
            if (align == 16)
            {
                char* expected = first;
                if (!model.empty())
                {
                    const uintptr_t end = reinterpret_cast<uintptr_t>(model.back().ptr + model.back().size);
                    expected = reinterpret_cast<char*>(((end + 15) & ~uintptr_t(15)) + StackAllocator::kHeaderSize);
                }
                ASSERT_EQ(ptr, expected) << "step " << step;
            }
            ASSERT_EQ(reinterpret_cast<uintptr_t>(ptr) % align, 0u);
            model.push_back({ptr, size, false});
        }
        else
        {
            ModelBlock& block = model[next() % model.size()];
            if (block.freed)
                continue;
            m_Stack.Deallocate(block.ptr);
            block.freed = true;
            while (!model.empty() && model.back().freed)
                model.pop_back();
        }
        size_t used = 0;
        int32_t count = 0;
        for (const ModelBlock& block : model)
        {
            used += block.freed ? 0 : block.size;
            count += block.freed ? 0 : 1;
        }
        ASSERT_EQ(m_Stack.GetUsedBytes(), used) << "step " << step;
        ASSERT_EQ(m_Stack.GetAllocationCount(), count);
        ASSERT_EQ(m_Stack.IsEmpty(), model.empty());
    }
    for (const ModelBlock& block : model)
        m_Stack.Deallocate(block.ptr);
    EXPECT_TRUE(m_Stack.IsEmpty());
    EXPECT_EQ(m_Stack.Allocate(16, 16), first);
}

TEST_F(StackAllocatorTest, RequestsThatDoNotFitGoToTheOverflowLabel)
{
    void* inBuffer = m_Stack.Allocate(kStackSize - 512, 16);
    ASSERT_NE(inBuffer, nullptr);
    const size_t overflowSizes[] = {kStackSize * 4, 1024};
    for (size_t size : overflowSizes)
    {
        SCOPED_TRACE(size);
        char* ptr = static_cast<char*>(m_Stack.Allocate(size, 16));
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % 16, 0u);
        std::memset(ptr, 0x17, size);
        EXPECT_TRUE(m_Stack.Owns(ptr));
        EXPECT_GE(m_Stack.GetAllocationSize(ptr), size);
        // The stack's own statistics only count its buffer.
        EXPECT_EQ(m_Stack.GetAllocationCount(), 1);

        char* grown = static_cast<char*>(m_Stack.Reallocate(ptr, size * 2, 16));
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(grown[size - 1], 0x17);
        EXPECT_TRUE(m_Stack.DeallocateIfOwned(grown));
    }
    m_Stack.Deallocate(inBuffer);
    EXPECT_TRUE(m_Stack.IsEmpty());
}

TEST_F(StackAllocatorTest, ReallocateResizesInPlaceOnlyWhenItCan)
{
    char* a = static_cast<char*>(m_Stack.Allocate(64, 16));
    std::memset(a, 1, 64);
    char* b = static_cast<char*>(m_Stack.Allocate(64, 16));
    std::memset(b, 2, 64);

    // The top block grows into the free space after it.
    EXPECT_EQ(m_Stack.Reallocate(b, 1024, 16), b);
    EXPECT_EQ(m_Stack.GetAllocationSize(b), 1024u);
    EXPECT_EQ(m_Stack.GetUsedBytes(), 64u + 1024u);
    // A block below the top shrinks in place ...
    EXPECT_EQ(m_Stack.Reallocate(a, 32, 16), a);
    EXPECT_EQ(m_Stack.GetAllocationSize(a), 32u);
    // ... but grows by moving above the top, with its data.
    char* moved = static_cast<char*>(m_Stack.Reallocate(a, 128, 16));
    EXPECT_GT(moved, b);
    EXPECT_EQ(moved[31], 1);
    EXPECT_EQ(m_Stack.GetAllocationCount(), 2);

    // A stricter alignment than the block has moves it too.
    char* realigned = static_cast<char*>(m_Stack.Reallocate(moved, 128, 512));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(realigned) % 512, 0u);
    EXPECT_EQ(realigned[0], 1);

    // Growing the top past the buffer moves it to the overflow label.
    char* overflowed = static_cast<char*>(m_Stack.Reallocate(realigned, kStackSize * 2, 16));
    EXPECT_EQ(overflowed[0], 1);
    EXPECT_EQ(m_Stack.GetAllocationCount(), 1);
    m_Stack.Deallocate(overflowed);
    m_Stack.Deallocate(b);
    EXPECT_TRUE(m_Stack.IsEmpty());
    void* fresh = m_Stack.Reallocate(nullptr, 16, 16);
    EXPECT_TRUE(m_Stack.Owns(fresh));
    m_Stack.Deallocate(fresh);
}

// The peak follows the used bytes up through allocations of every alignment and in-place growth,
// and stays when they shrink or are freed.
TEST_F(StackAllocatorTest, ThePeakIsTheMostBytesEverUsed)
{
    char* a = static_cast<char*>(m_Stack.Allocate(100, 16));
    char* b = static_cast<char*>(m_Stack.Allocate(200, 64));
    EXPECT_EQ(m_Stack.GetPeakBytes(), 300u);
    ASSERT_EQ(m_Stack.Reallocate(b, 500, 64), b);
    EXPECT_EQ(m_Stack.GetPeakBytes(), 600u);
    ASSERT_EQ(m_Stack.Reallocate(b, 50, 64), b);
    EXPECT_EQ(m_Stack.GetUsedBytes(), 150u);
    m_Stack.Deallocate(a);
    m_Stack.Deallocate(b);
    void* c = m_Stack.Allocate(400, 16);
    EXPECT_EQ(m_Stack.GetUsedBytes(), 400u);
    EXPECT_EQ(m_Stack.GetPeakBytes(), 600u);
    m_Stack.Deallocate(c);
    EXPECT_EQ(m_Stack.GetUsedBytes(), 0u);
    EXPECT_EQ(m_Stack.GetPeakBytes(), 600u);
}

// The whole buffer can be used: a block that fills it to its last byte, as allocated or as a top
// grown in place, and the stack carries on after it is freed. (The system heap's buffer is
// 16-aligned, so the first header sits at its start.)
TEST_F(StackAllocatorTest, BlocksUseTheBufferToItsEnd)
{
    constexpr size_t kWhole = kStackSize - StackAllocator::kHeaderSize;
    char* first = static_cast<char*>(m_Stack.Allocate(kWhole, 16));
    ASSERT_TRUE(m_Stack.Owns(first));
    first[kWhole - 1] = 1;
    EXPECT_EQ(m_Stack.GetUsedBytes(), kWhole);
    void* past = m_Stack.Allocate(0, 16);
    EXPECT_NE(past, first + kWhole);
    m_Stack.Deallocate(past);
    m_Stack.Deallocate(first);

    char* grown = static_cast<char*>(m_Stack.Allocate(64, 16));
    EXPECT_EQ(grown, first);
    ASSERT_EQ(m_Stack.Reallocate(grown, kWhole, 16), grown);
    grown[kWhole - 1] = 2;
    char* moved = static_cast<char*>(m_Stack.Reallocate(grown, kWhole + 1, 16));
    EXPECT_FALSE(m_Stack.Owns(moved) && moved >= first && moved < first + kWhole) << "past the buffer end";
    EXPECT_EQ(moved[kWhole - 1], 2);
    EXPECT_TRUE(m_Stack.IsEmpty());
    m_Stack.Deallocate(moved);
    EXPECT_EQ(m_Stack.Allocate(32, 16), first);
    m_Stack.Deallocate(first);
}

// A buffer too small for any block: every request goes to the overflow label and comes back.
TEST(StackAllocatorSmallBufferTest, EveryRequestOverflows)
{
    for (size_t bufferSize : {size_t(0), size_t(8), size_t(20)})
    {
        SCOPED_TRACE(bufferSize);
        StackAllocator stack(bufferSize, kMemTempOverflow, "TEST_SMALL_STACK");
        for (size_t align : {size_t(16), size_t(64)})
        {
            char* ptr = static_cast<char*>(stack.Allocate(4, align));
            ASSERT_NE(ptr, nullptr);
            std::memset(ptr, 3, 4);
            EXPECT_TRUE(stack.Owns(ptr));
            EXPECT_EQ(stack.GetAllocationCount(), 0);
            stack.Deallocate(ptr);
        }
        EXPECT_TRUE(stack.IsEmpty());
    }
}

TEST_F(StackAllocatorTest, OwnsTheBufferWhileBlocksAreLive)
{
    EXPECT_FALSE(m_Stack.Owns(nullptr));
    char* ptr = static_cast<char*>(m_Stack.Allocate(64, 16));
    EXPECT_TRUE(m_Stack.Owns(ptr + 8));
    alignas(16) char foreign[32];
    EXPECT_FALSE(m_Stack.Owns(foreign));
    m_Stack.Deallocate(ptr);
    EXPECT_FALSE(m_Stack.Owns(ptr));
}
} // namespace
