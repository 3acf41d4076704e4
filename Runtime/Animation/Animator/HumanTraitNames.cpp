/*
 * Builds one process-wide set of name tables and hands out a read-only pointer to it. Muscle and
 * bone names share one composing routine, which takes the body names as they are and assembles the
 * hand names from side, finger and part. The bone order is then derived from the finished bone
 * names, so the steps of the build depend on their sequence. The pointer is null before the build
 * and after the clean-up.
 */
#include "Runtime/Animation/Animator/HumanTraitNames.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Vintral/HandPoses.h"
#include "Runtime/Animation/Vintral/Human.h"

namespace
{
HumanTraitNames* g_HumanTraitNames = nullptr;

constexpr int32_t kUpperChestBone = vintral::kUpperChest;
// The table sizes in the header are plain numbers; these checks stop the build if the rig's own
// counts drift away from them.
static_assert(vintral::kHumanMuscleCount + 2 * vintral::kHandMuscleCount == kHumanTraitMuscleCount);
static_assert(vintral::kHumanBoneCount + 2 * vintral::kHandBoneCount == kHumanTraitBoneCount);

// The body's entries first, then the left hand's and the right hand's, finger by finger, each
// finger's parts in turn.
EngineString TraitName(int32_t index, int32_t bodyCount, int32_t handCount, int32_t partsPerFinger,
                       const char* (*bodyName)(int32_t), const char* (*partName)(int32_t))
{
    if (index < bodyCount)
        return EngineString(bodyName(index));
    const bool left = index < bodyCount + handCount;
    // Index within one hand. With 55 body muscles, 20 per hand and 4 per finger, muscle 93 gives
    // 93 - 55 - 20 = 18, which is finger 4, part 2: "Right Little 2 Stretched".
    const int32_t local = index - bodyCount - (left ? 0 : handCount);
    EngineString name(left ? "Left " : "Right ");
    name += vintral::GetFingerName(local / partsPerFinger);
    name += " ";
    name += partName(local % partsPerFinger);
    return name;
}
} // namespace

void InitializeHumanTraitNames()
{
    if (g_HumanTraitNames != nullptr)
        return;
    auto* names = VORUN_NEW(HumanTraitNames, kMemAnimation)();
    names->muscleNames.reserve(kHumanTraitMuscleCount);
    for (int32_t muscle = 0; muscle < kHumanTraitMuscleCount; ++muscle)
        names->muscleNames.push_back(TraitName(muscle, vintral::kHumanMuscleCount, vintral::kHandMuscleCount,
                                               vintral::kFingerMuscleCount, &vintral::MuscleNameOf,
                                               &vintral::GetFingerMuscleName));
    names->boneNames.reserve(kHumanTraitBoneCount);
    for (int32_t bone = 0; bone < kHumanTraitBoneCount; ++bone)
        names->boneNames.push_back(TraitName(bone, vintral::kHumanBoneCount, vintral::kHandBoneCount,
                                             vintral::kPhalanxCount, &vintral::BoneNameOf, &vintral::GetPhalanxName));
    // Every bone keeps its place except UpperChest, which moves to the end.
    int32_t slot = 0;
    for (int32_t bone = 0; bone < kHumanTraitBoneCount; ++bone)
    {
        if (bone != kUpperChestBone)
            names->boneOrder[slot++] = bone;
    }
    // Exactly one bone was skipped, so slot is now the last index.
    names->boneOrder[slot] = kUpperChestBone;
    names->orderedBoneNames.reserve(kHumanTraitBoneCount);
    for (int32_t i = 0; i < kHumanTraitBoneCount; ++i)
    {
        // The order holds each bone once, so this fills every element of the inverse.
        names->boneInverseOrder[names->boneOrder[i]] = i;
        names->orderedBoneNames.push_back(names->boneNames[static_cast<size_t>(names->boneOrder[i])]);
    }
    // Set last, so the getter does not return half-built tables.
    g_HumanTraitNames = names;
}

// Pointers obtained from the getter dangle after this. The null lets a later initialisation build
// the tables again.
void CleanupHumanTraitNames()
{
    VORUN_DELETE(g_HumanTraitNames, kMemAnimation);
    g_HumanTraitNames = nullptr;
}

const HumanTraitNames* GetHumanTraitNames() { return g_HumanTraitNames; }
