/*
 * Exercises batching against a real queue with three workers, and once with no queue at all. The
 * pending count shows whether a kick has happened, while atomic counters show how often jobs ran.
 * Counters are read only after the relevant fences are completed, except where a test expects that
 * nothing has run yet or that jobs ran during scheduling.
 */
#include "Runtime/Jobs/JobBatchDispatcher.h"

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>

using JobTest::CountJob;

namespace
{
// The counter is declared after the queue and so destroyed before it; a test must complete its
// fences before returning, or a job could still write to the counter.
class JobBatchDispatcherTest : public testing::Test
{
  protected:
    JobQueue queue{"Test Queue", "TestWorker", 3};
    std::atomic<int> counter{0};
};

// Shared by all jobs of one parallel group and its combine function; atomic because the jobs may
// run on several threads.
struct IndexCount
{
    std::atomic<int> hits{0};
    std::atomic<int> combines{0};
};
void HitIndex(void* userData, uint32_t) { static_cast<IndexCount*>(userData)->hits.fetch_add(1); }
void CountCombine(void* userData) { static_cast<IndexCount*>(userData)->combines.fetch_add(1); }
} // namespace

TEST_F(JobBatchDispatcherTest, HeldJobsRunOnlyOnceKicked)
{
    JobBatchDispatcher batch(0, JobBatchDispatcher::kNeverKick, &queue);
    JobFence fences[10];
    for (JobFence& fence : fences)
        batch.ScheduleJob(fence, CountJob, &counter);
    EXPECT_EQ(batch.GetPendingJobCount(), 10);
    // Held groups are invisible to the workers until the kick.
    EXPECT_EQ(counter.load(), 0);
    batch.KickJobs();
    EXPECT_EQ(batch.GetPendingJobCount(), 0);
    CompleteFences(fences, 10);
    EXPECT_EQ(counter.load(), 10);
}

TEST_F(JobBatchDispatcherTest, ThresholdKicksWhenReached)
{
    // The second case resolves to 3, the fixture's worker count.
    const struct
    {
        int32_t threshold;
        int32_t expectedThreshold;
    } cases[] = {{4, 4}, {JobBatchDispatcher::kKickAtWorkerCount, 3}};
    for (const auto& c : cases)
    {
        JobBatchDispatcher batch(0, c.threshold, &queue);
        EXPECT_EQ(batch.GetKickThreshold(), c.expectedThreshold);
        JobFence fences[5];
        for (int32_t i = 0; i < c.expectedThreshold - 1; ++i)
        {
            batch.ScheduleJob(fences[i], CountJob, &counter);
            EXPECT_EQ(batch.GetPendingJobCount(), i + 1);
        }
        // This job brings the pending count up to the threshold, so AddGroup kicks before
        // returning and the count is back at 0.
        batch.ScheduleJob(fences[c.expectedThreshold - 1], CountJob, &counter);
        EXPECT_EQ(batch.GetPendingJobCount(), 0);
        CompleteFences(fences, uint32_t(c.expectedThreshold));
    }
    // 4 jobs from the first case plus 3 from the second.
    EXPECT_EQ(counter.load(), 7);

    // A parallel job counts all its jobs at once.
    JobBatchDispatcher batch(0, 4, &queue);
    IndexCount run;
    JobFence parallel;
    // One group of 5 passes the threshold of 4 in a single step; groups are never split to meet
    // it.
    batch.ScheduleParallelJob(parallel, HitIndex, &run, 5, CountCombine);
    EXPECT_EQ(batch.GetPendingJobCount(), 0);
    CompleteFence(parallel);
    EXPECT_EQ(run.hits.load(), 5);
    EXPECT_EQ(run.combines.load(), 1);
}

TEST_F(JobBatchDispatcherTest, DestructionKicksWhatIsLeft)
{
    // Lives outside the inner scope so that it can be completed after the batch's destructor has
    // kicked.
    JobFence fence;
    {
        JobBatchDispatcher batch(0, JobBatchDispatcher::kNeverKick, &queue);
        batch.ScheduleJob(fence, CountJob, &counter);
        IndexCount run;
        JobFence none;
        // With 0 jobs no group is created, so the fence stays empty and only the single job above
        // is pending.
        batch.ScheduleParallelJob(none, HitIndex, &run, 0, CountCombine);
        EXPECT_TRUE(none.IsEmpty());
        EXPECT_EQ(batch.GetPendingJobCount(), 1);
    }
    CompleteFence(fence);
    EXPECT_EQ(counter.load(), 1);
}

TEST_F(JobBatchDispatcherTest, CompletingAHeldFenceRunsItBeforeTheKick)
{
    JobBatchDispatcher batch(0, JobBatchDispatcher::kNeverKick, &queue);
    JobFence first;
    JobFence second;
    batch.ScheduleJob(first, CountJob, &counter);
    batch.ScheduleJob(second, CountJob, &counter, first);
    // Neither group has been dispatched. Dispatching the second finds its dependency pending, so
    // its job is chained behind the first, which gets dispatched on the way; the first job's
    // completion then releases the second.
    CompleteFence(second);
    EXPECT_EQ(counter.load(), 2);
    EXPECT_TRUE(IsFenceComplete(first));
    // The kick hands over groups that already ran; their holds are released without running
    // them again.
    batch.KickJobs();
    JobFence later;
    batch.ScheduleJob(later, CountJob, &counter);
    batch.KickJobs();
    CompleteFence(later);
    // 3 rather than 5 shows that the two early jobs did not run again, and that the batch still
    // works after such a kick.
    EXPECT_EQ(counter.load(), 3);
}

TEST_F(JobBatchDispatcherTest, CombineDependencies)
{
    JobBatchDispatcher batch(0, JobBatchDispatcher::kNeverKick, &queue);
    JobFence combined;
    batch.CombineDependencies(combined, nullptr, 0);
    EXPECT_TRUE(combined.IsEmpty());

    JobFence a;
    JobFence b;
    batch.ScheduleJob(a, CountJob, &counter);
    batch.ScheduleJob(b, CountJob, &counter);
    const JobFence same[] = {a, a, a};
    // Equal inputs need no new group, so the fence is copied and both jobs stay pending.
    batch.CombineDependencies(combined, same, 3);
    EXPECT_EQ(combined, a);
    EXPECT_EQ(batch.GetPendingJobCount(), 2);

    const JobFence different[] = {a, b};
    batch.CombineDependencies(combined, different, 2);
    EXPECT_EQ(batch.GetPendingJobCount(), 0);
    // A new group, or a finished input's group used again at a later generation.
    EXPECT_FALSE(combined == a);
    EXPECT_FALSE(combined == b);
    // The combined group has one no-op job behind each input, so it can complete only after both a
    // and b.
    CompleteFence(combined);
    EXPECT_TRUE(IsFenceComplete(a));
    EXPECT_TRUE(IsFenceComplete(b));
    EXPECT_EQ(counter.load(), 2);
}

// Uses no fixture, since the batch must find no queue. The null check is fatal because with a job
// system queue the job would be held, and the counter would still read 0 without a kick.
TEST(JobBatchDispatcherWithoutQueue, RunsJobsAtOnce)
{
    ASSERT_EQ(GetJobQueue(), nullptr);
    std::atomic<int> counter{0};
    JobBatchDispatcher batch;
    JobFence fence;
    batch.ScheduleJob(fence, CountJob, &counter);
    EXPECT_EQ(counter.load(), 1);
    IndexCount run;
    batch.ScheduleParallelJob(fence, HitIndex, &run, 3, CountCombine);
    EXPECT_EQ(run.hits.load(), 3);
    EXPECT_EQ(run.combines.load(), 1);
}
