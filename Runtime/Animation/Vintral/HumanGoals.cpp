/*
 * Supplies the constant frames, hints and end rotations that limb goals work with. SetGoalRotation
 * turns a global rotation into the end bone's local one and then calls MoveEndTwistToMiddle, which
 * hands the roll over to the middle bone. Both write the local pose and leave the global pose
 * behind it.
 */
#include "Runtime/Animation/Vintral/HumanGoals.h"

#include "Runtime/Animation/Vintral/BoneMuscles.h"
#include "Runtime/Animation/Vintral/BonePairRotations.h"
#include "Runtime/Animation/Vintral/NodeFrame.h"

#include <cmath>

namespace vintral
{
namespace
{
constexpr float kDegreesPerRadian = 57.29578f;
}

float4 GoalFrameRotation(int32_t goal)
{
    constexpr float kHalfRoot = 0.707107f;
    // Goals 0 and 1 are the feet and share a frame; 2 and 3 are the hands. The index is not
    // checked.
    constexpr float4 kFrames[kHumanGoalCount] = {{0.5f, -0.5f, 0.5f, 0.5f},
                                                 {0.5f, -0.5f, 0.5f, 0.5f},
                                                 {kHalfRoot, 0.0f, kHalfRoot, 0.0f},
                                                 {0.0f, kHalfRoot, 0.0f, kHalfRoot}};
    return kFrames[goal];
}

float4 ComputeGoalHint(const Human& human, const SkeletonPose& global, int32_t goal)
{
    int32_t top, middle, end;
    GoalChain(goal, top, middle, end);
    const float4 mid = XYZ(global.m_X[human.m_HumanBoneIndex[middle]].t);
    if (goal >= 2)
        return mid;
    const float4 footFrame = NodeFrame(*human.m_Skeleton, global, human.m_HumanBoneIndex[end]);
    const float4 y = QuatRotate(footFrame, float3(0.0f, 1.0f, 0.0f));
    // A foot's hint leaves the knee against the foot frame's y axis, by a distance that grows with
    // the human's scale.
    return mid - y * (0.25f * human.m_Scale);
}

void MoveEndTwistToMiddle(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int32_t middleBone,
                          int32_t endBone, float thresholdDegrees)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t p = human.m_HumanBoneIndex[middleBone];
    const int32_t e = human.m_HumanBoneIndex[endBone];
    // Captured before any write to the middle bone, because the end's orientation is restored from
    // it at the last step.
    const BonePairRotations pair = CaptureBonePair(skeleton, local, scratch, p, e);

    const int32_t axesId = skeleton.m_Node[e].m_AxesId;
    const Axes identityAxes;
    const Axes& axes = axesId < 0 ? identityAxes : skeleton.m_AxesArray[axesId];
    // The end's rotation as seen in its muscle axes, where x is the twist axis.
    const float4 m = QuatNormalize(QuatMul(QuatMul(QuatConj(axes.m_PreQ), local.m_X[e].q), axes.m_PostQ));
    // x / w is the tangent of half the twist, so (0.7071, 0, 0, 0.7071) gives 1, an atan of 45
    // degrees and a twist of 90. The small divisor avoids a division by zero near half a turn.
    const float ratio = std::fabs(m.w) < 1e-6f ? m.x / 1e-6f : m.x / m.w;
    if (std::fabs(2.0f * std::atan(ratio)) * kDegreesPerRadian < thresholdDegrees)
        return;

    // The local rotation at which m above would be identity. The middle bone is first given the
    // rotation that would leave the end there.
    const float4 neutral = QuatNormalize(QuatMul(axes.m_PreQ, QuatConj(axes.m_PostQ)));
    float4 twisted = QuatNormalize(QuatMul(pair.childRelative, QuatConj(neutral)));
    KeepBoneDirection(skeleton, pair.boneLocal, twisted, p);
    local.m_X[p].q = twisted;
    RestoreChildOrientation(skeleton, local, scratch, pair);
}

void SetGoalRotation(const Human& human, const float4& desired, int32_t goal, SkeletonPose& local,
                     const SkeletonPose& global, SkeletonPose& scratch)
{
    int32_t top, middle, end;
    GoalChain(goal, top, middle, end);
    const int32_t e = human.m_HumanBoneIndex[end];
    const int32_t parent = human.m_Skeleton->m_Node[e].m_ParentId;
    const float4 parentRotation = parent < 0 ? kQuaternionIdentity : global.m_X[parent].q;
    // Needs a current global rotation for the parent, since that is divided out here.
    local.m_X[e].q = QuatNormalize(QuatMul(QuatConj(parentRotation), desired));
    MoveEndTwistToMiddle(human, local, scratch, middle, end, 0.05f);
}
} // namespace vintral
