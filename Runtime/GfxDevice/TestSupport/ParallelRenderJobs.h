#pragma once
// For tests of what render jobs do beside each other: runs job i on the job system's workers (or
// inline without them) with devices[i] as its device and the mark of a job beside others, and
// returns when every job has finished.
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"

#include <cstdint>
#include <functional>

void RunParallelRenderJobs(RecordingGfxDevice* devices, uint32_t count, const std::function<void(uint32_t)>& job);
