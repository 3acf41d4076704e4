/*
 * Checks a human in the order that makes each later read possible: pointers, then the skeleton and
 * its pose, then bone indices, required bones and hand records. The first failure stops the check
 * and sets the reason, if the caller passed one.
 */
#include "Runtime/Animation/Vintral/HumanValidation.h"

#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"

namespace vintral
{
namespace
{
// The bones the body frame, the twist pass and the limb goals read.
constexpr int32_t kRequiredBones[] = {
    kHips,      kSpine,        kLeftUpperLeg,  kRightUpperLeg, kLeftLowerLeg,  kRightLowerLeg, kLeftFoot,
    kRightFoot, kLeftUpperArm, kRightUpperArm, kLeftLowerArm,  kRightLowerArm, kLeftHand,      kRightHand,
};

bool Fail(const char** reason, const char* text)
{
    if (reason != nullptr)
        *reason = text;
    return false;
}

// An index of -1 means unmapped and is accepted. Negative values are tested before the cast,
// because -1 as unsigned would look like a huge index.
bool HandInside(const Hand& hand, uint32_t count)
{
    for (const int32_t node : hand.m_HandBoneIndex)
        if (node < -1 || (node >= 0 && uint32_t(node) >= count))
            return false;
    return true;
}
} // namespace

// Looks only at whether the index is negative; ValidateHuman checks the upper bound itself
// beforehand.
int32_t FirstMissingRequiredBone(const Human& human)
{
    for (const int32_t bone : kRequiredBones)
        if (human.m_HumanBoneIndex[bone] < 0)
            return bone;
    return -1;
}

bool ValidateHuman(const Human& human, const char** reason)
{
    if (reason != nullptr)
        *reason = nullptr;
    if (human.m_Skeleton.IsNull() || human.m_SkeletonPose.IsNull())
        return Fail(reason, "the human has no skeleton or no reference pose");
    const Skeleton& skeleton = *human.m_Skeleton;
    if (!ValidateSkeleton(skeleton, human.m_SkeletonPose.Get(), reason))
        return false;
    for (const int32_t node : human.m_HumanBoneIndex)
        if (node < -1 || (node >= 0 && uint32_t(node) >= skeleton.m_Count))
            return Fail(reason, "a human bone is mapped outside the skeleton");
    if (FirstMissingRequiredBone(human) >= 0)
        return Fail(reason, "the human lacks a bone it needs: Hips, Spine, the legs, feet, arms and hands");
    // A hand record is checked only when its flag is set, and the null test must precede the
    // dereference.
    if ((human.m_HasLeftHand && (human.m_LeftHand.IsNull() || !HandInside(*human.m_LeftHand, skeleton.m_Count))) ||
        (human.m_HasRightHand && (human.m_RightHand.IsNull() || !HandInside(*human.m_RightHand, skeleton.m_Count))))
        return Fail(reason, "a hand bone is mapped outside the skeleton");
    return true;
}
} // namespace vintral
