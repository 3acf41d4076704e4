#pragma once
// The camera's renderer culling on the job system: one parallel group per non-empty renderer
// list, each range job walking its slice of the list through the visibility tests and a combine
// step packing the slices into one list of visible indices, in list order. Scheduled from the
// main thread; complete the output fence before reading the outputs.
#include "Runtime/Culling/SceneCullingParameters.h"
#include "Runtime/Jobs/JobFence.h"

class JobQueue;

// Renderers per visibility job, at the least.
constexpr int32_t kRendererCullingMinimumPerJob = 256;

// Each output needs room for its list's count. The groups depend on `dependency` and go
// through one batch; their fences are combined into `outputFence` (empty when every list is
// empty). A null queue means the job system's.
void ScheduleRendererCulling(JobFence& outputFence, const JobFence& dependency,
                             const SceneCullingParameters& parameters, IndexList outputs[kRendererListCount],
                             JobQueue* queue = nullptr);

// The worker count the job splits are made for.
int32_t GetCullingWorkerCount(const JobQueue* queue);

// Moves the kept indices of ranges 1.. down behind those before them; returns the total. Range
// i kept keptCounts[i] entries at indices + ranges[i].startIndex.
struct JobRange;
int32_t CompactJobRangeOutputs(int32_t* indices, const JobRange* ranges, const int32_t* keptCounts, int32_t rangeCount);
