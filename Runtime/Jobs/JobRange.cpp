/*
 * Cuts a number of items into contiguous ranges, one per job, and lets items be taken back off the
 * end. A job count worked out from the items, the minimum per job and the workers feeds the split,
 * which fills the caller's array. The last two functions then read or shrink that array.
 */
#include "Runtime/Jobs/JobRange.h"

#include "Runtime/Jobs/JobSystem.h"

#include <algorithm>

int32_t ComputeJobCount(int32_t itemCount, int32_t minimumItemsPerJob)
{
    return ComputeJobCount(itemCount, minimumItemsPerJob, GetJobWorkerCount());
}

int32_t ComputeJobCount(int32_t itemCount, int32_t minimumItemsPerJob, int32_t workerCount)
{
    // Tested before the item count, so without workers even 0 items give 1 job; the split then
    // still writes nothing.
    if (workerCount <= 0)
        return 1;
    if (itemCount <= 0)
        return 0;
    // In 64 bits: item count + minimum - 1 must not overflow; a minimum below 1 counts as 1.
    const int64_t minimum = std::max(minimumItemsPerJob, 1);
    const int64_t needed = (int64_t(itemCount) + minimum - 1) / minimum;
    return static_cast<int32_t>(std::min({needed, int64_t(workerCount) * 2 + 2, int64_t(kMaxJobsPerSplit)}));
}

int32_t SplitIntoJobRanges(JobRange* out, int32_t itemCount, int32_t jobCount)
{
    if (itemCount <= 0 || jobCount <= 0)
        return 0;
    const size_t count = size_t(itemCount);
    // Both divisions round up: 10 items in 4 jobs give 3 per job and 4 ranges, while 9 items in 4
    // jobs give 3 per job and 3 ranges, so no range is empty.
    const size_t perJob = (count + size_t(jobCount) - 1) / size_t(jobCount);
    const size_t ranges = (count + perJob - 1) / perJob;
    for (size_t i = 0; i < ranges; ++i)
    {
        out[i].startIndex = i * perJob;
        out[i].itemCount = i + 1 < ranges ? perJob : count - i * perJob;
        out[i].totalJobs = ranges;
    }
    return static_cast<int32_t>(ranges);
}

int32_t SplitIntoJobRangesAuto(JobRange* out, int32_t itemCount, int32_t minimumItemsPerJob)
{
    return SplitIntoJobRanges(out, itemCount, ComputeJobCount(itemCount, minimumItemsPerJob));
}

size_t GetJobRangesEnd(const JobRange* ranges, int32_t rangeCount)
{
    for (int32_t i = rangeCount - 1; i >= 0; --i)
        if (ranges[i].itemCount != 0)
            return ranges[i].startIndex + ranges[i].itemCount;
    return 0;
}

int64_t TakeLastJobRangeItem(JobRange* ranges, int32_t rangeCount, int32_t lowest)
{
    for (int32_t i = rangeCount - 1; i > lowest; --i)
    {
        if (ranges[i].itemCount != 0)
        {
            // Lowering the count first makes start + count the index of the removed item: start 3
            // with 2 items gives 3 + 1 = 4.
            --ranges[i].itemCount;
            return int64_t(ranges[i].startIndex + ranges[i].itemCount);
        }
    }
    return -1;
}
