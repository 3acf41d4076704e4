/*
 * Exercises the free functions of the job system in three states: never initialised, running for a
 * whole suite, and stopped before shutdown. Jobs report through atomic counters owned by the test,
 * which then compares totals once the fences are complete. The counters and job data live on the
 * stack of the scheduling function, so the work must have finished before that function returns. A
 * stress test and a probe of the running-job mark cover ordering across threads and the different
 * ways a job can run.
 */
#include "Runtime/Jobs/JobSystem.h"

#include "Platform/System/PlatformSystemThread.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobTestHelpers.h"
#include "Runtime/Jobs/RunningJob.h"
#include "Runtime/TestSupport/AssertDeathTest.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace JobSystemTests
{

using JobTest::CountJob;

// Needs a process state without a global queue, which the first check confirms. Each call has run
// its work by the time it returns, so the counter can be read without waiting: 1 after the single
// job, 3 after the list of two.
TEST(JobSystemWithoutInitialisation, RunsScheduledWorkAtOnce)
{
    ASSERT_EQ(GetJobQueue(), nullptr);
    EXPECT_EQ(GetJobWorkerCount(), 0);
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJob(fence, CountJob, &counter, kJobScheduleImmediately);
    EXPECT_EQ(counter.load(), 1);
    EXPECT_TRUE(fence.IsEmpty());
    const JobListEntry jobs[] = {{CountJob, &counter}, {CountJob, &counter}};
    ScheduleJobList(fence, jobs, 2, 0);
    EXPECT_EQ(counter.load(), 3);
    EXPECT_FALSE(ExecuteOneJobIfAny());
    ExecuteMainThreadJobs();
}

namespace
{
// Starts one job system for the whole suite rather than one per test, so its tests share the
// queues and must complete their own work. The teardown leaves no global queue behind for the
// suites that follow.
class JobSystemTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { InitializeJobSystem(); }
    static void TearDownTestSuite() { ShutdownJobSystem(); }
};

// Room for 16 indices, so a parallel job given this data may have at most 16 jobs.
struct IndexRun
{
    std::atomic<int> hits[16] = {};
    std::atomic<int> combines{0};
};
void HitIndex(void* userData, uint32_t index) { static_cast<IndexRun*>(userData)->hits[index].fetch_add(1); }
void CountCombine(void* userData) { static_cast<IndexRun*>(userData)->combines.fetch_add(1); }
} // namespace

TEST_F(JobSystemTest, StartsTheQueuesOfTheEngine)
{
    JobQueue* queue = GetJobQueue();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(GetJobWorkerCount(), JobQueue::ComputeWorkerCount(-1, Platform::GetProcessorCount()));
    EXPECT_STREQ(queue->GetName(), "Vorun Job System");
    EXPECT_STREQ(queue->GetThreadName(), "Worker Thread");
    ASSERT_NE(GetBackgroundJobQueue(), nullptr);
    EXPECT_EQ(GetBackgroundJobQueue()->GetJobQueue().GetWorkerCount(), 16);
    ASSERT_NE(GetJobBatchDispatcher(), nullptr);
    EXPECT_EQ(GetJobBatchDispatcher()->GetKickThreshold(), JobBatchDispatcher::kNeverKick);
}

TEST_F(JobSystemTest, ScheduleFunctionsCompleteTheirWork)
{
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJob(fence, CountJob, &counter, kJobScheduleImmediately);
    // Scheduling into a fence completes what it held.
    ScheduleJob(fence, CountJob, &counter, 0);
    // Only the first job is certain to be done, because scheduling the second completed its fence.
    // The second may or may not have run yet, hence at least 1 rather than an exact count.
    EXPECT_GE(counter.load(), 1);
    JobFence returned = ScheduleJobReturnFence(CountJob, &counter, kJobScheduleImmediately);
    JobFence after;
    ScheduleJobAfter(after, CountJob, &counter, returned, kJobScheduleWithoutDefaultDependency);
    const JobListEntry jobs[] = {{CountJob, &counter}, {CountJob, &counter}};
    JobFence list;
    ScheduleJobListAfter(list, jobs, 2, after, kJobScheduleImmediately);
    // A copy to compare with: had the empty list completed this fence, it would be empty and
    // differ from `list`.
    JobFence unchanged = list;
    ScheduleJobList(unchanged, jobs, 0, kJobScheduleImmediately);
    EXPECT_EQ(unchanged, list);

    IndexRun run;
    JobFence parallel;
    ScheduleParallelJobAfter(parallel, HitIndex, &run, 16, list, CountCombine, 0);
    // These are copies, so completing them empties the array and leaves the named fences as they
    // were. Waiting on both still covers the same work.
    JobFence all[] = {fence, returned, after, list, parallel};
    CompleteFences(all, 5);
    for (const JobFence& f : all)
        EXPECT_TRUE(f.IsEmpty());
    // Two jobs through `fence`, one each through `returned` and `after`, and two in the list make
    // 6; the parallel job counts in `run` instead.
    EXPECT_EQ(counter.load(), 6);
    for (const std::atomic<int>& hit : run.hits)
        EXPECT_EQ(hit.load(), 1);
    EXPECT_EQ(run.combines.load(), 1);

    JobFence none;
    IndexRun unused;
    // With 0 jobs nothing may touch `unused`, not even the combine step.
    ScheduleParallelJob(none, HitIndex, &unused, 0, CountCombine, kJobScheduleImmediately);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(unused.combines.load(), 0);
}

TEST_F(JobSystemTest, WaitForFenceLeavesTheFenceAndCombineCoversAll)
{
    std::atomic<int> counter{0};
    JobFence fences[4];
    for (JobFence& fence : fences)
        ScheduleJob(fence, CountJob, &counter, kJobScheduleImmediately);
    JobFence combined = CombineFences(fences, 4);
    WaitForFence(combined);
    // Waiting and completing differ here: the wait leaves the group in the fence, so it is
    // complete yet not empty.
    EXPECT_FALSE(combined.IsEmpty());
    EXPECT_TRUE(IsFenceComplete(combined));
    for (const JobFence& fence : fences)
        EXPECT_TRUE(IsFenceComplete(fence));
    EXPECT_EQ(counter.load(), 4);
    // A count of 0 must not clear anything, so the first fence keeps its finished group.
    CompleteFences(fences, 0);
    EXPECT_FALSE(fences[0].IsEmpty());
}

namespace
{
// Several threads schedule chains of dependent jobs of every kind at once; each chain link adds
// to its own slot, and the chain's last job checks that every earlier link ran first.
struct ChainStress
{
    static constexpr int kThreads = 4;
    static constexpr int kChainsPerThread = 300;
    static constexpr int kLinks = 6;
    // Hands each scheduling thread its own number, used only to vary the flags.
    std::atomic<int> nextThread{0};
    std::atomic<int> linkRuns{0};
    std::atomic<int> parallelRuns{0};
    std::atomic<int> combines{0};
    // Stays 0 when all links run in order; raised both by a link that finds the wrong progress and
    // by the final check of each chain.
    std::atomic<int> orderViolations{0};
};

// The data of one job. All links of a chain share one progress counter, which holds the number of
// links already run.
struct Link
{
    ChainStress* stress;
    std::atomic<int>* progress;
    int position;
};

void RunLink(void* userData)
{
    Link& link = *static_cast<Link*>(userData);
    // Link 3 must find exactly 3: a smaller value means an earlier link is missing, a larger one
    // that a later link came first. Acquire here pairs with the release store below, as the links
    // of a chain may run on different threads.
    if (link.progress->load(std::memory_order_acquire) != link.position)
        link.stress->orderViolations.fetch_add(1);
    link.progress->store(link.position + 1, std::memory_order_release);
    link.stress->linkRuns.fetch_add(1);
}

void RunParallelPart(void* userData, uint32_t) { static_cast<ChainStress*>(userData)->parallelRuns.fetch_add(1); }
void CombineParts(void* userData) { static_cast<ChainStress*>(userData)->combines.fetch_add(1); }

// Builds 300 chains of 6 links and waits for all of them. It runs on several threads at once,
// sharing only the stress counters; progress, links and fences are its own.
void* ScheduleChains(void* userData)
{
    ChainStress& stress = *static_cast<ChainStress*>(userData);
    const int thread = stress.nextThread.fetch_add(1);
    // These vectors get their full size up front, because queued jobs keep pointers into the first
    // two and growing them would move the elements.
    std::vector<std::atomic<int>> progress(ChainStress::kChainsPerThread);
    std::vector<Link> links(ChainStress::kChainsPerThread * ChainStress::kLinks);
    std::vector<JobFence> ends(ChainStress::kChainsPerThread);
    for (int chain = 0; chain < ChainStress::kChainsPerThread; ++chain)
    {
        JobFence previous;
        for (int position = 0; position < ChainStress::kLinks; ++position)
        {
            Link& link = links[chain * ChainStress::kLinks + position];
            link = {&stress, &progress[chain], position};
            // Every third link is scheduled without the immediate flag, so both modes mix within a
            // chain: for thread 0 and chain 0 these are positions 0 and 3.
            const uint32_t flags = (chain + position + thread) % 3 == 0 ? 0u : uint32_t(kJobScheduleImmediately);
            JobFence next;
            if (position == 2)
            {
                // A parallel side branch joined back in through a combined fence.
                JobFence side;
                // The side branch and link 2 both depend on link 1 and may run side by side. The
                // branch never touches the progress counter, so it cannot upset the order check,
                // and link 3 waits for both.
                ScheduleParallelJobAfter(side, RunParallelPart, &stress, 3, previous, CombineParts, flags);
                ScheduleJobAfter(next, RunLink, &link, previous, flags);
                const JobFence both[] = {side, next};
                next = CombineFences(both, 2);
            }
            else
                ScheduleJobAfter(next, RunLink, &link, previous, flags);
            previous = next;
        }
        ends[chain] = previous;
        // Waits for chains 0, 7, 14 and so on while scheduling goes on, so waiting and scheduling
        // overlap between threads.
        if (chain % 7 == 0)
            CompleteFence(ends[chain]);
    }
    // Must come before the return, since the running jobs use the local vectors. It also takes the
    // fences already emptied above.
    CompleteFences(ends.data(), uint32_t(ends.size()));
    // Catches a chain whose last links never ran, which no check inside a link could report.
    for (const std::atomic<int>& p : progress)
        if (p.load() != ChainStress::kLinks)
            stress.orderViolations.fetch_add(1);
    return nullptr;
}
} // namespace

TEST_F(JobSystemTest, ConcurrentSchedulersKeepEveryDependency)
{
    ChainStress stress;
    Thread threads[ChainStress::kThreads];
    for (Thread& thread : threads)
        ASSERT_TRUE(thread.Run(ScheduleChains, &stress));
    // The main thread schedules chains too, so it also sleeps and wakes while waiting.
    ScheduleChains(&stress);
    // The threads use `stress` on this stack, and the totals are final only once they have all
    // ended.
    for (Thread& thread : threads)
        thread.WaitForExit();

    // Four threads plus the main one make 5 * 300 = 1500 chains, so 9000 links, 4500 parallel
    // parts and 1500 combine calls are expected.
    const int chains = (ChainStress::kThreads + 1) * ChainStress::kChainsPerThread;
    EXPECT_EQ(stress.orderViolations.load(), 0);
    EXPECT_EQ(stress.linkRuns.load(), chains * ChainStress::kLinks);
    EXPECT_EQ(stress.parallelRuns.load(), chains * 3);
    EXPECT_EQ(stress.combines.load(), chains);
}

TEST(JobSystemLifecycle, ShutdownAfterStoppingRunsWhatTheGlobalBatchStillHolds)
{
    InitializeJobSystem();
    std::atomic<int> counter{0};
    JobFence held;
    GetJobBatchDispatcher()->ScheduleJob(held, CountJob, &counter);
    StopJobWorkers();
    // The job sits in the batch, so neither scheduling nor stopping the workers has run it.
    // Deleting the batch inside ShutdownJobSystem does, which is why `counter` has to outlive that
    // call.
    EXPECT_EQ(counter.load(), 0);
    ShutdownJobSystem();
    EXPECT_EQ(counter.load(), 1);
    EXPECT_EQ(GetJobQueue(), nullptr);
    EXPECT_EQ(GetBackgroundJobQueue(), nullptr);
    EXPECT_EQ(GetJobBatchDispatcher(), nullptr);
}

namespace
{
// What IsRunningJob said inside each job, its combine step and a job that ran another while it
// waited (after the inner one ran).
struct RunningJobProbe
{
    // Probes that ran with the mark set; the other counter takes those without it and has to stay
    // 0.
    std::atomic<int> inJob{0};
    std::atomic<int> outsideJob{0};
};
void ProbeRunningJob(void* userData)
{
    auto& probe = *static_cast<RunningJobProbe*>(userData);
    (IsRunningJob() ? probe.inJob : probe.outsideJob).fetch_add(1);
}
void ProbeRunningParallelJob(void* userData, uint32_t) { ProbeRunningJob(userData); }
// Adds 2 to the probe: one from the inner job and one from itself after the wait. The second shows
// that an inner job ending on this thread does not clear the mark of the outer one.
void ProbeAfterWaitingForAnother(void* userData)
{
    JobFence inner;
    ScheduleJob(inner, ProbeRunningJob, userData, kJobScheduleImmediately);
    CompleteFence(inner);
    ProbeRunningJob(userData);
}

// Every way a job runs marks the thread, with workers or without; the mark ends with the job.
void ExpectEveryJobMarked()
{
    RunningJobProbe probe;
    JobFence fence;
    ScheduleJob(fence, ProbeRunningJob, &probe, kJobScheduleImmediately);
    CompleteFence(fence);
    ScheduleParallelJob(fence, ProbeRunningParallelJob, &probe, 4, ProbeRunningJob, kJobScheduleImmediately);
    CompleteFence(fence);
    const JobListEntry jobs[] = {{ProbeRunningJob, &probe}, {ProbeAfterWaitingForAnother, &probe}};
    ScheduleJobList(fence, jobs, 2, kJobScheduleImmediately);
    CompleteFence(fence);
    // One single job, four parallel parts, their combine step, the plain list entry, and two from
    // the entry that waits for another.
    EXPECT_EQ(probe.inJob.load(), 1 + 4 + 1 + 1 + 2);
    EXPECT_EQ(probe.outsideJob.load(), 0);
    // This thread may have run some of the jobs itself, so the mark has to be gone again after the
    // last wait.
    EXPECT_FALSE(IsRunningJob());
}
} // namespace

TEST(JobSystemWithoutInitialisation, WorkRunAtOnceIsMarkedAsAJob) { ExpectEveryJobMarked(); }

TEST_F(JobSystemTest, JobsOnWorkersAndOnTheWaitingThreadAreMarked)
{
    ExpectEveryJobMarked();
    // A queued job that the main thread runs itself while it waits is marked too.
    JobQueue& queue = *GetJobQueue();
    // Keeps the workers busy so that the probe is left for the main thread. Releasing them before
    // CompleteFence would let a worker take the job, and the test would no longer show what it is
    // for.
    JobTest::OccupiedWorkers occupied(queue);
    RunningJobProbe probe;
    JobFence fence = queue.ScheduleJob(ProbeRunningJob, &probe, JobFence(), kJobGroupModeImmediate);
    CompleteFence(fence);
    occupied.Release();
    EXPECT_EQ(probe.inJob.load(), 1);
    EXPECT_FALSE(IsRunningJob());
}

TEST(JobSystemDeathTest, SetUpAndShutdownOffTheMainThreadAbort)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // This style runs the death test in a freshly started copy of the test program instead of a
    // bare fork, which matters in a process that uses threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No queue exists in this test, yet stopping and shutting down must still abort, because their
    // thread check stands before the null checks. The lambda captures nothing and so converts to
    // the plain function pointer the table holds.
    const std::pair<const char*, void (*)()> entryPoints[] = {
        {"InitializeJobSystem", &InitializeJobSystem},
        {"StopJobWorkers", &StopJobWorkers},
        {"ShutdownJobSystem", &ShutdownJobSystem},
        // A queue of its own is made on the main thread too.
        {"CreateJobQueue", [] { DestroyJobQueue(CreateJobQueue("Off Thread", "Off Thread Worker", 1)); }},
    };
    for (const auto& [name, entryPoint] : entryPoints)
    {
        // The pattern accepts either of two source files, since the failing check need not sit in
        // the entry point itself.
        EXPECT_DEATH(
            RunOnAnotherThread(entryPoint),
            "(JobSystem|JobPools)\\.cpp:[0-9]+: VORUN_ASSERT\\(CurrentThread::IsMainThread\\(\\)\\) failed: called off "
            "the main thread")
            << name;
    }
}

} // namespace JobSystemTests
