#pragma once
// The culling jobs of the culling groups: the groups' spheres are laid end to end and cut into
// jobs of equal size; a job updates the state bytes of its sub-ranges (visibility against the
// culling planes, distance bands against the reference position, then the clamp). Planned and
// scheduled on the main thread; a job writes only the state bytes of its own sub-ranges.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/PackedPlanes.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

// A sphere's state byte: bit 7 visible, bits 0-6 its distance band (0 inside the first threshold).
enum CullingGroupStateBits : uint8_t
{
    kCullingGroupVisible = 0x80,
    kCullingGroupBandMask = 0x7F,
};

enum CullingGroupWorkBits : uint32_t
{
    kCullingGroupWorkVisibility = 1u << 0,
    kCullingGroupWorkBands = 1u << 1,
};

// One group's part of a cull.
struct CullingGroupJobGroup
{
    const Vector4f* spheres;
    uint32_t sphereCount;
    // Only read with band work.
    Vector3f reference;
    const Vector4f* thresholds;
    uint32_t thresholdCount;
    // A sphere whose band reaches the threshold count loses its visible bit.
    bool clamp;
    uint8_t* states;
    uint32_t work;
};

struct CullingGroupSubRange
{
    uint32_t group;
    uint32_t first;
    uint32_t count;
};

// Job j takes subRanges[jobStarts[j] .. jobStarts[j + 1]).
struct CullingGroupJobPlan
{
    dynamic_array<CullingGroupSubRange> subRanges{MemLabelId(kMemTempJobAlloc)};
    uint32_t jobStarts[kMaxJobsPerSplit + 1] = {};
    int32_t jobCount = 0;
    uint32_t spheresPerJob = 0;
};

// Cuts the groups' spheres, end to end, after every ceil(total / jobCount) spheres; a group that
// straddles a cut gets a sub-range in each job it touches. No spheres or no jobs: no jobs.
void PlanCullingGroupJobs(const CullingGroupJobGroup* groups, uint32_t groupCount, int32_t jobCount,
                          CullingGroupJobPlan& plan);

// The state bytes of spheres [first, first + count) of the group, by its work bits.
void CullCullingGroupRange(const CullingGroupJobGroup& group, const PackedPlaneGroup* planes, int32_t paddedPlaneCount,
                           uint32_t first, uint32_t count);
