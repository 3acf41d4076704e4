#pragma once
// A camera's reflection-probe culling: the enabled probes on the camera's layers are culled
// against its planes by the probe manager's jobs, and the outcome is stored in the culling
// results. Scheduled on the main thread; the results' probe fence completes the work.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Culling/VisibleReflectionProbes.h"

struct CullResults;

// Nothing is scheduled without a probe manager or an enabled probe; the visible probes stay empty.
void ScheduleReflectionProbeCulling(CullResults& results);

// One byte per probe of the manager's culling data: 1 for the probes that renderers of the
// renderer scene sample through their anchors (canvas batches aside), else 0.
void MarkAnchorProbes(uint8_t* anchorBytes, size_t probeCount);

// The entries of the candidates, in order, marked visible when the culling kept them.
void StoreReflectionProbeCullingResult(CullResults& results, const AABB* boxes, const ProbeCullingData* cullingData,
                                       const uint8_t* anchorBytes, const int32_t* candidates, int32_t candidateCount,
                                       const int32_t* culled, int32_t culledCount);
