// The memory manager as the engine sees it: the test executable's main has started the runtime,
// so the process instance is initialised with the default allocator set. Behaviour before
// set-up is tested on private, never initialised instances and on blocks made by static
// initialisers of this file.
#include "Runtime/Allocator/MemoryManager.h"

#include "Platform/System/PlatformSystemHeap.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManagerStaticArena.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Allocator/VorunDefaultAllocator.h"
#include "Runtime/Primitives/Sanitizers.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/TestSupport/RefusingAllocator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if VORUN_ADDRESS_SANITIZER
// The tests ask the system for impossible amounts on purpose; the sanitizer's allocator answers
// null like the system's instead of stopping the process.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace MemoryManagerTests
{

namespace
{
// Made by a static initialiser, before runtime start-up.
void* const g_BlockMadeBeforeSetUp = AllocateWithLabel(48, 16, kMemDefault, kAllocateOptionNone, "", __LINE__);
// Taken during static initialisation, because the flag is already true by the time a test can read
// it. It follows the block above in declaration order, so the manager was still not set up when
// that block was made.
const bool g_ManagerWasInitialisedAtStaticInit = GetMemoryManager().IsInitialized();

constexpr size_t kImpossibleSize = size_t(1) << 46; // 64 TiB: passes the overflow guard, the system refuses it
const char kOutOfMemoryStart[] = "Could not allocate memory: System out of memory!\n";

// The mask needs a power-of-two alignment: for 16 it is 15, so the low four address bits must be
// zero.
bool IsAligned(const void* ptr, size_t align) { return (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0; }

// A label without an allocator gives "(none)", so a wrong table entry shows up as a failed string
// comparison instead of a call through null.
std::string AllocatorName(MemLabelId label)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocatorForLabel(label);
    return allocator ? allocator->GetName() : "(none)";
}

// Log entries that are out-of-memory reports.
size_t CountReports(const LogCapture& log)
{
    size_t count = 0;
    for (const CapturedLogEntry& entry : log.GetEntries())
        count += entry.message.rfind(kOutOfMemoryStart, 0) == 0 ? 1 : 0;
    return count;
}

// Runs its tests against the process instance, which they all share. Each test therefore gives
// back what it takes, and compares allocation counts with a value read beforehand instead of with
// zero.
class MemoryManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The tests expect allocator names, indices and counts of the default set, which hold
        // neither before start-up nor in debug-allocator mode.
        if (!GetMemoryManager().IsInitialized() || GetMemoryManager().IsDebugAllocatorMode())
            GTEST_SKIP() << "needs the default allocator set (started runtime, no -debugallocator)";
    }
    MemoryManager& Manager() { return GetMemoryManager(); }
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Sizes, alignment and the overflow guard

TEST_F(MemoryManagerTest, ZeroBytesAtAlignmentOneGiveASixteenByteAlignedBlock)
{
    void* ptr = AllocateWithLabel(0, 1, kMemDefault, kAllocateOptionNone, "", 0);
    ASSERT_NE(ptr, nullptr);
    EXPECT_TRUE(IsAligned(ptr, 16));
    // The size is asked of the owning allocator and not of the request: zero bytes still have to
    // give a block with at least one usable byte.
    EXPECT_GE(Manager().FindOwningAllocator(ptr)->GetAllocationSize(ptr), 1u);
    FreeWithLabel(ptr, kMemDefault);
}

TEST_F(MemoryManagerTest, SmallAlignmentsAreServedAtSixteenAndLargeOnesHonoured)
{
    for (size_t align : {1, 2, 4, 8, 16, 64, 4096})
    {
        void* ptr = AllocateWithLabel(24, align, kMemDefault, kAllocateOptionNone, "", 0);
        ASSERT_NE(ptr, nullptr);
        // Sixteen is the floor: a request at 4 is checked against 16, one at 64 against 64.
        EXPECT_TRUE(IsAligned(ptr, align < 16 ? 16 : align)) << align;
        // Growing from 24 to 5000 bytes may move the block, so the alignment has to be honoured
        // again at the new address. From here on only the returned pointer may be used.
        void* grown = ReallocateWithLabel(ptr, 5000, align, kMemDefault, kAllocateOptionNone, "", 0);
        ASSERT_NE(grown, nullptr);
        EXPECT_TRUE(IsAligned(grown, align < 16 ? 16 : align)) << align;
        FreeWithLabel(grown, kMemDefault);
    }
}

TEST_F(MemoryManagerTest, ASizeNearTheTopOfTheAddressSpaceIsRefusedWithTheOverflowMessage)
{
    LogCapture log;
    // Adding the alignment of 16 and the 65536 guard bytes carries this size past 2^64, so it is
    // refused before an allocator sees it.
    EXPECT_EQ(AllocateWithLabel(SIZE_MAX - 100, 16, kMemDefault, kAllocateOptionNone, "", 0), nullptr);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Overflow in memory allocator.");
    EXPECT_EQ(log.GetEntries()[0].type, kLogTypeError);

    log.Clear();
    // The smallest size refused at alignment 16: 2^64 - 1 - 65536 - 15, plus 16 and 65536, is
    // exactly 2^64. The may-fail bit does not silence the overflow message, it only lowers it from
    // error to warning.
    EXPECT_EQ(AllocateWithLabel(SIZE_MAX - 65536 - 15, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "", 0),
              nullptr);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Overflow in memory allocator.");
    EXPECT_EQ(log.GetEntries()[0].type, kLogTypeWarning);

    // The guard covers reallocation and huge alignments too.
    log.Clear();
    void* ptr = AllocateWithLabel(16, 16, kMemDefault, kAllocateOptionNone, "", 0);
    // A refused reallocation returns null and leaves the old block with the caller, which is why
    // ptr is still freed at the end.
    EXPECT_EQ(ReallocateWithLabel(ptr, SIZE_MAX - 4, 16, kMemDefault, kAllocateOptionNone, "", 0), nullptr);
    // Size and alignment are 2^63 each, so their sum alone reaches 2^64, even without the guard
    // bytes.
    EXPECT_EQ(AllocateWithLabel(size_t(1) << 63, size_t(1) << 63, kMemDefault, kAllocateOptionNone, "", 0), nullptr);
    EXPECT_EQ(log.CountMessage("Overflow in memory allocator."), 2u);
    FreeWithLabel(ptr, kMemDefault);
}

TEST_F(MemoryManagerTest, JustBelowTheGuardTheRequestReachesTheAllocator)
{
    LogCapture log;
    // One byte less than the smallest refused size: the guarded sum is 2^64 - 1 and still fits.
    // The allocator then fails the request, and with the may-fail bit that leaves no log entry. An
    // entry here would mean that the guard had stepped in too early.
    EXPECT_EQ(AllocateWithLabel(SIZE_MAX - 65536 - 16, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "", 0),
              nullptr);
    EXPECT_EQ(log.GetCount(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Labels and allocators

TEST_F(MemoryManagerTest, DefaultAllocatorsAreRegisteredInOrder)
{
    // The order matters beyond this test: the owner search and the out-of-memory overview go
    // through the registered allocators in it, and other tests take index 7 for the thread temp
    // allocator.
    const char* expected[] = {"ALLOC_DEFAULT",  "ALLOC_TEMP_JOB",   "ALLOC_TEMP_BACKGROUND_JOB",
                              "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX",
                              "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"};
    ASSERT_EQ(Manager().GetAllocatorCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(Manager().GetAllocator(i)->GetName(), expected[i]) << i;
    EXPECT_STREQ(Manager().GetFallbackAllocator()->GetName(), "ALLOC_FALLBACK");
    // The separate pointer and the last list entry have to be the same object.
    EXPECT_EQ(Manager().GetThreadTempAllocator(), Manager().GetAllocator(7));
}

TEST_F(MemoryManagerTest, LabelTableFollowsTheDefaultSet)
{
    EXPECT_EQ(AllocatorName(kMemTempLabels), "ALLOC_DEFAULT");
    EXPECT_EQ(AllocatorName(kMemTempAlloc), "ALLOC_TEMP_THREAD");
    EXPECT_EQ(AllocatorName(kMemTempJobAlloc), "ALLOC_TEMP_JOB");
    // TempOverflow is a temporary label by name but sits on the general heap, so it can take
    // requests that the temporary allocators are too small for.
    EXPECT_EQ(AllocatorName(kMemTempOverflow), "ALLOC_DEFAULT");
    EXPECT_EQ(AllocatorName(kMemTempBackgroundJobAlloc), "ALLOC_TEMP_BACKGROUND_JOB");
    EXPECT_EQ(AllocatorName(kMemNewDelete), "IOS new_delete");
    EXPECT_EQ(AllocatorName(kMemBaseObject), "ALLOC_GAMEOBJECT");
    for (MemLabelIdentifier label :
         {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture})
        EXPECT_EQ(AllocatorName(label), "ALLOC_GFX") << label;
    EXPECT_EQ(AllocatorName(kMemParticles), "ALLOC_DEFAULT");
    for (MemLabelIdentifier label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        EXPECT_EQ(AllocatorName(label), "ALLOC_PROFILER") << label;
    // Bootstrap stays on the fallback heap after set-up, unlike the labels around it.
    EXPECT_EQ(AllocatorName(kMemBootstrap), "ALLOC_FALLBACK");
    for (int label : {kMemDefault, kMemString, kMemManager, kMemLog, kMemCachingManager})
        EXPECT_EQ(AllocatorName(label), "ALLOC_DEFAULT") << label;
    // A custom label without an allocator has none.
    EXPECT_EQ(Manager().GetAllocatorForLabel(MemLabelId(kMemLabelCount + 511)), nullptr);
}

TEST_F(MemoryManagerTest, OnlyTempAllocIsRemapped)
{
    EXPECT_EQ(Manager().RemapLabel(kMemTempAlloc), MemLabelId(kMemTempJobAlloc));
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        // Every other built-in label has to come back unchanged; a second remapped label would
        // fail here with its number.
        if (label != kMemTempAlloc)
        {
            EXPECT_EQ(Manager().RemapLabel(label), MemLabelId(label)) << label;
        }
    }
    EXPECT_EQ(Manager().RemapLabel(MemLabelId(300)), MemLabelId(300));
}

TEST_F(MemoryManagerTest, EachLabelIsServedByItsAllocator)
{
    // TempAlloc is left out because its server depends on the calling thread and the size; the
    // tests on temporary memory further down cover it.
    for (int label : {kMemDefault, kMemTempJobAlloc, kMemTempBackgroundJobAlloc, kMemNewDelete, kMemBaseObject,
                      kMemTexture, kMemProfiler, kMemBootstrap, kMemTempOverflow})
    {
        void* ptr = AllocateWithLabel(40, 16, label, kAllocateOptionNone, "", 0);
        ASSERT_NE(ptr, nullptr);
        EXPECT_TRUE(Manager().GetAllocatorForLabel(label)->Owns(ptr)) << label;
        FreeWithLabel(ptr, label);
    }
}

// ---------------------------------------------------------------------------------------------
// Freeing

TEST_F(MemoryManagerTest, ABlockMadeBeforeSetUpIsFreedByTheFallbackAfterIt)
{
    // The order of events is checked first: had the manager been initialised when the block was
    // made, the fallback would not be its owner and the rest would prove nothing.
    EXPECT_FALSE(g_ManagerWasInitialisedAtStaticInit);
    ASSERT_NE(g_BlockMadeBeforeSetUp, nullptr);
    BaseAllocator* fallback = Manager().GetFallbackAllocator();
    EXPECT_EQ(Manager().FindOwningAllocator(g_BlockMadeBeforeSetUp), fallback);
    // Other static initialisers may hold fallback blocks too, so only the change in the count is
    // compared.
    const int32_t count = fallback->GetAllocationCount();
    // Default is served by ALLOC_DEFAULT by now, which does not own this block, so the free has to
    // find the fallback through the owner search. The block can be freed only once; no other test
    // may use it.
    FreeWithLabel(g_BlockMadeBeforeSetUp, kMemDefault);
    EXPECT_EQ(fallback->GetAllocationCount(), count - 1);
}

TEST_F(MemoryManagerTest, FreeingUnderTheWrongLabelFindsTheOwner)
{
    BaseAllocator* gameObject = Manager().GetAllocatorForLabel(kMemBaseObject);
    const int32_t count = gameObject->GetAllocationCount();
    void* ptr = AllocateWithLabel(64, 16, kMemBaseObject, kAllocateOptionNone, "", 0);
    EXPECT_EQ(gameObject->GetAllocationCount(), count + 1);
    // The Default allocator does not own the block and must not take it. The count of the game
    // object allocator falling back to its old value shows that the true owner got the free.
    FreeWithLabel(ptr, kMemDefault);
    EXPECT_EQ(gameObject->GetAllocationCount(), count);
}

TEST_F(MemoryManagerTest, APointerNoAllocatorOwnsGoesToTheSystemFreeAfterSetUp)
{
    // Taken straight from the system heap, so none of the manager's allocators knows the address.
    void* system = Platform::SystemMalloc(40);
    EXPECT_EQ(Manager().FindOwningAllocator(system), nullptr);
    FreeWithLabel(system, kMemDefault); // a leak or a double free would show under the sanitizers
    // Null is accepted by both free functions, whatever the label.
    FreeWithLabel(nullptr, kMemDefault);
    FreeWithLabelNoexcept(nullptr, kMemString);
}

// ---------------------------------------------------------------------------------------------
// Reallocation

TEST_F(MemoryManagerTest, ReallocatingToALabelWhoseAllocatorDoesNotOwnTheBlockMovesIt)
{
    BaseAllocator* defaultAllocator = Manager().GetAllocatorForLabel(kMemDefault);
    // Read before the first allocation, so that an equal count after the move proves that the
    // source block was given back.
    const int32_t defaultCount = defaultAllocator->GetAllocationCount();
    char* ptr = static_cast<char*>(AllocateWithLabel(64, 16, kMemDefault, kAllocateOptionNone, "", 0));
    // The values run from 0 to 189 in steps of 3 and are all different, so bytes copied from the
    // wrong offset would show.
    for (int i = 0; i < 64; ++i)
        ptr[i] = static_cast<char>(i * 3);

    // Shrinking: the new size bounds the copy.
    char* moved = static_cast<char*>(ReallocateWithLabel(ptr, 32, 16, kMemBaseObject, kAllocateOptionNone, "", 0));
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(Manager().GetAllocatorForLabel(kMemBaseObject)->Owns(moved));
    // The move allocates from the new label's allocator, copies, and then frees the old block
    // through its owner; without that last step this count would be one higher.
    EXPECT_EQ(defaultAllocator->GetAllocationCount(), defaultCount);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(moved[i], static_cast<char>(i * 3));

    // Growing: the old size bounds the copy.
    char* back = static_cast<char*>(ReallocateWithLabel(moved, 1000, 16, kMemTexture, kAllocateOptionNone, "", 0));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(Manager().GetAllocatorForLabel(kMemTexture)->Owns(back));
    // Only the first 32 bytes are compared, since the block being grown held no more than that.
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(back[i], static_cast<char>(i * 3));
    FreeWithLabel(back, kMemTexture);
}

TEST_F(MemoryManagerTest, ReallocateHandlesNullAndZero)
{
    // Reallocating null is a plain allocation under the label.
    void* ptr = ReallocateWithLabel(nullptr, 20, 16, kMemDefault, kAllocateOptionNone, "", 0);
    ASSERT_NE(ptr, nullptr);
    EXPECT_TRUE(Manager().GetAllocatorForLabel(kMemDefault)->Owns(ptr));
    // Reallocating to zero bytes frees the block and returns null, so in this case null does not
    // mean failure and the old pointer must not be used again.
    EXPECT_EQ(ReallocateWithLabel(ptr, 0, 16, kMemDefault, kAllocateOptionNone, "", 0), nullptr);
    EXPECT_FALSE(Manager().GetAllocatorForLabel(kMemDefault)->Owns(ptr));
}

// Mended fault: a block that no allocator owns used to be copied through a null owner.
TEST_F(MemoryManagerTest, ReallocatingABlockNoAllocatorOwnsReportsAndLeavesItAlone)
{
    char* system = static_cast<char*>(Platform::SystemMalloc(32));
    // Sixteen characters and the terminator make 17 bytes; the text shows later whether anything
    // wrote to the block.
    std::memcpy(system, "not the engine's", 17);
    char onStack[32] = "on the stack";
    LogCapture log;
    EXPECT_EQ(ReallocateWithLabel(system, 100, 16, kMemDefault, kAllocateOptionNone, "", 0), nullptr);
    EXPECT_EQ(ReallocateWithLabel(onStack, 100, 16, kMemString, kAllocateOptionNone, "", 0), nullptr);
    // TempOverflow is tried as well as Default and String because a failed reallocation under it
    // takes a path of its own. All three calls must give the same message, hence the count of 3
    // below.
    EXPECT_EQ(ReallocateWithLabel(system, 100, 16, kMemTempOverflow, kAllocateOptionNone, "", 0), nullptr);
    EXPECT_EQ(log.CountMessage("Could not reallocate memory: no allocator owns the block."), 3u);
    EXPECT_STREQ(system, "not the engine's");
    EXPECT_STREQ(onStack, "on the stack");
    // The refused calls left the block with this test, so it goes back to the heap it came from.
    Platform::SystemFree(system);
}

// Mended fault: a failed reallocation under a temporary label was repeated under TempOverflow,
// and a failure there repeated itself without end.
TEST_F(MemoryManagerTest, AFailedReallocationUnderTempOverflowEndsWithNull)
{
    // The block is small and valid, so the only thing that can fail below is the new size.
    char* ptr = static_cast<char*>(AllocateWithLabel(64, 16, kMemTempOverflow, kAllocateOptionNone, "", 0));
    ASSERT_NE(ptr, nullptr);
    std::memcpy(ptr, "temp overflow", 14);
    {
        LogCapture log;
        ConsoleCapture console;
        // With the may-fail bit a failure has to be silent in both places, the log and the
        // console, because the caller deals with the null itself.
        EXPECT_EQ(ReallocateWithLabel(ptr, kImpossibleSize, 16, kMemTempOverflow,
                                      kAllocateOptionReturnNullIfOutOfMemory, "", 0),
                  nullptr);
        EXPECT_EQ(log.GetCount(), 0u);
        EXPECT_TRUE(console.GetPrints().empty());

        EXPECT_EQ(ReallocateWithLabel(ptr, kImpossibleSize, 16, kMemTempOverflow, kAllocateOptionNone, "", 0), nullptr);
        // One failed request gives one report. The check of the total count below also rules out
        // entries of other kinds, so a repeated attempt cannot hide behind a different message.
        EXPECT_EQ(CountReports(log), 1u);
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_EQ(log.GetEntries()[0].mode, 0x8011);
    }
    // Two failed reallocations must have left both the block and its contents as they were.
    EXPECT_STREQ(ptr, "temp overflow");
    FreeWithLabel(ptr, kMemTempOverflow);
}

TEST_F(MemoryManagerTest, AFailedReallocationUnderTheOtherTemporaryLabelsEndsWithNull)
{
    // These labels start in different allocators: the thread's stack, the two job allocators and
    // the default heap. Each failure has to end, whatever route it takes through the overflow
    // labels.
    for (int label : {kMemTempAlloc, kMemTempJobAlloc, kMemTempBackgroundJobAlloc, kMemTempLabels})
    {
        char* ptr = static_cast<char*>(AllocateWithLabel(64, 16, label, kAllocateOptionNone, "", 0));
        ASSERT_NE(ptr, nullptr);
        std::memcpy(ptr, "temporary", 10);
        {
            LogCapture log;
            ConsoleCapture console;
            EXPECT_EQ(ReallocateWithLabel(ptr, kImpossibleSize, 16, label, kAllocateOptionNone, "", 0), nullptr)
                << label;
            // At least one report, not exactly one: a request that fails under a temporary label
            // may be tried again under an overflow label, and each attempt can report.
            EXPECT_GE(CountReports(log), 1u) << label;
        }
        EXPECT_STREQ(ptr, "temporary") << label;
        FreeWithLabel(ptr, label);
    }
}

TEST_F(MemoryManagerTest, TemporaryReallocationsKeepTheData)
{
    for (int label : {kMemTempAlloc, kMemTempJobAlloc, kMemTempOverflow})
    {
        char* ptr = static_cast<char*>(AllocateWithLabel(16, 16, label, kAllocateOptionNone, "", 0));
        // Fifteen characters and the terminator fill the 16-byte block completely, so a copy that
        // is one byte short would lose the end of the string.
        std::memcpy(ptr, "fifteen chars..", 16);
        // 300000 bytes fit the main thread's 1 MiB stack but not a 256 KiB block of TempJobAlloc
        // (262144 bytes), so the labels reach their new blocks in different ways.
        char* grown = static_cast<char*>(ReallocateWithLabel(ptr, 300000, 16, label, kAllocateOptionNone, "", 0));
        ASSERT_NE(grown, nullptr) << label;
        EXPECT_STREQ(grown, "fifteen chars..") << label;
        FreeWithLabel(grown, label);
    }
}

// ---------------------------------------------------------------------------------------------
// Temporary memory and threads

TEST_F(MemoryManagerTest, TempAllocOnTheMainThreadUsesItsStack)
{
    BaseAllocator* threadTemp = Manager().GetThreadTempAllocator();
    // IsActive answers for the calling thread. Without a stack here the request would be served
    // under TempOverflow and the ownership check would fail for the wrong reason.
    ASSERT_TRUE(threadTemp->IsActive());
    void* small = AllocateWithLabel(128, 16, kMemTempAlloc, kAllocateOptionNone, "", 0);
    EXPECT_TRUE(threadTemp->Owns(small));
    // The thread temp allocator is on the registered list, so the owner search already finds it
    // there, at index 7.
    EXPECT_EQ(Manager().FindOwningAllocator(small), Manager().GetAllocator(7));
    FreeWithLabel(small, kMemTempAlloc);
}

TEST_F(MemoryManagerTest, ATempAllocRequestLargerThanTheStackIsServedByTheOverflowLabel)
{
    // The main thread's stack is 1 MiB; its overflow label is TempJobAlloc, whose blocks are
    // 256 KiB, so this ends in TempOverflow.
    auto* tempJob = static_cast<ThreadsafeLinearAllocator*>(Manager().GetAllocatorForLabel(kMemTempJobAlloc));
    // The counter belongs to the shared allocator and may already be above zero, so both checks
    // below are relative to this value.
    const int32_t overflowBefore = tempJob->GetOverflowAllocationCount();
    char* big = static_cast<char*>(AllocateWithLabel(2 << 20, 16, kMemTempAlloc, kAllocateOptionNone, "", 0));
    ASSERT_NE(big, nullptr);
    // Writing all 2 MiB shows that the block really has the size asked for and does not end where
    // the stack or a job block would.
    std::memset(big, 0x42, 2 << 20);
    EXPECT_EQ(tempJob->GetOverflowAllocationCount(), overflowBefore + 1);
    // Freed under the label it was asked for, although two overflow steps lie between that label
    // and the heap that holds the block. The free has to follow the same route back, or the
    // overflow counter would stay one too high.
    FreeWithLabel(big, kMemTempAlloc);
    EXPECT_EQ(tempJob->GetOverflowAllocationCount(), overflowBefore);
}

TEST_F(MemoryManagerTest, AThreadWithoutATempStackIsServedUnderTempOverflow)
{
    std::string owner;
    bool active = true;
    // The thread only records what it sees. The checks run after join, which also makes its writes
    // to the captured variables visible here.
    std::thread thread(
        [&]
        {
            // The same allocator object is active on the main thread; a new thread has no stack
            // until it sets one up.
            active = GetMemoryManager().GetThreadTempAllocator()->IsActive();
            void* ptr = AllocateWithLabel(256, 16, kMemTempAlloc, kAllocateOptionNone, "", 0);
            owner = GetMemoryManager().GetAllocatorForLabel(kMemTempOverflow)->Owns(ptr) ? "TempOverflow" : "other";
            // Growing must not lead the block away from TempOverflow, since this thread still has
            // no stack to move it to.
            void* grown = ReallocateWithLabel(ptr, 100000, 16, kMemTempAlloc, kAllocateOptionNone, "", 0);
            // Replaces whatever was recorded before, so the single comparison after join catches a
            // wrong owner of either block.
            if (!GetMemoryManager().GetAllocatorForLabel(kMemTempOverflow)->Owns(grown))
                owner = "grown elsewhere";
            FreeWithLabel(grown, kMemTempAlloc);
        });
    thread.join();
    EXPECT_FALSE(active);
    EXPECT_EQ(owner, "TempOverflow");
}

TEST_F(MemoryManagerTest, AThreadWithATempStackUsesItUntilItReleasesIt)
{
    // Each flag starts at the opposite of the value expected below, so a step that never ran fails
    // its check.
    bool ownedBySmallStack = false, bigServedByOverflow = false, activeBefore = true, activeDuring = false,
         activeAfter = true, stillInitialised = false;
    std::thread thread(
        [&]
        {
            MemoryManager& manager = GetMemoryManager();
            BaseAllocator* threadTemp = manager.GetThreadTempAllocator();
            activeBefore = threadTemp->IsActive();
            // The stack belongs to the calling thread, so this has to run inside the thread and
            // before its first TempAlloc request.
            manager.SetupThreadTempAllocator(64 * 1024);
            activeDuring = threadTemp->IsActive();
            void* small = AllocateWithLabel(1000, 16, kMemTempAlloc, kAllocateOptionNone, "", 0);
            ownedBySmallStack = manager.FindOwningAllocator(small) == threadTemp;
            // Beyond 64 KiB: another thread's overflow label is TempOverflow.
            void* big = AllocateWithLabel(100 * 1024, 16, kMemTempAlloc, kAllocateOptionNone, "", 0);
            // 100 KiB do not fit into the 64 KiB stack. The small block made just before stays on
            // the stack, so one thread has TempAlloc blocks in two places at once.
            bigServedByOverflow = manager.GetAllocatorForLabel(kMemTempOverflow)->Owns(big);
            // The frees run in reverse order of allocation, as a stack needs. Each must find its
            // own block's home from the pointer, since both carry the same label.
            FreeWithLabel(big, kMemTempAlloc);
            FreeWithLabel(small, kMemTempAlloc);
            manager.ThreadTempFrameMaintenance();
            // Comes after the last free: a block still on the stack would lose its memory here.
            manager.ReleaseThreadTempAllocator();
            activeAfter = threadTemp->IsActive();
            // Releasing the main thread's stack takes the whole allocator set down; on any other
            // thread only that thread's stack may go.
            stillInitialised = manager.IsInitialized();
        });
    thread.join();
    EXPECT_FALSE(activeBefore);
    EXPECT_TRUE(activeDuring);
    EXPECT_TRUE(ownedBySmallStack);
    EXPECT_TRUE(bigServedByOverflow);
    EXPECT_FALSE(activeAfter);
    EXPECT_TRUE(stillInitialised);
    EXPECT_TRUE(Manager().GetThreadTempAllocator()->IsActive()); // the main thread keeps its stack
}

// Four threads share the allocators without any lock of their own, so a race inside the manager
// shows up as a null result, a crash or a sanitizer report.
TEST_F(MemoryManagerTest, ManyThreadsAllocateAndFreeUnderEveryKindOfLabel)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&failures, t]
            {
                MemoryManager& manager = GetMemoryManager();
                // Threads 1 and 3 get a stack; threads 0 and 2 do not and have their TempAlloc
                // requests served under TempOverflow. Both routes are thus used at the same time.
                if (t % 2)
                    manager.SetupThreadTempAllocator(32 * 1024);
                const int labels[] = {kMemDefault,   kMemTempAlloc, kMemTempJobAlloc,
                                      kMemNewDelete, kMemString,    kMemTexture};
                std::vector<std::pair<void*, int>> blocks;
                for (int i = 0; i < 3000; ++i)
                {
                    const int label = labels[i % 6];
                    // Sizes run from 16 to 515 bytes, so the 16 bytes written below always fit.
                    void* ptr = AllocateWithLabel(16 + (i % 500), 16, label, kAllocateOptionNone, "", 0);
                    if (!ptr)
                        ++failures;
                    else
                        std::memset(ptr, t, 16);
                    // A null result is kept as well, which does no harm: it has already been
                    // counted, and freeing null is allowed.
                    blocks.emplace_back(ptr, label);
                    // The 41st block is freed as soon as it is pushed, so the first 40 stay live
                    // until the loop below while each later one is short-lived. This mixes
                    // long-held blocks with fast reuse.
                    if (blocks.size() > 40)
                    {
                        // Temporary blocks are freed last-in first-out; the others in any order.
                        FreeWithLabel(blocks.back().first, blocks.back().second);
                        blocks.pop_back();
                    }
                }
                // Empties the list from the back, which keeps the last-in first-out order of the
                // temporary blocks. It must finish before the stack is released.
                while (!blocks.empty())
                {
                    FreeWithLabel(blocks.back().first, blocks.back().second);
                    blocks.pop_back();
                }
                // Called on all four threads, so a thread that never set up a stack has to get
                // through the release too.
                manager.ReleaseThreadTempAllocator();
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(MemoryManagerTest, FrameMaintenanceAndGarbageCollectionHooksRun)
{
    // False asks for maintenance without the cleanup. The collection hooks have empty bodies, so
    // the test shows only that the calls can be made and leave the manager initialised.
    Manager().FrameMaintenance(false);
    Manager().ThreadTempFrameMaintenance();
    Manager().OnGarbageCollectionStart();
    Manager().OnGarbageCollectionEnd();
    EXPECT_TRUE(Manager().IsInitialized());
}

// ---------------------------------------------------------------------------------------------
// Out of memory

TEST_F(MemoryManagerTest, OutOfMemoryReportNamesTheRequestAndListsEveryAllocatorInOrder)
{
    // Lives in this function's frame while the manager holds its address, so its label is removed
    // again at the end of the test.
    RefusingAllocator refusing;
    const MemLabelId label = Manager().AddCustomAllocator(&refusing);
    // A failed registration would return Default, which lies below kMemLabelCount; the requests
    // would then succeed instead of being refused.
    ASSERT_GE(label.identifier, kMemLabelCount);
    {
        LogCapture log;
        ConsoleCapture console;
        EXPECT_EQ(AllocateWithLabel(1234, 32, label, kAllocateOptionNone, "MyFile.cpp", 77), nullptr);
        // Checked with ASSERT because the next statement indexes the first print.
        ASSERT_FALSE(console.GetPrints().empty());
        // The report is printed in one piece; the log's own echo of the entry follows it.
        const std::string text = console.GetPrints()[0].text;
        // Compared byte for byte, the odd spelling included, so any change to the report's wording
        // has to be made here too. A custom label has no name of its own and is printed as Custom.
        const std::string header = "Could not allocate memory: System out of memory!\n"
                                   "Trying to allocate: 1234B with 32 alignment. MemoryLabel: Custom\n"
                                   "Allocation happend at: Line:77 in MyFile.cpp\n"
                                   "Memory overview\n\n";
        ASSERT_EQ(text.compare(0, header.size(), header), 0) << text;
        // A cursor through the text: each round checks the start of one allocator's line and moves
        // it past the line break. Lines that are missing, doubled or in the wrong order therefore
        // fail at once.
        size_t at = header.size();
        for (int i = 0; i < Manager().GetAllocatorCount(); ++i)
        {
            const std::string start = std::string("[ ") + Manager().GetAllocator(i)->GetName() + " ] used: ";
            ASSERT_EQ(text.compare(at, start.size(), start), 0) << i << "\n" << text;
            const size_t end = text.find('\n', at);
            ASSERT_NE(end, std::string::npos);
            // The byte figures change from run to run, so only the fixed text between them is
            // compared.
            const std::string line = text.substr(at, end + 1 - at);
            EXPECT_NE(line.find("B | peak: "), std::string::npos) << line;
            EXPECT_NE(line.find("B | reserved: "), std::string::npos) << line;
            EXPECT_EQ(line.substr(line.size() - 3), "B \n") << line;
            at = end + 1;
        }
        // Nothing may follow the last registered allocator. The custom allocator that refused the
        // request is not on that list and has no line of its own.
        EXPECT_EQ(at, text.size());
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, text);
        EXPECT_EQ(log.GetEntries()[0].mode, 0x8011);
    }
    {
        // The label's name is printed for built-in labels.
        LogCapture log;
        ConsoleCapture console;
        // The report can be called directly, with no failed allocation behind it. The empty file
        // name leaves "in " just before the line break, as the search text expects.
        ReportOutOfMemory(10, 16, kMemTexture, 5, "");
        ASSERT_FALSE(console.GetPrints().empty());
        EXPECT_NE(console.GetPrints()[0].text.find("MemoryLabel: Texture\nAllocation happend at: Line:5 in \n"),
                  std::string::npos);
    }
    {
        // With the may-fail bit only null comes back.
        LogCapture log;
        ConsoleCapture console;
        // The same request as before, so the option bit alone accounts for the silence.
        EXPECT_EQ(AllocateWithLabel(1234, 32, label, kAllocateOptionReturnNullIfOutOfMemory, "", 0), nullptr);
        EXPECT_TRUE(console.GetPrints().empty());
        EXPECT_EQ(log.GetCount(), 0u);
    }
    // Must come before refusing goes out of scope, because the slot would otherwise keep a
    // dangling address.
    Manager().RemoveCustomAllocator(label);
}

TEST_F(MemoryManagerTest, SystemExhaustionIsReportedByTheManager)
{
    LogCapture log;
    ConsoleCapture console;
    // 2^46 bytes pass the overflow guard, so it is the real allocator behind Default that fails.
    // The report therefore comes from the manager and does not depend on a special allocator.
    EXPECT_EQ(AllocateWithLabel(kImpossibleSize, 16, kMemDefault, kAllocateOptionNone, "", 0), nullptr);
    ASSERT_FALSE(console.GetPrints().empty());
    const std::string text = console.GetPrints()[0].text;
    // The size less one leaves out the array's terminator, which the report does not contain at
    // this point.
    EXPECT_EQ(text.compare(0, sizeof(kOutOfMemoryStart) - 1, kOutOfMemoryStart), 0);
    EXPECT_NE(text.find("MemoryLabel: Default\n"), std::string::npos);
    EXPECT_NE(text.find("[ ALLOC_DEFAULT ] used: "), std::string::npos);
    EXPECT_EQ(CountReports(log), 1u);
}

// ---------------------------------------------------------------------------------------------
// Custom labels

TEST_F(MemoryManagerTest, CustomLabelsRouteToTheirAllocatorAndReuseFreedSlots)
{
    // Has to outlive its label, as the manager only stores the address. The count check further
    // down makes sure that no block is left when it is destroyed.
    VorunDefaultAllocator<LowLevelAllocator> custom("ALLOC_CUSTOM");
    const MemLabelId label = Manager().AddCustomAllocator(&custom);
    ASSERT_GE(label.identifier, kMemLabelCount);
    EXPECT_EQ(Manager().GetAllocatorForLabel(label), &custom);
    // Only TempAlloc is remapped, so a custom label has to come back as it is.
    EXPECT_EQ(Manager().RemapLabel(label), label);

    void* ptr = AllocateWithLabel(100, 16, label, kAllocateOptionNone, "", 0);
    EXPECT_TRUE(custom.Owns(ptr));
    EXPECT_EQ(Manager().FindOwningAllocator(ptr), &custom);
    // Growing keeps the block with the allocator of the label and must not fall back to Default.
    ptr = ReallocateWithLabel(ptr, 5000, 16, label, kAllocateOptionNone, "", 0);
    EXPECT_TRUE(custom.Owns(ptr));
    // Freed under another label, the owner search finds the custom allocator.
    FreeWithLabel(ptr, kMemDefault);
    // Zero shows two things: the reallocation kept no second block, and the free under Default
    // reached this allocator.
    EXPECT_EQ(custom.GetAllocationCount(), 0);

    // Allowed here because the count has just been shown to be zero; the slot must not be emptied
    // while blocks of the label are in use.
    Manager().RemoveCustomAllocator(label);
    EXPECT_EQ(Manager().GetAllocatorForLabel(label), nullptr);
    // An empty slot is served like Default.
    void* orphan = AllocateWithLabel(10, 16, label, kAllocateOptionNone, "", 0);
    EXPECT_TRUE(Manager().GetAllocatorForLabel(kMemDefault)->Owns(orphan));
    // The slot is still empty, so this free goes the same way as the allocation did, to the
    // Default label's allocator.
    FreeWithLabel(orphan, label);

    // The free list hands the last freed slot out first.
    const MemLabelId again = Manager().AddCustomAllocator(&custom);
    EXPECT_EQ(again, label);
    Manager().RemoveCustomAllocator(again);
    // A free slot stores the number of the next free one. Linking the same slot in twice would
    // make the list point back at itself, so removal has to recognise a slot that is already free.
    Manager().RemoveCustomAllocator(again); // a second removal changes nothing
    // The slot is still at the head of the list and can be taken again after the double removal.
    EXPECT_EQ(Manager().AddCustomAllocator(&custom), label);
    Manager().RemoveCustomAllocator(label);
}

TEST_F(MemoryManagerTest, AllFiveHundredTwelveCustomSlotsCanBeTakenAndNoMore)
{
    RefusingAllocator refusing;
    std::vector<MemLabelId> labels;
    // Needs all 512 slots free at the start, so a label left behind by another test would make
    // this loop fail before its end. One allocator may be bound to any number of labels.
    for (int i = 0; i < MemoryManager::kCustomLabelSlotCount; ++i)
    {
        const MemLabelId label = Manager().AddCustomAllocator(&refusing);
        ASSERT_GE(label.identifier, kMemLabelCount);
        ASSERT_LT(label.identifier, kMemLabelCount + MemoryManager::kCustomLabelSlotCount);
        labels.push_back(label);
    }
    {
        LogCapture log;
        // Default is an ordinary label, so callers learn about the failure only by comparing with
        // it or from the one log entry.
        EXPECT_EQ(Manager().AddCustomAllocator(&refusing), MemLabelId(kMemDefault));
        EXPECT_EQ(log.GetCount(), 1u);
    }
    // Every slot goes back, so that tests that run later find free ones.
    for (MemLabelId label : labels)
        Manager().RemoveCustomAllocator(label);
    // The list was completely used up, so this shows that the removals built it up again and did
    // not leave it marked as full.
    const MemLabelId label = Manager().AddCustomAllocator(&refusing);
    EXPECT_GE(label.identifier, kMemLabelCount);
    Manager().RemoveCustomAllocator(label);
}

// ---------------------------------------------------------------------------------------------
// Construction helpers and bookkeeping

TEST_F(MemoryManagerTest, ObjectsAreConstructedAndDestroyedUnderALabel)
{
    // 32 is above the usual 16, so the check below fails if the macro does not pass the type's own
    // alignment on.
    struct alignas(32) Thing
    {
        int value = 7;
    };
    // The macro ends in the type name, so the parentheses after it are the constructor's argument
    // list.
    Thing* thing = VORUN_NEW(Thing, kMemManager)();
    EXPECT_TRUE(IsAligned(thing, 32));
    EXPECT_EQ(thing->value, 7);
    EXPECT_TRUE(Manager().GetAllocatorForLabel(kMemManager)->Owns(thing));
    // The macro assigns null to its first argument, which therefore has to be a variable and not
    // an expression.
    VORUN_DELETE(thing, kMemManager);
    EXPECT_EQ(thing, nullptr);
}

TEST_F(MemoryManagerTest, SystemCallocCheckedRefusesOverflowingProducts)
{
    LogCapture log;
    // SIZE_MAX / 8 is 2^61 - 1, and 16 times that is 2^65 - 16, about twice what size_t can hold.
    // An unchecked product would wrap to a wrong size.
    EXPECT_EQ(SystemCallocChecked(SIZE_MAX / 8, 16), nullptr);
    EXPECT_EQ(log.CountMessage("Overflow in memory allocator."), 1u);
    unsigned char* zeroed = static_cast<unsigned char*>(SystemCallocChecked(16, 4));
    ASSERT_NE(zeroed, nullptr);
    // 16 elements of 4 bytes are 64 bytes, and each of them has to be zero.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(zeroed[i], 0);
    // This memory comes from the system heap and belongs to no allocator, so it is given back
    // there directly.
    Platform::SystemFree(zeroed);
}

TEST_F(MemoryManagerTest, TheStaticArenaHoldsTheManagerAndItsAllocators)
{
    // More than the manager's own size must be in use, since the built-in allocators lie next to
    // it. The upper limit keeps half the arena, 64 KiB, as headroom, because running past its end
    // is fatal.
    EXPECT_GT(MemoryManagerDetail::GetStaticArenaUsedBytes(), sizeof(MemoryManager));
    EXPECT_LT(MemoryManagerDetail::GetStaticArenaUsedBytes(), MemoryManagerDetail::kStaticArenaSize / 2);
}

// ---------------------------------------------------------------------------------------------
// Before set-up: a private instance that is never initialised

TEST(MemoryManagerBeforeSetUp, EverythingIsServedByTheFallbackWhateverTheLabel)
{
    // A second, separate instance from plain new. It has its own fallback heap, so its counts
    // start at zero and can be compared exactly, unlike those of the process instance.
    MemoryManager* manager = new MemoryManager();
    EXPECT_FALSE(manager->IsInitialized());
    EXPECT_EQ(manager->GetAllocatorCount(), 0);
    BaseAllocator* fallback = manager->GetFallbackAllocator();
    EXPECT_STREQ(fallback->GetName(), "ALLOC_FALLBACK");
    for (int label = 0; label < kMemLabelCount; ++label)
        ASSERT_EQ(manager->GetAllocatorForLabel(label), fallback) << label;
    // Before set-up the table has no remap entry, so TempAlloc stays TempAlloc here although the
    // process instance turns it into TempJobAlloc.
    EXPECT_EQ(manager->RemapLabel(kMemTempAlloc), MemLabelId(kMemTempAlloc));

    void* a = manager->Allocate(100, 16, kMemNewDelete);
    // Zero size together with an alignment above 16: both rules have to hold on the fallback path
    // too.
    void* b = manager->Allocate(0, 64, kMemTexture);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(IsAligned(b, 64));
    EXPECT_TRUE(fallback->Owns(a));
    EXPECT_EQ(manager->FindOwningAllocator(b), fallback);
    EXPECT_EQ(fallback->GetAllocationCount(), 2);
    // The label differs from the one the block was made under, but every label leads to the
    // fallback, so the block stays in the same heap. From here on c takes the place of a.
    void* c = manager->Reallocate(a, 3000, 16, kMemDefault);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(fallback->Owns(c));
    manager->Deallocate(c, kMemString);
    manager->Deallocate(b, kMemTexture);
    // Both blocks are back although c was freed under a third label. Nothing may be left at this
    // point, since the fallback heap goes away with the manager.
    EXPECT_EQ(fallback->GetAllocationCount(), 0);
    delete manager;
}

TEST(MemoryManagerBeforeSetUp, TemporaryAllocationsAreCounted)
{
    MemoryManager* manager = new MemoryManager();
    void* temp = manager->Allocate(64, 16, kMemTempAlloc);
    void* job = manager->Allocate(64, 16, kMemTempJobAlloc);
    void* regular = manager->Allocate(64, 16, kMemDefault);
    // Only the two requests under temporary labels count; the one under Default does not.
    EXPECT_EQ(manager->GetEarlyTempAllocationCount(), 2);
    EXPECT_EQ(manager->FindOwningAllocator(temp), manager->GetFallbackAllocator());
    manager->Deallocate(temp, kMemTempAlloc);
    manager->Deallocate(job, kMemTempJobAlloc);
    manager->Deallocate(regular, kMemDefault);
    // The frees bring the counter back to zero, so it tells how many early temporary blocks are
    // still live, not how many were ever made.
    EXPECT_EQ(manager->GetEarlyTempAllocationCount(), 0);
    delete manager;
}

TEST(MemoryManagerBeforeSetUp, ForeignPointersAreLeftAlone)
{
    MemoryManager* manager = new MemoryManager();
    char* system = static_cast<char*>(Platform::SystemMalloc(16));
    std::memcpy(system, "system block", 13);
    // Not initialised: a free of a pointer nobody owns does nothing, a reallocation reports.
    manager->Deallocate(system, kMemDefault);
    LogCapture log;
    EXPECT_EQ(manager->Reallocate(system, 64, 16, kMemDefault), nullptr);
    EXPECT_EQ(log.CountMessage("Could not reallocate memory: no allocator owns the block."), 1u);
    // Reading the block is valid only because the free above was ignored. Once a manager is
    // initialised, the same call would hand the block to the system free.
    EXPECT_STREQ(system, "system block");
    Platform::SystemFree(system);
    delete manager;
}

// ---------------------------------------------------------------------------------------------
// Shutdown, in a child process so the rest of the run keeps its allocators

TEST(MemoryManagerDeathTest, AfterShutdownTheFallbackServesEverything)
{
    // The checks below count on the default allocator set, and this test has no fixture to skip
    // it.
    if (!GetMemoryManager().IsInitialized() || GetMemoryManager().IsDebugAllocatorMode())
        GTEST_SKIP();
    // The child starts the executable afresh and comes here through the normal start-up, so the
    // shutdown it tests is that of a fully started runtime.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each check sets its own bit in failed, so one printed number names all failures: 40, for
    // example, is 8 + 32, a wrong table entry and a wrong count of retired allocators. Text made
    // before the shutdown is then reallocated, which must copy it into the fallback and give the
    // old block back to its retired allocator, lowering that count by one. The child ends with
    // _Exit, which runs no static destructors, so nothing after the checks can change the exit
    // code.
    EXPECT_EXIT(
        {
            MemoryManager& manager = GetMemoryManager();
            BaseAllocator* defaultAllocator = manager.GetAllocatorForLabel(kMemDefault);
            char* text = static_cast<char*>(AllocateWithLabel(32, 16, kMemString, kAllocateOptionNone, "", 0));
            std::strcpy(text, "made before shutdown");
            int* early = new int(1);
            ShutdownMemoryManagerThread();
            int failed = 0;
            failed |= manager.IsInitialized() ? 1 : 0;
            failed |= manager.GetAllocatorCount() == 0 ? 0 : 2;
            failed |= manager.GetThreadTempAllocator() == nullptr ? 0 : 4;
            failed |= manager.GetAllocatorForLabel(kMemDefault) == manager.GetFallbackAllocator() ? 0 : 8;
            failed |= manager.RemapLabel(kMemTempAlloc) == MemLabelId(kMemTempAlloc) ? 0 : 16;
            // The heap allocators are retired, not destroyed.
            failed |= manager.GetRetiredAllocatorCount() == 5 ? 0 : 32;
            void* after = AllocateWithLabel(32, 16, kMemTempAlloc, kAllocateOptionNone, "", 0);
            failed |= manager.FindOwningAllocator(after) == manager.GetFallbackAllocator() ? 0 : 64;
            FreeWithLabel(after, kMemTempAlloc);
            int* object = new int(3);
            failed |= manager.FindOwningAllocator(object) == manager.GetFallbackAllocator() ? 0 : 128;
            delete object;
            // Blocks made before shutdown are still taken back by their retired allocator.
            failed |= manager.FindOwningAllocator(text) == defaultAllocator ? 0 : 256;
            const int32_t count = defaultAllocator->GetAllocationCount();
            text = static_cast<char*>(ReallocateWithLabel(text, 64, 16, kMemString, kAllocateOptionNone, "", 0));
            failed |= std::strcmp(text, "made before shutdown") == 0 ? 0 : 512;
            failed |= defaultAllocator->GetAllocationCount() == count - 1 ? 0 : 1024;
            failed |= manager.FindOwningAllocator(text) == manager.GetFallbackAllocator() ? 0 : 2048;
            FreeWithLabel(text, kMemString);
            failed |= std::strcmp(manager.FindOwningAllocator(early)->GetName(), "IOS new_delete") == 0 ? 0 : 4096;
            // The query is about the address alone, once the block is gone.
            const void* volatile freedAddress = early;
            delete early;
            failed |= manager.FindOwningAllocator(freedAddress) == nullptr ? 0 : 8192;
            if (failed)
                std::fprintf(stderr, "failed checks: %d\n", failed);
            std::_Exit(failed ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace MemoryManagerTests
