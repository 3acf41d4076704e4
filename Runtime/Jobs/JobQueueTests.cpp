/*
 * Runs the job queue against real worker threads and checks which jobs ran, where, and in what
 * order. Most tests build their own queue, pass jobs a pointer to a probe object on the test's
 * stack, and read that object once a fence or semaphore shows the job is done. Where timing would
 * decide the result, the workers are held busy or a job waits on a gate, so queued work stays put
 * until the test moves it. Probes declared after the queue die before it, and the queue's
 * destructor runs leftover jobs, so those tests must see their jobs finished before leaving scope.
 */
#include "Runtime/Jobs/JobQueue.h"

#include "Platform/System/PlatformSystemThread.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobTestHelpers.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/TestSupport/AssertDeathTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using JobTest::CountJob;
using JobTest::OccupiedWorkers;
using JobTest::SpinUntil;

TEST(JobQueue, WorkerCountFollowsTheProcessorCount)
{
    // A request of -1 derives the count from the processors: 8 gives 7, 1 gives 0 raised to 1, 200
    // gives 199 cut to 128. An explicit request ignores the processors, so 16 on 2 stays 16, but
    // keeps the same bounds: 0 becomes 1 and 500 becomes 128.
    const struct
    {
        int32_t requested;
        int32_t processors;
        int32_t expected;
    } cases[] = {{-1, 1, 1}, {-1, 2, 1}, {-1, 8, 7}, {-1, 200, 128}, {0, 8, 1}, {3, 8, 3}, {16, 2, 16}, {500, 8, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(JobQueue::ComputeWorkerCount(c.requested, c.processors), c.expected)
            << c.requested << " workers on " << c.processors << " processors";
}

namespace
{
struct WorkerProbe
{
    Semaphore ran;
    char hostName[32] = {};
    // Starts as true, so the false the test expects can only have been written by the job.
    bool onMainThread = true;
};

void ProbeWorker(void* userData)
{
    WorkerProbe& probe = *static_cast<WorkerProbe*>(userData);
    Platform::GetCallingThreadName(probe.hostName, sizeof(probe.hostName));
    probe.onMainThread = CurrentThread::IsMainThread();
    // Signalled last: the test reads the other fields as soon as it wakes.
    probe.ran.Signal();
}
} // namespace

TEST(JobQueue, WorkersAreNamedAndRunJobsScheduledEitherWay)
{
    JobQueue queue("Test Queue", "TestWorker", 2);
    ASSERT_EQ(queue.GetWorkerCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(queue.GetWorker(i).IsRunning());
        EXPECT_STREQ(queue.GetWorker(i).GetName(), "TestWorker");
        // The constructor call above leaves the size out, so this is the default,
        // kWorkerTempAllocatorSize.
        EXPECT_EQ(queue.GetWorker(i).GetTempAllocatorSize(), 262144u);
    }

    for (uint16_t mode : {kJobGroupModeImmediate, kJobGroupModeDeferred})
    {
        WorkerProbe probe;
        JobFence fence = queue.ScheduleJob(ProbeWorker, &probe, JobFence(), mode);
        // Waiting on the semaphore rather than the fence: only a worker can have run it.
        probe.ran.WaitForSignal();
        EXPECT_STREQ(probe.hostName, "TestWorker");
        EXPECT_FALSE(probe.onMainThread);
        // Still needed after the semaphore: the job signals from inside its own body and may not
        // have returned yet, while the probe is destroyed at the end of this pass.
        CompleteFence(fence);
        EXPECT_TRUE(fence.IsEmpty());
    }
}

TEST(JobQueue, CompletingAFenceRunsItsQueuedJobsOnTheWaitingThread)
{
    JobQueue queue("Test Queue", "TestWorker", 1);
    // With the single worker held, neither job below can start by itself, which makes the checks
    // for incomplete fences and a zero counter independent of timing.
    OccupiedWorkers occupied(queue);
    std::atomic<int> counter{0};
    JobFence immediate = queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeImmediate);
    JobFence deferred = queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeDeferred);
    EXPECT_FALSE(IsFenceComplete(immediate));
    EXPECT_FALSE(IsFenceComplete(deferred));
    EXPECT_EQ(counter.load(), 0);

    // Waiting stops as soon as this fence is complete, so the deferred job is still unrun and the
    // counter reads 1, not 2.
    CompleteFence(immediate);
    EXPECT_EQ(counter.load(), 1);
    CompleteFence(deferred);
    EXPECT_EQ(counter.load(), 2);
    EXPECT_TRUE(immediate.IsEmpty());

    JobFence empty;
    CompleteFence(empty);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(IsFenceComplete(empty));
}

TEST(JobQueue, FenceOfARecycledGroupStaysComplete)
{
    JobQueue queue("Test Queue", "TestWorker", 1);
    OccupiedWorkers occupied(queue);
    std::atomic<int> counter{0};
    // With the worker occupied, this thread runs the job and returns its group to the pool.
    JobFence first = queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeImmediate);
    // Copied before the wait, because completing a fence empties the one passed in.
    const JobFence old = first;
    CompleteFence(first);

    JobFence second = queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeImmediate);
    // The premise of the test: with a different group, the old fence would look complete without
    // the tag ever being compared.
    ASSERT_EQ(second.group, old.group);
    EXPECT_NE(second.tag, old.tag);
    // Both fences name the same group and differ in the tag alone, so the old one must read as
    // complete while the new job is still queued.
    EXPECT_TRUE(IsFenceComplete(old));
    EXPECT_FALSE(IsFenceComplete(second));
    CompleteFence(second);
    EXPECT_TRUE(IsFenceComplete(old));
    EXPECT_EQ(counter.load(), 2);
}

namespace
{
struct ParallelRun
{
    static constexpr uint32_t kJobs = 64;
    std::atomic<int> hits[kJobs] = {};
    std::atomic<int> finished{0};
    std::atomic<int> combines{0};
    // Stays -1 if the combine never ran. It needs no atomic: the combine job writes it and the
    // test reads it after completing the fence.
    int finishedWhenCombined = -1;
};

void RunIndex(void* userData, uint32_t index)
{
    ParallelRun& run = *static_cast<ParallelRun*>(userData);
    run.hits[index].fetch_add(1);
    run.finished.fetch_add(1);
}

void Combine(void* userData)
{
    ParallelRun& run = *static_cast<ParallelRun*>(userData);
    // A snapshot of how many index jobs had finished. A combine that started with three still
    // running would record 61 instead of 64.
    run.finishedWhenCombined = run.finished.load();
    run.combines.fetch_add(1);
}
} // namespace

TEST(JobQueue, ParallelJobRunsEveryIndexOnceThenCombinesOnce)
{
    JobQueue queue("Test Queue", "TestWorker", 3);
    for (uint16_t mode : {kJobGroupModeImmediate, kJobGroupModeDeferred})
    {
        ParallelRun run;
        JobFence fence = queue.ScheduleParallelJob(RunIndex, &run, ParallelRun::kJobs, Combine, JobFence(), mode);
        CompleteFence(fence);
        for (uint32_t i = 0; i < ParallelRun::kJobs; ++i)
            EXPECT_EQ(run.hits[i].load(), 1) << "index " << i;
        EXPECT_EQ(run.combines.load(), 1);
        EXPECT_EQ(run.finishedWhenCombined, int(ParallelRun::kJobs));
    }

    // With no jobs there is nothing to combine either: the fence is empty and the combine function
    // must not be called.
    ParallelRun none;
    JobFence fence = queue.ScheduleParallelJob(RunIndex, &none, 0, Combine, JobFence(), kJobGroupModeImmediate);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(none.combines.load(), 0);
}

namespace
{
struct ListRun
{
    std::atomic<int> a{0};
    std::atomic<int> b{0};
};
void AddOne(void* counter) { static_cast<std::atomic<int>*>(counter)->fetch_add(1); }
void AddTen(void* counter) { static_cast<std::atomic<int>*>(counter)->fetch_add(10); }
} // namespace

TEST(JobQueue, JobListRunsEachJobWithItsOwnFunction)
{
    JobQueue queue("Test Queue", "TestWorker", 2);
    ListRun run;
    // The steps of 1 and 10 and the two targets make any mix-up visible: a gets 1 + 10 = 11 and b
    // gets 10. Using the first function for every entry would give 2 and 1.
    const JobListEntry jobs[] = {{AddOne, &run.a}, {AddTen, &run.b}, {AddTen, &run.a}};
    JobFence fence = queue.ScheduleJobList(jobs, 3, JobFence(), kJobGroupModeImmediate);
    CompleteFence(fence);
    EXPECT_EQ(run.a.load(), 11);
    EXPECT_EQ(run.b.load(), 10);
    EXPECT_TRUE(queue.ScheduleJobList(jobs, 0, JobFence(), kJobGroupModeImmediate).IsEmpty());
}

namespace
{
// Each step records the order it ran in.
struct OrderedSteps
{
    // Hands out positions: fetch_add returns the value before the addition, so the first step to
    // run records 0, the next 1.
    std::atomic<int> clock{0};
    // -1 marks a step that has not run.
    int ranAt[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    Semaphore gate;
};
struct Step
{
    OrderedSteps* steps;
    int index;
    bool waitForGate;
};
void RunStep(void* userData)
{
    // A step takes its position after passing the gate, so a held step is numbered by when it was
    // let through, not by when a thread picked it up.
    Step& step = *static_cast<Step*>(userData);
    if (step.waitForGate)
        step.steps->gate.WaitForSignal();
    step.steps->ranAt[step.index] = step.steps->clock.fetch_add(1);
}
} // namespace

TEST(JobQueue, DependentJobRunsOnlyAfterItsDependency)
{
    JobQueue queue("Test Queue", "TestWorker", 2);
    OrderedSteps steps;
    // Held at the gate, so the first group cannot finish early and the check that b is incomplete
    // cannot fail by chance.
    Step first{&steps, 0, true};
    Step second{&steps, 1, false};
    JobFence a = queue.ScheduleJob(RunStep, &first, JobFence(), kJobGroupModeImmediate);
    JobFence b = queue.ScheduleJob(RunStep, &second, a, kJobGroupModeImmediate);
    // Deferred behind a: dispatched later by a worker, still after a.
    Step third{&steps, 2, false};
    JobFence c = queue.ScheduleJob(RunStep, &third, a, kJobGroupModeDeferred);
    EXPECT_FALSE(IsFenceComplete(b));
    // Must come before the waits: a waiting thread runs queued jobs, so this one could pick up the
    // first step and block on a gate that nobody else opens.
    steps.gate.Signal();
    CompleteFence(b);
    CompleteFence(c);
    EXPECT_TRUE(IsFenceComplete(a));
    EXPECT_EQ(steps.ranAt[0], 0);
    // The second and third steps depend on the first but not on each other, and two workers may
    // run them in either order. Each is therefore compared with the first alone.
    EXPECT_GT(steps.ranAt[1], steps.ranAt[0]);
    EXPECT_GT(steps.ranAt[2], steps.ranAt[0]);
}

TEST(JobQueue, ImmediateJobBehindHeldDeferredGroupsDispatchesThemInOrder)
{
    JobQueue queue("Test Queue", "TestWorker", 2);
    OrderedSteps steps;
    Step steps3[3] = {{&steps, 0, false}, {&steps, 1, false}, {&steps, 2, false}};
    Step last{&steps, 3, false};
    {
        // Never kicked before the immediate job: nothing but the chaining can dispatch them.
        JobBatchDispatcher batch(0, JobBatchDispatcher::kNeverKick, &queue);
        JobFence d1, d2, d3;
        batch.ScheduleJob(d1, RunStep, &steps3[0]);
        batch.ScheduleJob(d2, RunStep, &steps3[1], d1);
        batch.ScheduleJob(d3, RunStep, &steps3[2], d2);
        JobFence behind = queue.ScheduleJob(RunStep, &last, d3, kJobGroupModeImmediate);
        CompleteFence(behind);
        EXPECT_TRUE(IsFenceComplete(d1));
        EXPECT_TRUE(IsFenceComplete(d2));
        EXPECT_TRUE(IsFenceComplete(d3));
    }
    // Every step depends on the one before, so the positions are exact even with two workers.
    EXPECT_EQ(steps.ranAt[0], 0);
    EXPECT_EQ(steps.ranAt[1], 1);
    EXPECT_EQ(steps.ranAt[2], 2);
    EXPECT_EQ(steps.ranAt[3], 3);
}

TEST(JobQueue, CombinedFenceCompletesAfterAllInputs)
{
    JobQueue queue("Test Queue", "TestWorker", 1);
    std::atomic<int> counter{0};
    OccupiedWorkers occupied(queue);
    JobFence inputs[3];
    inputs[0] = queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeImmediate);
    inputs[1] = queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeDeferred);
    // Already complete.
    JobFence done = queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeImmediate);
    // The check on the combined fence below relies on at least one of the first two inputs still
    // being unrun after this wait.
    CompleteFence(done);
    // Copied after the wait, so this input is an empty fence, which must not hold the combined one
    // back.
    inputs[2] = done;

    JobFence combined = queue.CombineFences(inputs, 3);
    EXPECT_FALSE(IsFenceComplete(combined));
    JobFence after = queue.ScheduleJob(CountJob, &counter, combined, kJobGroupModeImmediate);
    CompleteFence(after);
    EXPECT_TRUE(IsFenceComplete(combined));
    EXPECT_TRUE(IsFenceComplete(inputs[0]));
    EXPECT_TRUE(IsFenceComplete(inputs[1]));
    // Two queued inputs, the one completed early, and the job behind the combined fence.
    EXPECT_EQ(counter.load(), 4);
    EXPECT_TRUE(queue.CombineFences(inputs, 0).IsEmpty());
}

namespace
{
struct SleepProbe
{
    std::atomic<int> started{0};
    // Filled in by the test, since the job can start before ScheduleJob has returned the fence
    // that names its group.
    std::atomic<JobGroup*> group{nullptr};
};

// Finishes only once a thread has registered to sleep on its own group.
void WaitForASleeper(void* userData)
{
    SleepProbe& probe = *static_cast<SleepProbe*>(userData);
    probe.started.store(1, std::memory_order_release);
    JobGroup* group;
    while (!(group = probe.group.load(std::memory_order_acquire)))
        YieldProcessor();
    // The list on the group's header stays empty until a waiter registers, so this loop holds the
    // group open until then.
    while (!group->header.GetList())
        YieldProcessor();
}
} // namespace

TEST(JobQueue, MainThreadSleepsWhileItsGroupRunsElsewhere)
{
    // Other threads never sleep in a wait, so off the main thread the job would spin forever.
    ASSERT_TRUE(CurrentThread::IsMainThread());
    JobQueue queue("Test Queue", "TestWorker", 1);
    SleepProbe probe;
    JobFence fence = queue.ScheduleJob(WaitForASleeper, &probe, JobFence(), kJobGroupModeImmediate);
    // Must precede the wait: the job cannot end without the pointer, and completing the fence
    // clears it.
    probe.group.store(fence.group, std::memory_order_release);
    // Once the worker has it, nothing is left for this thread to run: it can only sleep.
    SpinUntil(probe.started, 1);
    CompleteFence(fence);
    // Returning from the wait is the whole result; a missed wake-up shows as a hang.
    SUCCEED();
}

namespace
{
struct NestedWait
{
    JobQueue* queue;
    std::atomic<int> inner{0};
    Semaphore done;
};

// Runs on the only worker and waits for a job nobody else can run: the worker must run it.
void WaitInsideJob(void* userData)
{
    NestedWait& nested = *static_cast<NestedWait*>(userData);
    JobFence inner = nested.queue->ScheduleJob(CountJob, &nested.inner, JobFence(), kJobGroupModeImmediate);
    CompleteFence(inner);
    nested.done.Signal();
}
} // namespace

TEST(JobQueue, WorkerWaitingInsideAJobRunsTheQueuedJobsItself)
{
    JobQueue queue("Test Queue", "TestWorker", 1);
    NestedWait nested;
    nested.queue = &queue;
    JobFence outer = queue.ScheduleJob(WaitInsideJob, &nested, JobFence(), kJobGroupModeDeferred);
    // Waits on the semaphore, not the fence: completing the fence would let this thread run the
    // inner job and hide a worker that does not help itself.
    nested.done.WaitForSignal();
    EXPECT_EQ(nested.inner.load(), 1);
    CompleteFence(outer);
}

namespace
{
// A job that schedules a child and then stays busy without helping, so only another thread can
// run the child.
struct StrandedChild
{
    JobQueue* queue = nullptr;
    std::atomic<int> childRan{0};
    // Written by the parent job without synchronization of its own, so it may be read only after
    // the parent's fence is complete.
    JobFence childFence;
};

void ScheduleChildThenSpin(void* userData)
{
    StrandedChild& chain = *static_cast<StrandedChild*>(userData);
    chain.childFence = chain.queue->ScheduleJob(CountJob, &chain.childRan, JobFence(), kJobGroupModeImmediate);
    SpinUntil(chain.childRan, 1);
}
} // namespace

TEST(JobQueue, AJobScheduledByABusyWorkerIsRunByAnotherThread)
{
    // Taken by the other worker while the main thread only watches, or by the waiting main thread.
    for (const bool mainThreadHelps : {false, true})
    {
        SCOPED_TRACE(mainThreadHelps);
        JobQueue queue("Test Queue", "TestWorker", 2);
        StrandedChild chain;
        chain.queue = &queue;
        JobFence fence = queue.ScheduleJob(ScheduleChildThenSpin, &chain, JobFence(), kJobGroupModeImmediate);
        if (!mainThreadHelps)
            SpinUntil(chain.childRan, 1);
        // The parent first: this wait is what makes reading the child's fence valid.
        CompleteFence(fence);
        CompleteFence(chain.childFence);
        EXPECT_EQ(chain.childRan.load(), 1);
    }
}

TEST(JobQueue, ExecuteOneJobRunsQueuedWorkOnTheCallingThread)
{
    JobQueue queue("Test Queue", "TestWorker", 1);
    OccupiedWorkers occupied(queue);
    // False also shows that the occupying jobs have already been started; a queued one would have
    // been run here.
    EXPECT_FALSE(queue.ExecuteOneJob());
    std::atomic<int> counter{0};
    JobFence immediate = queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeImmediate);
    JobFence deferred = queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeDeferred);
    EXPECT_TRUE(queue.ExecuteOneJob());
    EXPECT_EQ(counter.load(), 1);
    // Only the deferred group is left. The call has to dispatch it and run its job in one go, as
    // the counter reaches 2 right after.
    EXPECT_TRUE(queue.ExecuteOneJob());
    EXPECT_EQ(counter.load(), 2);
    EXPECT_FALSE(queue.ExecuteOneJob());
    EXPECT_TRUE(IsFenceComplete(immediate));
    EXPECT_TRUE(IsFenceComplete(deferred));
}

TEST(JobQueue, PendingJobsAddUpOverEveryThreadThatSchedulesOrStartsThem)
{
    JobQueue queue("Test Queue", "TestWorker", 2);
    // Scheduled here and started by the workers.
    OccupiedWorkers occupied(queue);
    // Scheduling and starting are counted in the parts of different threads, so a single part need
    // not be zero; only the sum is.
    EXPECT_EQ(queue.GetPendingJobCount(), 0);
    std::atomic<int> counter{0};
    std::vector<JobFence> fences;
    for (int i = 0; i < 2; ++i)
        fences.push_back(queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeImmediate));
    // Neither a worker nor the thread that made the queue, so its three jobs go into the part
    // shared by all other threads.
    std::thread other(
        [&]
        {
            for (int i = 0; i < 3; ++i)
                fences.push_back(queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeDeferred));
        });
    // Both threads append to the same vector; joining here keeps those accesses apart and makes
    // all five jobs visible to the count: 2 + 3.
    other.join();
    EXPECT_EQ(queue.GetPendingJobCount(), 5);
    EXPECT_TRUE(queue.ExecuteOneJob());
    EXPECT_EQ(queue.GetPendingJobCount(), 4);

    occupied.Release();
    CompleteFences(fences.data(), static_cast<uint32_t>(fences.size()));
    EXPECT_EQ(counter.load(), 5);
    EXPECT_EQ(queue.GetPendingJobCount(), 0);
}

TEST(JobQueue, WorkScheduledAfterShutdownIsNotLost)
{
    // Declared outside the block because the queue's destructor may still run jobs that add to it.
    std::atomic<int> counter{0};
    JobFence waited;
    {
        JobQueue queue("Test Queue", "TestWorker", 2);
        queue.Shutdown(JobQueue::kStopAtOnce);
        EXPECT_FALSE(queue.GetWorker(0).IsRunning());
        waited = queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeImmediate);
        // No worker is left, so this thread has to run the job itself.
        CompleteFence(waited);
        EXPECT_EQ(counter.load(), 1);
        // Never waited for: the queue runs them as it goes.
        queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeImmediate);
        queue.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeDeferred);
        // Does nothing, as the queue is already shut down; leftover jobs are run at the latest by
        // the destructor at the end of this block.
        queue.Shutdown(JobQueue::kStopWhenIdle);
    }
    EXPECT_EQ(counter.load(), 3);
}

TEST(JobQueue, StopWhenIdleFinishesQueuedWorkFirst)
{
    JobQueue queue("Test Queue", "TestWorker", 2);
    std::atomic<int> counter{0};
    std::vector<JobFence> fences;
    {
        OccupiedWorkers occupied(queue);
        for (int i = 0; i < 100; ++i)
            fences.push_back(queue.ScheduleJob(CountJob, &counter, JobFence(),
                                               i % 2 ? kJobGroupModeImmediate : kJobGroupModeDeferred));
        // Has to come before Shutdown, which waits for the queued work while the held workers
        // could not get to it.
        occupied.Release();
        queue.Shutdown(JobQueue::kStopWhenIdle);
    }
    // No fence was completed by hand, so all 100 jobs, half of them deferred, must have run before
    // Shutdown returned.
    EXPECT_EQ(counter.load(), 100);
    for (const JobFence& fence : fences)
        EXPECT_TRUE(IsFenceComplete(fence));
}

TEST(JobQueueDeathTest, GroupAndThreadPreconditionsAssert)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // The queue below has a live worker thread, and this style re-executes the test binary for the
    // dying statement instead of only forking a multithreaded process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    JobQueue queue("Test Queue", "TestWorker", 1);
    // Unlike ScheduleParallelJob, which answers zero jobs with an empty fence, creating the group
    // directly requires at least one.
    EXPECT_DEATH(queue.CreateParallelGroup([](void*, uint32_t) {}, nullptr, 0, nullptr, queue.GetDefaultDependency()),
                 "at least one job");
    EXPECT_DEATH(queue.ScheduleGroup(nullptr, kJobGroupModeDeferred), "a group to schedule");
    // Queues are made and destroyed on the main thread only.
    EXPECT_DEATH(
        {
            std::thread maker([] { JobQueue other("Other Queue", "OtherWorker", 1); });
            maker.join();
        },
        "called off the main thread");
}
