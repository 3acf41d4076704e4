#pragma once
// The display names of the humanoid rig's 95 muscles and 55 bones, and the bone order the trait
// queries list them in (UpperChest last). Built when the Animator class initialises and freed at
// its clean-up; main thread only while building or freeing, read-only in between.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <vector>

constexpr int32_t kHumanTraitMuscleCount = 95;
constexpr int32_t kHumanTraitBoneCount = 55;

struct HumanTraitNames
{
    std::vector<EngineString> muscleNames;
    std::vector<EngineString> boneNames;
    // A permutation of the bone indices, and its inverse: boneInverseOrder[boneOrder[i]] == i.
    int32_t boneOrder[kHumanTraitBoneCount];
    int32_t boneInverseOrder[kHumanTraitBoneCount];
    // Entry i is boneNames[boneOrder[i]].
    std::vector<EngineString> orderedBoneNames;
};

// Idempotent: a second call keeps the tables built by the first.
void InitializeHumanTraitNames();
void CleanupHumanTraitNames();
// Null outside InitializeHumanTraitNames .. CleanupHumanTraitNames.
const HumanTraitNames* GetHumanTraitNames();
