/*
 * Checks the range arithmetic with plain numbers and without starting a job system. A table covers
 * the job count, a helper compares whole splits, and the last test shrinks one array step by step,
 * so its checks depend on the order they stand in.
 */
#include "Runtime/Jobs/JobRange.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace JobRangeTests
{

TEST(JobRange, ComputeJobCount)
{
    // The first row needs (1000 + 63) / 64 = 16 jobs, but 3 workers allow 3 * 2 + 2 = 8. A minimum
    // of 0 or -5 counts as 1, and the INT_MAX rows would overflow if the rounding up were done in
    // 32 bits.
    const struct
    {
        int32_t items;
        int32_t minimum;
        int32_t workers;
        int32_t expected;
    } cases[] = {
        {1000, 64, 3, 8},   {1000, 10, 3, 8},   {1000, 10, 7, 16}, {1000, 500, 7, 2}, {0, 10, 7, 0},
        {5, 10, 7, 1},      {1000, 10, 0, 1},   {-3, 10, 7, 0},    {1000, 0, 7, 16},  {INT_MAX, INT_MAX, 7, 1},
        {INT_MAX, 1, 1, 4}, {100, -5, 100, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeJobCount(c.items, c.minimum, c.workers), c.expected)
            << c.items << " items, " << c.minimum << " per job, " << c.workers << " workers";
}

namespace
{
struct ExpectedRange
{
    size_t start;
    size_t count;
};

void ExpectRanges(int32_t items, int32_t jobs, const std::vector<ExpectedRange>& expected)
{
    // Zeroed, because the check past the ranges relies on untouched entries reading 0. No case may
    // produce more than 16 ranges.
    JobRange ranges[16] = {};
    const int32_t count = SplitIntoJobRanges(ranges, items, jobs);
    // A mismatch leaves the helper here, before the loop could index past the end of `expected`.
    ASSERT_EQ(count, int32_t(expected.size())) << items << " items in " << jobs << " jobs";
    for (int32_t i = 0; i < count; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, expected[i].start) << "range " << i;
        EXPECT_EQ(ranges[i].itemCount, expected[i].count) << "range " << i;
        EXPECT_EQ(ranges[i].totalJobs, size_t(count)) << "range " << i;
    }
    // Nothing written past the ranges.
    if (count < 16)
    {
        EXPECT_EQ(ranges[count].itemCount, 0u);
    }
}
} // namespace

TEST(JobRange, SplitIntoJobRanges)
{
    ExpectRanges(10, 4, {{0, 3}, {3, 3}, {6, 3}, {9, 1}});
    ExpectRanges(10, 3, {{0, 4}, {4, 4}, {8, 2}});
    ExpectRanges(10, 1, {{0, 10}});
    // More jobs than items: one item each.
    ExpectRanges(3, 8, {{0, 1}, {1, 1}, {2, 1}});
    // Fewer ranges than jobs when the last would be empty.
    ExpectRanges(9, 4, {{0, 3}, {3, 3}, {6, 3}});
    ExpectRanges(0, 4, {});
    ExpectRanges(10, 0, {});
    ExpectRanges(-1, 4, {});
}

TEST(JobRange, SplitIntoJobRangesAutoWithoutWorkersMakesOneRange)
{
    JobRange ranges[kMaxJobsPerSplit] = {};
    // GetJobWorkerCount gives 0 here, so one job takes all 1000 items, although a minimum of 10
    // would allow 100 jobs.
    EXPECT_EQ(SplitIntoJobRangesAuto(ranges, 1000, 10), 1);
    EXPECT_EQ(ranges[0].itemCount, 1000u);
}

TEST(JobRange, EndAndTakingTheLastItem)
{
    // The empty third range is passed over, so the second gives up 4 and then 3. After that -1
    // comes back, since index 0 is not above a `lowest` of 0.
    JobRange ranges[] = {{0, 3, 3}, {3, 2, 3}, {5, 0, 3}};
    EXPECT_EQ(GetJobRangesEnd(ranges, 3), 5u);
    EXPECT_EQ(GetJobRangesEnd(ranges, 0), 0u);

    // Ranges after index 0 only.
    EXPECT_EQ(TakeLastJobRangeItem(ranges, 3, 0), 4);
    EXPECT_EQ(TakeLastJobRangeItem(ranges, 3, 0), 3);
    EXPECT_EQ(TakeLastJobRangeItem(ranges, 3, 0), -1);
    EXPECT_EQ(ranges[0].itemCount, 3u);
    EXPECT_EQ(GetJobRangesEnd(ranges, 3), 3u);
    // Lowest -1 lets the first range give up its items too.
    EXPECT_EQ(TakeLastJobRangeItem(ranges, 3, -1), 2);
    EXPECT_EQ(ranges[0].itemCount, 2u);

    JobRange empty[] = {{0, 0, 2}, {0, 0, 2}};
    EXPECT_EQ(GetJobRangesEnd(empty, 2), 0u);
    EXPECT_EQ(TakeLastJobRangeItem(empty, 2, -1), -1);
}

} // namespace JobRangeTests
