/*
 * Checks the priority mappings and the sleep split with tables, priority changes against a fake
 * scheduler, and creation and joining with real host threads. The fake replaces only the scheduler
 * calls, so threads in the creation test do start while their priority changes are merely
 * recorded. Captured log entries show which errors a join reports. The self-join test uses two
 * semaphores to fix the order between the two threads.
 */
#include "Runtime/Threads/PlatformThread.h"

#include "Platform/System/PlatformSystemThread.h"
#include "Runtime/Primitives/Sanitizers.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// A policy with the range 15..47 whose threads are created at 31.
class FakeScheduler : public Platform::ThreadScheduler
{
  public:
    static constexpr int kPolicy = 7;
    int minimum = 15;
    int maximum = 47;
    int current = 31;
    // When false, GetSchedule still fills its outputs but reports failure, so code that ignored
    // the result would go on with plausible numbers.
    bool readable = true;
    std::vector<int> applied;

    bool GetSchedule(Platform::ThreadId, int& policy, int& priority) override
    {
        policy = kPolicy;
        priority = current;
        return readable;
    }
    // Another policy gets -1, so a caller that did not pass on the policy from GetSchedule would
    // compute a wrong target.
    int GetMinimumPriority(int policy) override { return policy == kPolicy ? minimum : -1; }
    int GetMaximumPriority(int policy) override { return policy == kPolicy ? maximum : -1; }
    bool SetSchedule(Platform::ThreadId, int policy, int priority) override
    {
        EXPECT_EQ(policy, kPolicy);
        applied.push_back(priority);
        // Kept up to date so that a repeated request finds the thread already at its target.
        current = priority;
        return true;
    }
};

void* DoNothing(void*) { return nullptr; }
} // namespace

TEST(PlatformThread, PriorityMapsToQualityOfServiceClass)
{
    const struct
    {
        int32_t priority;
        // 3 is a valid priority without a class of its own; 6 and -1 lie outside the range. All
        // three get the default, 21.
        int expected;
    } cases[] = {{0, 9}, {1, 17}, {2, 21}, {3, 21}, {4, 25}, {5, 33}, {6, 21}, {-1, 21}};
    for (const auto& c : cases)
        EXPECT_EQ(GetThreadQualityOfService(c.priority), c.expected) << "priority " << c.priority;
}

TEST(PlatformThread, PriorityMapsToSchedulerPriority)
{
    // Creation priority 31 in the range 15..47.
    const struct
    {
        int32_t priority;
        bool changes;
        int expected;
    } cases[] = {{0, true, 15}, {1, true, 23}, {2, false, 0}, {3, true, 15},
                 {4, true, 47}, {5, true, 47}, {6, true, 15}, {-1, true, 15}};
    for (const auto& c : cases)
    {
        int target = 0;
        EXPECT_EQ(ComputeSchedulerPriority(c.priority, 31, 15, 47, target), c.changes) << "priority " << c.priority;
        // The target has no meaning when nothing changes, so the 0 listed for priority 2 is not
        // compared.
        if (c.changes)
        {
            EXPECT_EQ(target, c.expected) << "priority " << c.priority;
        }
    }
    // Halfway to the creation priority rounds toward zero, also below a negative minimum.
    int target = 0;
    // The distance is 4 - (-5) = 9, half of it is cut to 4, and -5 + 4 = -1.
    ASSERT_TRUE(ComputeSchedulerPriority(1, 4, -5, 10, target));
    EXPECT_EQ(target, -1);
}

TEST(PlatformThread, SetPriorityAppliesOnlyAChange)
{
    Thread thread;
    PlatformThread platformThread;
    // Passed only to the fake, which ignores it, so it need not name a real thread.
    platformThread.handle = 1;
    // The base for priority 1, which gives 15 + (31 - 15) / 2 = 23.
    platformThread.schedulerPriority = 31;

    FakeScheduler scheduler;
    thread.SetPriority(1);
    PlatformThreadSetPriority(platformThread, thread, scheduler);
    EXPECT_EQ(scheduler.applied, std::vector<int>({23}));

    // Already at the target.
    PlatformThreadSetPriority(platformThread, thread, scheduler);
    EXPECT_EQ(scheduler.applied.size(), 1u);

    // Returning to the default applies nothing: the thread stays at 23 and does not go back to 31.
    thread.SetPriority(2);
    PlatformThreadSetPriority(platformThread, thread, scheduler);
    EXPECT_EQ(scheduler.applied.size(), 1u);

    thread.SetPriority(5);
    // Priority 5 would ask for 47, but a schedule that cannot be read ends the call before a
    // target is computed.
    scheduler.readable = false;
    PlatformThreadSetPriority(platformThread, thread, scheduler);
    EXPECT_EQ(scheduler.applied.size(), 1u);
}

TEST(PlatformThread, CreationRecordsTheSchedulerPriorityAndAppliesAllButTheDefault)
{
    // Run once so the Thread holds its entry function; the platform calls below start it again.
    Thread thread;
    ASSERT_TRUE(thread.Run(DoNothing, nullptr));
    thread.WaitForExit();

    const struct
    {
        int32_t priority;
        // Scheduler calls expected during creation: none for the default, and the minimum for 3,
        // which has no level of its own.
        std::vector<int> applied;
    } cases[] = {{2, {}}, {3, {15}}, {1, {23}}, {4, {47}}};
    for (const auto& c : cases)
    {
        // A new fake for each case starts again at 31 with an empty record.
        FakeScheduler scheduler;
        thread.SetPriority(c.priority);
        PlatformThread& platformThread = thread.GetPlatformThread();
        ASSERT_TRUE(PlatformThreadCreate(platformThread, thread, 0, 0x5u, scheduler));
        // Still 31 when another priority was applied, because the value is read before the change.
        EXPECT_EQ(platformThread.schedulerPriority, 31) << "priority " << c.priority;
        EXPECT_EQ(platformThread.affinityMask, 0x5u);
        EXPECT_EQ(scheduler.applied, c.applied) << "priority " << c.priority;
        // Joined in each round, since the next creation overwrites the handle in the same
        // structure.
        PlatformThreadJoin(platformThread, thread);
        EXPECT_EQ(platformThread.handle, 0u);
    }

    FakeScheduler unreadable;
    unreadable.readable = false;
    thread.SetPriority(2);
    ASSERT_TRUE(PlatformThreadCreate(thread.GetPlatformThread(), thread, 0, 0, unreadable));
    // The loop above left 31 in this structure, so 0 shows that creation cleared it.
    EXPECT_EQ(thread.GetPlatformThread().schedulerPriority, 0);
    PlatformThreadJoin(thread.GetPlatformThread(), thread);
}

TEST(PlatformThread, JoiningANullHandleDoesNothing)
{
    LogCapture log;
    Thread thread;
    PlatformThreadJoin(thread.GetPlatformThread(), thread);
    EXPECT_EQ(log.GetCount(), 0u);
}

namespace
{
// Shared by the test and the thread that joins itself: started holds the thread back until the
// test has copied the handle, and done reports that the join has returned.
struct SelfJoin
{
    Thread thread;
    Semaphore started;
    Semaphore done;
    // Starts nonzero so that the final check for 0 proves the value was written.
    Platform::ThreadId handleAfterJoin = 1;
};

void* JoinItself(void* userData)
{
    SelfJoin& test = *static_cast<SelfJoin*>(userData);
    // Not before Run has returned: the creating thread still reads the handle until then.
    test.started.WaitForSignal();
    PlatformThreadJoin(test.thread.GetPlatformThread(), test.thread);
    // Read before done is signalled, so the test sees the finished value after its wait.
    test.handleAfterJoin = test.thread.GetPlatformThread().handle;
    test.done.Signal();
    return nullptr;
}
} // namespace

TEST(PlatformThread, JoiningItselfLogsBothErrorsAndClearsTheHandle)
{
#if VORUN_THREAD_SANITIZER
    GTEST_SKIP() << "the thread sanitizer counts a thread's failed join of itself as its join";
#endif
    LogCapture log;
    SelfJoin test;
    test.thread.SetName("SelfJoiner");
    ASSERT_TRUE(test.thread.Run(JoinItself, &test));
    // Copied before started is signalled, because the self-join clears the stored handle and the
    // host thread must still be joined at the end.
    const Platform::ThreadId handle = test.thread.GetPlatformThread().handle;
    test.started.Signal();
    // Both errors are logged before this signal arrives, so the captured entries are complete.
    test.done.WaitForSignal();

    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "***Thread 'SelfJoiner' tried to join itself!***");
    // EDEADLK is the POSIX error for a thread that joins itself.
    EXPECT_EQ(entries[1].message, "Error joining threads: " + std::to_string(EDEADLK));
    EXPECT_EQ(entries[0].type, kLogTypeError);
    EXPECT_EQ(entries[1].type, kLogTypeError);
    EXPECT_EQ(test.handleAfterJoin, 0u);
    // The Thread has nothing left to join; the host thread is joined here.
    test.thread.WaitForExit();
    EXPECT_EQ(Platform::JoinSystemThread(handle), 0);
}

TEST(PlatformThread, SleepDurationIsSplitInWholeMicroseconds)
{
    // Parts of a microsecond are cut off, so 0.4 microseconds becomes 0. Negative time keeps a
    // positive remainder: -0.5 is -1 s plus 500,000,000 ns. NaN counts as no sleep.
    const struct
    {
        double seconds;
        int64_t wholeSeconds;
        int64_t nanoseconds;
    } cases[] = {
        {0.0, 0, 0},       {0.0000015, 0, 1000},  {2.25, 2, 250000000},
        {0.0000004, 0, 0}, {-0.5, -1, 500000000}, {std::nan(""), 0, 0},
    };
    for (const auto& c : cases)
    {
        const SleepDuration duration = ComputeSleepDuration(c.seconds);
        EXPECT_EQ(duration.seconds, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(duration.nanoseconds, c.nanoseconds) << c.seconds;
    }
    // Huge requests saturate instead of overflowing.
    EXPECT_GT(ComputeSleepDuration(1.0e300).seconds, 0);
    // Only the sign is checked; the size is limited to 1.0e12 seconds before the conversion to an
    // integer.
    EXPECT_LT(ComputeSleepDuration(-1.0e300).seconds, 0);
}
