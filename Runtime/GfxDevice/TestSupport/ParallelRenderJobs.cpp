/*
 * Fans a callback out over the job system, one index per device, and blocks until the last index
 * has run.
 */
#include "Runtime/GfxDevice/TestSupport/ParallelRenderJobs.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
struct ParallelRun
{
    RecordingGfxDevice* devices;
    const std::function<void(uint32_t)>* job;
};
} // namespace

void RunParallelRenderJobs(RecordingGfxDevice* devices, uint32_t count, const std::function<void(uint32_t)>& job)
{
    // The jobs point at this stack record and at the caller's function, so the fence must complete
    // before this returns.
    ParallelRun run{devices, &job};
    JobFence fence;
    ScheduleParallelJob(
        fence,
        [](void* userData, uint32_t index)
        {
            const ParallelRun& r = *static_cast<const ParallelRun*>(userData);
            RenderJobDeviceScope scope(r.devices[index], true);
            (*r.job)(index);
        },
        &run, count, nullptr, 0);
    CompleteFence(fence);
}
