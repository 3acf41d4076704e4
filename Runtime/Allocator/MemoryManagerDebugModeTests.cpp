// Run with the switch "debugallocator" on the command line (once without a value, once with 0):
// the runtime's start-up then puts the guard-page allocator behind every label.
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/DebugAllocator.h"
#include "Runtime/Allocator/MemoryFaultTestHelpers.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Works out the guard mode the running process should have from the first character of the
// switch's value alone. "0" gives the accessible mode and "1" the read-only one; a switch without
// a value has the terminator there, matches neither digit and gives the inaccessible mode.
int ExpectedGuardMode()
{
    const EngineString value = GetCommandLineArgumentValue("debugallocator");
    if (value.c_str()[0] == '0')
        return DebugAllocator::kGuardAccessible;
    if (value.c_str()[0] == '1')
        return DebugAllocator::kGuardReadOnly;
    return DebugAllocator::kGuardInaccessible;
}

// The cast is unchecked. It holds only in debug-allocator mode, where the guard-page allocator is
// registered at index 0, so call it only from tests of the fixture below.
DebugAllocator* TheDebugAllocator() { return static_cast<DebugAllocator*>(GetMemoryManager().GetAllocator(0)); }

class DebugAllocatorModeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no body casts a default allocator
        // to DebugAllocator.
        if (!HasCommandLineArgument("debugallocator"))
            GTEST_SKIP() << "run with -debugallocator";
    }
};
} // namespace

TEST_F(DebugAllocatorModeTest, TheSwitchPutsTheDebugAllocatorBehindEveryLabel)
{
    MemoryManager& manager = GetMemoryManager();
    ASSERT_TRUE(manager.IsInitialized());
    EXPECT_TRUE(manager.IsDebugAllocatorMode());
    // The thread temp allocator is still registered here, but no label points at it, not even
    // TempAlloc.
    ASSERT_EQ(manager.GetAllocatorCount(), 2);
    EXPECT_STREQ(manager.GetAllocator(0)->GetName(), "ALLOC_DEBUG");
    EXPECT_STREQ(manager.GetAllocator(1)->GetName(), "ALLOC_TEMP_THREAD");
    for (int label = 0; label < kMemLabelCount; ++label)
        ASSERT_STREQ(manager.GetAllocatorForLabel(label)->GetName(), "ALLOC_DEBUG") << label;
    EXPECT_EQ(TheDebugAllocator()->GetGuardMode(), ExpectedGuardMode());
    // No thread gets a temp stack in this mode.
    EXPECT_FALSE(manager.GetThreadTempAllocator()->IsActive());
}

TEST_F(DebugAllocatorModeTest, EveryKindOfRequestIsServedByIt)
{
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* debug = manager.GetAllocator(0);
    for (int label : {kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemTempOverflow, kMemNewDelete, kMemBaseObject,
                      kMemTexture, kMemBootstrap, kMemString})
    {
        char* ptr = static_cast<char*>(AllocateWithLabel(50, 16, label, kAllocateOptionNone, "", 0));
        ASSERT_NE(ptr, nullptr);
        EXPECT_TRUE(debug->Owns(ptr)) << label;
        std::memcpy(ptr, "debug", 6);
        ptr = static_cast<char*>(ReallocateWithLabel(ptr, 5000, 16, label, kAllocateOptionNone, "", 0));
        ASSERT_NE(ptr, nullptr);
        EXPECT_TRUE(debug->Owns(ptr)) << label;
        // The six bytes written include the terminator, so this also shows that the move to 5000
        // bytes kept the text.
        EXPECT_STREQ(ptr, "debug");
        FreeWithLabel(ptr, label);
        EXPECT_FALSE(debug->Owns(ptr));
    }
    // Plain new is routed to the memory manager as well, so its block has the same owner.
    int* object = new int(9);
    EXPECT_EQ(manager.FindOwningAllocator(object), debug);
    delete object;
}

TEST_F(DebugAllocatorModeTest, ABlockEndsAtItsGuardPage)
{
    char* ptr = static_cast<char*>(AllocateWithLabel(96, 16, kMemDefault, kAllocateOptionNone, "", 0));
    ASSERT_NE(ptr, nullptr);
    // 96 is a multiple of 16, so the block can end on the page boundary and still start aligned:
    // with 4096-byte pages it starts at offset 4000.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr + 96) % TheDebugAllocator()->GetPageSize(), 0u);
    if (ExpectedGuardMode() == DebugAllocator::kGuardAccessible)
        WriteByte(ptr, 96); // mode 0 leaves the guard page usable
    FreeWithLabel(ptr, kMemDefault);
}

TEST_F(DebugAllocatorModeTest, WritingPastABlockFaults)
{
    if (ExpectedGuardMode() == DebugAllocator::kGuardAccessible)
        GTEST_SKIP() << "the guard page is accessible in mode 0";
    // In this style the child process runs the test again from its start, so it writes to a block
    // of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char* ptr = static_cast<char*>(AllocateWithLabel(96, 16, kMemDefault, kAllocateOptionNone, "", 0));
    ASSERT_NE(ptr, nullptr);
    // The last byte inside the block must stay writable, which ties the fault below to crossing
    // the end.
    WriteByte(ptr, 95);
    // Only the child dies; the parent's block is untouched and still has to be freed.
    EXPECT_EXIT(WriteByte(ptr, 96), DiedOfAMemoryFault, "");
    FreeWithLabel(ptr, kMemDefault);
}

TEST_F(DebugAllocatorModeTest, UsingAFreedBlockFaults)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char* ptr = static_cast<char*>(AllocateWithLabel(64, 16, kMemString, kAllocateOptionNone, "", 0));
    ASSERT_NE(ptr, nullptr);
    FreeWithLabel(ptr, kMemString);
    EXPECT_EXIT(WriteByte(ptr, 0), DiedOfAMemoryFault, "");
}
