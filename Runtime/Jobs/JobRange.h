#pragma once
// Deciding how many jobs to split a piece of work into, and which items each job takes.
#include <cstddef>
#include <cstdint>

struct JobRange
{
    size_t startIndex;
    size_t itemCount;
    size_t totalJobs;
};

// Bounds that keep a split worth its scheduling cost.
constexpr int32_t kMaxJobsPerSplit = 16;

// 1 when the job system has no workers; otherwise the smallest of the jobs needed at
// `minimumItemsPerJob` each, 2 x workers + 2, and 16. No items give 0 jobs.
int32_t ComputeJobCount(int32_t itemCount, int32_t minimumItemsPerJob);
int32_t ComputeJobCount(int32_t itemCount, int32_t minimumItemsPerJob, int32_t workerCount);

// Fills out[0..ranges) with equal ranges (the last holds the rest) and returns the number of
// ranges, at most `jobCount`; 0 items or 0 jobs write nothing.
int32_t SplitIntoJobRanges(JobRange* out, int32_t itemCount, int32_t jobCount);
// `out` needs room for kMaxJobsPerSplit ranges.
int32_t SplitIntoJobRangesAuto(JobRange* out, int32_t itemCount, int32_t minimumItemsPerJob);

// One past the last item of the last range that still holds items; 0 when none does.
size_t GetJobRangesEnd(const JobRange* ranges, int32_t rangeCount);
// From the last range down to the one after `lowest`, the first that still holds items gives
// up its last one: the item's index, or -1 when all are empty.
int64_t TakeLastJobRangeItem(JobRange* ranges, int32_t rangeCount, int32_t lowest);
