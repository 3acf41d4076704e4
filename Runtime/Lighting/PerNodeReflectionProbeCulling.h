#pragma once
// Which visible reflection probes each render node of a camera may sample: per node a slice of
// indices into the visible probes, computed by one job group over the nodes. Scheduled on the
// main thread; complete the probes fence before reading the arrays.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Culling/PerNodeLighting.h"
#include "Runtime/Culling/VisibleReflectionProbes.h"

class JobQueue;
struct CullResults;
struct RenderNodeData;

// A node that uses probes takes the probe its first probe-search index names; without one, or
// when no probe has that index, every probe whose box overlaps its probe bounds. Nothing is
// scheduled for an empty queue or without probes. The queue and the probes must stay as they are
// until the fence is complete.
void CullPerNodeReflectionProbes(const RenderNodeQueue& queue, const dynamic_array<VisibleProbeEntry>& probes,
                                 PerNodeLighting& out, JobQueue* jobQueue = nullptr);

// The probes of render data: waits for the results' probe culling, copies its probes and starts
// the per-node probe lists over the data's queue.
void FillRenderNodeReflectionProbes(CullResults& results, RenderNodeData& data);
// Completes the per-node probe jobs.
void ReleaseRenderNodeReflectionProbes(RenderNodeData& data);
