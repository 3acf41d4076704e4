/*
 * Covers the life of a Thread: defaults, start, join, quit requests, refused and failed starts,
 * names, priority and the temporary allocator. Small entry functions run on the new thread and
 * leave what they saw in a struct or integer owned by the test, which reads it after WaitForExit.
 * Entries that spin or wait on a semaphore keep a thread alive for as long as a test needs it
 * running.
 */
#include "Runtime/Threads/Thread.h"

#include "Platform/System/PlatformSystemThread.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Primitives/ProcessorYield.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Threads/Semaphore.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
void* StoreArgument(void* userData)
{
    *static_cast<int*>(userData) = 42;
    return nullptr;
}

struct TempAllocatorProbe
{
    uint64_t reservedBefore;
    bool hasTempAllocator = false;
    uint64_t reservedDuring = 0;
    bool tempRequestServed = false;
};

void* ProbeTempAllocator(void* userData)
{
    TempAllocatorProbe& probe = *static_cast<TempAllocatorProbe*>(userData);
    // Asked from inside the entry function, so the answers describe the new thread's own block.
    BaseAllocator* tempAllocator = GetMemoryManager().GetThreadTempAllocator();
    probe.hasTempAllocator = tempAllocator->IsActive();
    probe.reservedDuring = tempAllocator->GetReservedBytes();
    void* block = VORUN_MALLOC(kMemTempAlloc, 256);
    // Ownership has to be asked before the block is freed.
    probe.tempRequestServed = tempAllocator->Owns(block);
    VORUN_FREE(kMemTempAlloc, block);
    return nullptr;
}

struct HostName
{
    char name[64] = {};
};

void* ReadHostName(void* userData)
{
    HostName& result = *static_cast<HostName*>(userData);
    Platform::GetCallingThreadName(result.name, sizeof(result.name));
    return nullptr;
}

// Gets its own Thread as user data, because the entry function is handed nothing else to find the
// quit flag with.
void* SpinUntilQuit(void* userData)
{
    Thread& self = *static_cast<Thread*>(userData);
    while (!self.IsQuitSignaled())
        YieldProcessor();
    return nullptr;
}

// Holds the thread in its entry function until the test signals, which makes checks on a running
// thread free of races.
void* WaitForRelease(void* userData)
{
    static_cast<Semaphore*>(userData)->WaitForSignal();
    return nullptr;
}
} // namespace

TEST(Thread, StartsIdleWithDefaults)
{
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    EXPECT_EQ(thread.GetPriority(), 2);
    EXPECT_EQ(thread.GetTempAllocatorSize(), 65536u);
    EXPECT_EQ(thread.GetName(), nullptr);
    EXPECT_EQ(thread.GetPlatformThread().handle, 0u);
}

TEST(Thread, RunsEntryWithUserDataAndJoins)
{
    Thread thread;
    int value = 0;
    ASSERT_TRUE(thread.Run(StoreArgument, &value));
    thread.WaitForExit();
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetPlatformThread().handle, 0u);
}

TEST(Thread, RunningFlagStaysSetUntilEntryReturns)
{
    Semaphore release;
    Thread thread;
    ASSERT_TRUE(thread.Run(WaitForRelease, &release));
    // Cannot fail by timing: the entry function has no signal to return on yet.
    EXPECT_TRUE(thread.IsRunning());
    release.Signal();
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, EntryRunsWithItsOwnTempAllocatorOfTheGivenSize)
{
    if (GetMemoryManager().IsDebugAllocatorMode())
        GTEST_SKIP() << "the debug allocator serves every label";
    BaseAllocator* tempAllocator = GetMemoryManager().GetThreadTempAllocator();
    ASSERT_NE(tempAllocator, nullptr);
    // Taken on the test's thread before the start, as the base for the comparison. The total
    // covers the blocks of other threads too, so it must not change for another reason during the
    // test.
    const uint64_t reservedBefore = tempAllocator->GetReservedBytes();

    TempAllocatorProbe probe{reservedBefore};
    Thread thread;
    thread.SetTempAllocatorSize(4096);
    ASSERT_TRUE(thread.Run(ProbeTempAllocator, &probe));
    thread.WaitForExit();

    EXPECT_TRUE(probe.hasTempAllocator);
    // The growth is exactly the size set above, 4096, not the default 65536.
    EXPECT_EQ(probe.reservedDuring - reservedBefore, 4096u);
    EXPECT_TRUE(probe.tempRequestServed);
    // The block went back when the thread ended.
    EXPECT_EQ(tempAllocator->GetReservedBytes(), reservedBefore);
}

TEST(Thread, LongNameIsCutForTheHostOnly)
{
    HostName hostName;
    Thread thread;
    thread.SetName("BackgroundWorker");
    ASSERT_TRUE(thread.Run(ReadHostName, &hostName));
    thread.WaitForExit();
    // The name has 16 characters and the host gives back the first 15; the Thread still points to
    // the full text.
    EXPECT_STREQ(hostName.name, "BackgroundWorke");
    EXPECT_STREQ(thread.GetName(), "BackgroundWorker");
}

TEST(Thread, UnnamedThreadKeepsTheNameItWasCreatedWith)
{
    // Read on the thread that calls Run, since a new host thread starts with the name of its
    // creator.
    HostName creatorName;
    Platform::GetCallingThreadName(creatorName.name, sizeof(creatorName.name));
    HostName hostName;
    Thread thread;
    ASSERT_TRUE(thread.Run(ReadHostName, &hostName));
    thread.WaitForExit();
    EXPECT_STREQ(hostName.name, creatorName.name);
}

TEST(Thread, WaitForExitSignalsQuitOnlyWhenAsked)
{
    Thread spinning;
    ASSERT_TRUE(spinning.Run(SpinUntilQuit, &spinning));
    // Without the quit request this join would never return, as the entry function spins until it
    // sees the flag.
    spinning.WaitForExit(true);
    EXPECT_TRUE(spinning.IsQuitSignaled());
    EXPECT_FALSE(spinning.IsRunning());

    Thread plain;
    int value = 0;
    ASSERT_TRUE(plain.Run(StoreArgument, &value));
    plain.WaitForExit(false);
    EXPECT_FALSE(plain.IsQuitSignaled());
}

TEST(Thread, RunClearsAnEarlierQuitRequest)
{
    Thread thread;
    thread.SignalQuit();
    EXPECT_TRUE(thread.IsQuitSignaled());
    int value = 0;
    ASSERT_TRUE(thread.Run(StoreArgument, &value));
    // Holds whether or not the entry function has finished, since nothing sets the flag again.
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.WaitForExit();
}

TEST(Thread, FailedCreationIsReportedAndLeavesTheThreadStopped)
{
    Thread thread;
    int value = 0;
    // No host can give a stack this large.
    const size_t impossibleStack = size_t(1) << 62;
    EXPECT_FALSE(thread.Run(StoreArgument, &value, impossibleStack));
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetPlatformThread().handle, 0u);
    // With no thread started, the wait has to return at once.
    thread.WaitForExit();
    // Still 0, so the entry function never ran.
    EXPECT_EQ(value, 0);

    // The same Thread starts normally afterwards.
    ASSERT_TRUE(thread.Run(StoreArgument, &value));
    thread.WaitForExit();
    EXPECT_EQ(value, 42);
}

TEST(Thread, RunRefusesAThreadThatWasNotJoined)
{
    Semaphore release;
    Thread thread;
    ASSERT_TRUE(thread.Run(WaitForRelease, &release));
    // Kept to show that the refused second Run leaves the first thread's handle in place.
    const Platform::ThreadId first = thread.GetPlatformThread().handle;
    {
        LogCapture log;
        EXPECT_FALSE(thread.Run(WaitForRelease, &release));
        EXPECT_TRUE(log.Contains("Thread::Run: the thread was started before and has not been joined."));
    }
    EXPECT_EQ(thread.GetPlatformThread().handle, first);
    EXPECT_TRUE(thread.IsRunning());
    // One signal is enough, because the refused Run started no second waiter.
    release.Signal();
    thread.WaitForExit();
}

TEST(Thread, SetPriorityStoresTheValueWhetherRunningOrNot)
{
    Thread thread;
    // No thread exists yet, so the value is only stored.
    thread.SetPriority(0);
    EXPECT_EQ(thread.GetPriority(), 0);

    Semaphore release;
    ASSERT_TRUE(thread.Run(WaitForRelease, &release));
    // The thread is held in its entry function, so this call also takes the path that passes the
    // priority to the host.
    thread.SetPriority(4);
    EXPECT_EQ(thread.GetPriority(), 4);
    release.Signal();
    thread.WaitForExit();
}
