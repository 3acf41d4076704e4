#pragma once
// One LOD group's record in the manager: what level selection reads per camera. Record 0 is
// reserved and all zero.
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct LODGroupDefinition;

constexpr int32_t kMaximumLODLevels = 8;

// Fade data words. Any other non-zero word is a positive float: the width of the cross-fade band
// in relative-size units.
constexpr uint32_t kLODFadeNone = 0;
constexpr uint32_t kLODFadeWithinLevel = 0x80000000u;
constexpr uint32_t kLODFadeAnimated = 0x80000001u;
constexpr uint32_t kLODFadeAnimatedAfterLimit = 0x80000003u;

struct LODGroupData
{
    Vector3f referencePoint;
    // Group size times the largest absolute component of the group transform's world scale.
    float worldSize;
    float largestRelativeSize;
    int32_t lodCount;
    // World size over the level's screen-relative transition height.
    float relativeSizes[kMaximumLODLevels];
    uint32_t fadeData[kMaximumLODLevels];
    const LODGroupDefinition* group;
    // Non-zero: these levels are shown, no selection.
    uint8_t forcedLODMask;
};
