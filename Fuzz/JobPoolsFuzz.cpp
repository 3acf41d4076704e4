/*
 * Runs 32 bursts of 256 empty jobs, 8192 in all, and completes each burst's fences before the next
 * burst uses them again.
 */
#include "Fuzz/JobPoolsFuzz.h"

#include "Runtime/Jobs/JobSystem.h"

#include <vector>

void FillJobPoolsForFuzzing()
{
    constexpr int kBursts = 32;
    constexpr int kJobsPerBurst = 256;
    std::vector<JobFence> fences(kJobsPerBurst);
    for (int burst = 0; burst < kBursts; ++burst)
    {
        for (JobFence& fence : fences)
            ScheduleJob(
                fence, [](void*) {}, nullptr, kJobScheduleImmediately);
        CompleteFences(fences.data(), static_cast<uint32_t>(fences.size()));
    }
}
