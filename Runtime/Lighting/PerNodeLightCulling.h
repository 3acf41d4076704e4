#pragma once
// Which visible lights touch each render node of a camera: per node a slice of (light index,
// importance) pairs, highest importance first, computed by one job group over the nodes. The
// forward passes read it as the node's lighting. Scheduled on the main thread; complete the
// lights fence before reading the arrays.
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Culling/PerNodeLighting.h"
#include "Runtime/Culling/VisibleLights.h"

class JobQueue;
struct JobRange;
struct CullResults;
struct RenderNodeData;

// Rendering paths 0 and 1 light every node; the deferred ones only the nodes that need it.
// Nothing is scheduled for an empty queue or without visible lights. The queue and the lights
// must stay as they are until the fence is complete.
void CullPerNodeLights(int32_t renderingPath, const RenderNodeQueue& queue, const VisibleLights& lights,
                       PerNodeLighting& out, JobQueue* jobQueue = nullptr);

// The ranges of nodes for per-node jobs doing itemCount tests per node, testsPerJob tests per job
// (one node per job at least); fewer with few workers, never more than the job system's cap.
int32_t SplitPerNodeJobRanges(JobRange* ranges, int32_t nodeCount, int32_t itemCount, int32_t testsPerJob,
                              JobQueue* jobQueue);

// The lighting of render data: a copy of the results' visible lights (one more reference each)
// and the per-node light lists over its queue, for the results' rendering path.
void FillRenderNodeLighting(CullResults& results, RenderNodeData& data);
// Completes the per-node jobs and drops the copied lights' references.
void ReleaseRenderNodeLighting(RenderNodeData& data);
