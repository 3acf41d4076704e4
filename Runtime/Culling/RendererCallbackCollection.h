#pragma once
// Beside a camera's renderer culling: the visible renderers that want a per-frame callback,
// those whose game objects asked for "OnWillRenderObject" and those of renderer types with
// before-render callbacks (global lists 44-56), gathered by range jobs over each visible list
// once the scene culling is complete and appended to the culling results in list order by one
// closing job. Scheduled on the main thread right after the scene culling.
#include "Runtime/Culling/SceneCullingParameters.h"
#include "Runtime/Jobs/JobFence.h"

#include <cstdint>

class BaseRenderer;
struct CameraRenderData;
class JobQueue;
struct CullResults;
struct JobRange;

// Visible renderers per collection job, at the least.
constexpr int32_t kRendererCallbacksPerJob = 500;

// Bit t: the before-render list of renderer type t has entries.
uint32_t GetRendererTypesWithCallbacks();

// The ranges one visible list of `count` renderers is split into; `out` needs room for
// kMaxJobsPerSplit ranges.
int32_t SplitRendererCallbackRanges(JobRange* out, int32_t count, int32_t workerCount);

// Appends, per renderer type with callbacks, the visible renderers of that type of lists 0-4
// in order.
void CollectRendererTypesWithCallbacks(const IndexList visible[kRendererListCount],
                                       const SceneCullingParameters& parameters,
                                       dynamic_array<BaseRenderer*> output[kRendererTypeCount]);

// Clears and refills the results' OnWillRenderObject and per-type lists from the visible lists
// that the jobs of `sceneCulling` complete; complete `fence` before reading them. A null queue
// means the job system's.
void ScheduleRendererCallbackCollection(JobFence& fence, CullResults& results, JobQueue* queue = nullptr,
                                        const JobFence& sceneCulling = JobFence());

// Sends "OnWillRenderObject" to every renderer of the results' list, with the renderer scene
// locked so that renderers added meanwhile wait in its pending additions. Main thread.
void SendWillRenderObject(const CullResults& results);

// The signature of the before-render lists 44-56: (renderers, count, camera data).
using RendererTypeBeforeRenderCallback = void (*)(BaseRenderer* const*, int32_t, const CameraRenderData&);
// For each renderer type in order whose list is not empty, invokes its before-render list. Main
// thread.
void InvokeRendererTypeBeforeRender(const dynamic_array<BaseRenderer*> lists[kRendererTypeCount],
                                    const CameraRenderData& camera);
