/*
 * Moves part of a limb bone's twist to its child by scaling the twist muscle, then restoring the
 * bone's direction and the child's orientation from a captured pair. SpreadLimbTwists applies this
 * to both arms and legs with the human's shares.
 */
#include "Runtime/Animation/Vintral/HumanTwist.h"

#include "Runtime/Animation/Vintral/BoneMuscles.h"
#include "Runtime/Animation/Vintral/BonePairRotations.h"
#include "Runtime/Animation/Vintral/Skeleton.h"

namespace vintral
{
void SpreadTwist(const Human& human, SkeletonPose& local, SkeletonPose& global, int32_t bone, int32_t childBone,
                 float share)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t n = human.m_HumanBoneIndex[bone];
    // Captured before the write below, since the later steps need the bone's old local rotation.
    const BonePairRotations pair = CaptureBonePair(skeleton, local, global, n, human.m_HumanBoneIndex[childBone]);
    float4 muscles = ReadBoneMuscles(skeleton, local, n);
    muscles.x *= share;
    WriteBoneMuscles(skeleton, local, muscles, n);
    KeepBoneDirection(skeleton, pair.boneLocal, local.m_X[n].q, n);
    RestoreChildOrientation(skeleton, local, global, pair);
}

void SpreadLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& global)
{
    struct Pair
    {
        int32_t bone, child;
        float share;
    };
    // Lower bones come before upper ones, so twist received from an upper arm stays in the lower
    // arm instead of being shared again with the hand.
    const Pair pairs[] = {
        {kLeftLowerArm, kLeftHand, human.m_ForeArmTwist},   {kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist},
        {kRightLowerArm, kRightHand, human.m_ForeArmTwist}, {kRightUpperArm, kRightLowerArm, human.m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, human.m_LegTwist},       {kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, human.m_LegTwist},     {kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist},
    };
    for (const Pair& pair : pairs)
        SpreadTwist(human, local, global, pair.bone, pair.child, pair.share);
}
} // namespace vintral
