#pragma once
// The lights and reflection probes of each render node of a camera: per node a slice of
// (visible-light index, importance) pairs, highest importance first, and a slice of indices into
// the visible reflection probes. Filled by the lighting's per-node culling jobs; complete a
// group's fence before reading its arrays.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Jobs/JobFence.h"

#include <cstdint>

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
    JobFence probesFence;
    dynamic_array<int32_t> probeIndices{MemLabelId(kMemDynamicArray)};
    // Node count + 1 entries: the first index of node i's slice; the last the total.
    dynamic_array<uint32_t> probeOffsets{MemLabelId(kMemDynamicArray)};
};
