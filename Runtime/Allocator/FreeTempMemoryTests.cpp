/*
 * Drives FreeTempMemory through custom allocators registered as labels, so the tests can see
 * whether a request reached its label. The fixture registers a counting allocator before each test
 * and removes it afterwards. One test walks sizes around the stack limit and checks the count
 * inside and after each scope; the other uses an allocator that refuses a large request.
 */
#include "Runtime/Allocator/FreeTempMemory.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/VorunDefaultAllocator.h"
#include "Runtime/TestSupport/RefusingAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
class FreeTempMemoryTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!GetMemoryManager().IsInitialized() || GetMemoryManager().IsDebugAllocatorMode())
            GTEST_SKIP() << "needs the default allocator set (started runtime, no -debugallocator)";
        m_Label = GetMemoryManager().AddCustomAllocator(&m_Counted);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp skipped, and then no label was registered and
        // the identifier is still 0.
        if (m_Label.identifier != 0)
            GetMemoryManager().RemoveCustomAllocator(m_Label);
    }

    VorunDefaultAllocator<LowLevelAllocator> m_Counted{"ALLOC_TEMP_COUNTED"};
    MemLabelId m_Label{0};
};

TEST_F(FreeTempMemoryTest, SmallRequestsStayOnTheStackAndLargeOnesAreFreedAtTheEndOfTheScope)
{
    struct Case
    {
        // The constructor compares against 2000 - 15 = 1985, so 1984 is the last size on the stack
        // and 1985 the first from the label.
        size_t size;
        bool onStack;
    };
    // Size plus 15 below 2000 bytes stays in the object.
    const Case cases[] = {{0, true}, {1, true}, {1984, true}, {1985, false}, {2000, false}, {1 << 20, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        {
            FreeTempMemory memory(c.size, m_Label);
            ASSERT_NE(memory.Get(), nullptr);
            EXPECT_EQ(memory.IsOnStack(), c.onStack);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(memory.Get()) % FreeTempMemory::kAlignment, 0u);
            EXPECT_EQ(m_Counted.GetAllocationCount(), c.onStack ? 0 : 1);
            std::memset(memory.Get(), 0x5A, c.size);
        }
        // The inner scope has ended, so the destructor must already have returned the block.
        EXPECT_EQ(m_Counted.GetAllocationCount(), 0);
    }
}

TEST_F(FreeTempMemoryTest, ALargeRequestThatCannotBeHadIsNullWhenTheCallerAsksForThat)
{
    RefusingAllocator refusing;
    const MemLabelId label = GetMemoryManager().AddCustomAllocator(&refusing);
    {
        FreeTempMemory small(64, label, kAllocateOptionReturnNullIfOutOfMemory);
        EXPECT_TRUE(small.IsOnStack());
        FreeTempMemory large(4096, label, kAllocateOptionReturnNullIfOutOfMemory);
        // The null block also takes the destructor through its null check, with nothing to free.
        EXPECT_EQ(large.Get(), nullptr);
    }
    GetMemoryManager().RemoveCustomAllocator(label);
}
} // namespace
