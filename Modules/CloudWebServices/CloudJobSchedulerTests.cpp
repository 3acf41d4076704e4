/*
 * Checks the scheduler's start and stop answers, the order of its jobs and the thread they run on.
 * Record appends a step's value and its thread to a shared Log, which the tests read back once the
 * jobs are done.
 */
#include "Modules/CloudWebServices/CloudJobScheduler.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
struct Log
{
    std::vector<int> order;
    std::vector<std::thread::id> threads;
};

struct Step
{
    Log* log;
    int value;
};

void Record(void* userData)
{
    Step* step = static_cast<Step*>(userData);
    // The log needs no lock: chained jobs never overlap, and the test reads it only after Stop has
    // returned.
    step->log->order.push_back(step->value);
    step->log->threads.push_back(std::this_thread::get_id());
}
} // namespace

TEST(CloudJobScheduler, StartAndStopAnswerFalseWhenNothingChanges)
{
    CloudJobScheduler scheduler;
    EXPECT_FALSE(scheduler.Stop());
    EXPECT_TRUE(scheduler.Start());
    EXPECT_FALSE(scheduler.Start());
    EXPECT_TRUE(scheduler.IsStarted());
    EXPECT_TRUE(scheduler.Stop());
    EXPECT_FALSE(scheduler.Stop());
    EXPECT_FALSE(scheduler.IsStarted());
    // A stopped scheduler starts again.
    EXPECT_TRUE(scheduler.Start());
}

TEST(CloudJobScheduler, JobsRunInOrderOffTheCallerAndStopWaitsForThemAll)
{
    Log log;
    std::vector<Step> steps;
    // All steps are added before a pointer to one is taken, as push_back may move the elements.
    for (int i = 0; i < 200; ++i)
        steps.push_back({&log, i});
    CloudJobScheduler scheduler;
    ASSERT_TRUE(scheduler.Start());
    for (Step& step : steps)
        EXPECT_TRUE(scheduler.ScheduleJob(&Record, &step));
    ASSERT_TRUE(scheduler.Stop());
    ASSERT_EQ(log.order.size(), steps.size());
    for (int i = 0; i < int(steps.size()); ++i)
        EXPECT_EQ(log.order[size_t(i)], i);
    // The first job cannot have been picked up by the caller: nothing waited while it was queued.
    EXPECT_NE(log.threads.front(), std::this_thread::get_id());
}

TEST(CloudJobScheduler, AJobScheduledWhileStoppedIsNotLost)
{
    Log log;
    Step step{&log, 7};
    CloudJobScheduler scheduler;
    EXPECT_TRUE(scheduler.ScheduleJob(&Record, &step));
    // Checked without a Stop or a wait, because the job ran inside the ScheduleJob call.
    ASSERT_EQ(log.order.size(), 1u);
    EXPECT_EQ(log.order[0], 7);
}
