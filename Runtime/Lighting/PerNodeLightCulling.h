#pragma once
// Which visible lights touch each render node of a camera: per node a slice of (light index,
// importance) pairs, highest importance first, computed by one job group over the nodes. The
// forward passes read it as the node's lighting. Scheduled on the main thread; complete the
// lights fence before reading the arrays.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/Jobs/JobFence.h"

class JobQueue;

struct LightImportance
{
    int32_t lightIndex;
    float importance;
};

// Bit 31 of a light offset: the node is lit by an off-screen spot or point light.
constexpr uint32_t kNodeLitByOffScreenLight = 1u << 31;

struct PerNodeLighting
{
    JobFence lightsFence;
    dynamic_array<LightImportance> lightEntries{MemLabelId(kMemDynamicArray)};
    // Node count + 1 entries: the first entry of node i's slice in bits 0-30; the last the total.
    dynamic_array<uint32_t> lightOffsets{MemLabelId(kMemDynamicArray)};
};

// Rendering paths 0 and 1 light every node; the deferred ones only the nodes that need it.
// Nothing is scheduled for an empty queue or without visible lights. The queue and the lights
// must stay as they are until the fence is complete.
void CullPerNodeLights(int32_t renderingPath, const RenderNodeQueue& queue, const VisibleLights& lights,
                       PerNodeLighting& out, JobQueue* jobQueue = nullptr);
