#include "Runtime/Animation/Animator/HumanTraitNames.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Vintral/HandPoses.h"
#include "Runtime/Animation/Vintral/Human.h"

namespace
{
HumanTraitNames* g_HumanTraitNames = nullptr;

constexpr int32_t kUpperChestBone = vintral::kUpperChest;
constexpr int32_t kLeftFingerMuscleStart = vintral::kHumanMuscleCount;
constexpr int32_t kRightFingerMuscleStart = kLeftFingerMuscleStart + vintral::kHandMuscleCount;
constexpr int32_t kLeftFingerBoneStart = vintral::kHumanBoneCount;
constexpr int32_t kRightFingerBoneStart = kLeftFingerBoneStart + vintral::kHandBoneCount;

static_assert(kRightFingerMuscleStart + vintral::kHandMuscleCount == kHumanTraitMuscleCount);
static_assert(kRightFingerBoneStart + vintral::kHandBoneCount == kHumanTraitBoneCount);

EngineString FingerPartName(const char* side, int32_t finger, const char* part)
{
    EngineString name(side);
    name += vintral::GetFingerName(finger);
    name += " ";
    name += part;
    return name;
}

EngineString MuscleName(int32_t muscle)
{
    if (muscle < kLeftFingerMuscleStart)
        return EngineString(vintral::MuscleNameOf(muscle));
    const bool left = muscle < kRightFingerMuscleStart;
    const int32_t local = muscle - (left ? kLeftFingerMuscleStart : kRightFingerMuscleStart);
    return FingerPartName(left ? "Left " : "Right ", local / vintral::kFingerMuscleCount,
                          vintral::GetFingerMuscleName(local % vintral::kFingerMuscleCount));
}

EngineString BoneName(int32_t bone)
{
    if (bone < kLeftFingerBoneStart)
        return EngineString(vintral::BoneNameOf(bone));
    const bool left = bone < kRightFingerBoneStart;
    const int32_t local = bone - (left ? kLeftFingerBoneStart : kRightFingerBoneStart);
    return FingerPartName(left ? "Left " : "Right ", local / vintral::kPhalanxCount,
                          vintral::GetPhalanxName(local % vintral::kPhalanxCount));
}
} // namespace

void InitializeHumanTraitNames()
{
    if (g_HumanTraitNames != nullptr)
        return;
    auto* names = VORUN_NEW(HumanTraitNames, kMemAnimation)();
    names->muscleNames.reserve(kHumanTraitMuscleCount);
    for (int32_t muscle = 0; muscle < kHumanTraitMuscleCount; ++muscle)
        names->muscleNames.push_back(MuscleName(muscle));
    names->boneNames.reserve(kHumanTraitBoneCount);
    for (int32_t bone = 0; bone < kHumanTraitBoneCount; ++bone)
        names->boneNames.push_back(BoneName(bone));
    // Every bone keeps its place except UpperChest, which moves to the end.
    int32_t slot = 0;
    for (int32_t bone = 0; bone < kHumanTraitBoneCount; ++bone)
    {
        if (bone != kUpperChestBone)
            names->boneOrder[slot++] = bone;
    }
    names->boneOrder[slot] = kUpperChestBone;
    names->orderedBoneNames.reserve(kHumanTraitBoneCount);
    for (int32_t i = 0; i < kHumanTraitBoneCount; ++i)
    {
        names->boneInverseOrder[names->boneOrder[i]] = i;
        names->orderedBoneNames.push_back(names->boneNames[static_cast<size_t>(names->boneOrder[i])]);
    }
    g_HumanTraitNames = names;
}

void CleanupHumanTraitNames()
{
    VORUN_DELETE(g_HumanTraitNames, kMemAnimation);
    g_HumanTraitNames = nullptr;
}

const HumanTraitNames* GetHumanTraitNames() { return g_HumanTraitNames; }
