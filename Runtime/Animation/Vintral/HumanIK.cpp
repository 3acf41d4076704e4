/*
 * Runs the look-at, then the limb positions, then the end rotations, each writing the local pose
 * and refreshing only the global path it is about to read. Later steps therefore build on the
 * locals left by earlier ones. The last rotations go to the local pose alone, so a caller has to
 * rebuild the global pose before reading it.
 */
#include "Runtime/Animation/Vintral/HumanIK.h"

#include "Runtime/Animation/Vintral/HumanGoals.h"
#include "Runtime/Animation/Vintral/HumanLookAt.h"
#include "Runtime/Animation/Vintral/LimbIK.h"
#include "Runtime/Animation/Vintral/NodeFrame.h"

#include <algorithm>

namespace vintral
{
namespace
{
constexpr float kHintStraightnessRatio = 0.05f;

// Turns a goal's bones into skeleton nodes. An unmapped bone would come through as a negative
// node.
LimbNodes GoalNodes(const Human& human, int32_t goal)
{
    int32_t top, middle, end;
    GoalChain(goal, top, middle, end);
    return {human.m_HumanBoneIndex[top], human.m_HumanBoneIndex[middle], human.m_HumanBoneIndex[end]};
}

void SolveGoalPosition(const Human& human, const HumanGoal& goal, int32_t index, SkeletonPose& local,
                       SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const LimbNodes nodes = GoalNodes(human, index);
    const int32_t hips = human.m_HumanBoneIndex[kHips];
    if (goal.m_WeightT > 0.0f)
    {
        const float w = std::clamp(goal.m_WeightT, 0.0f, 1.0f);
        PoseLocalToWorldPath(skeleton, local, global, nodes.end, hips);
        const float4 end = XYZ(global.m_X[nodes.end].t);
        // StretchLimb takes no weight, so both its target and its stretch are scaled beforehand.
        // At w 0.5 with the goal 0.4 away, it sees a target 0.2 away and half the stretch.
        const float4 target = end + (XYZ(goal.m_X.t) - end) * w;
        const float stretch = w * (index < 2 ? human.m_LegStretch : human.m_ArmStretch);
        StretchLimb(nodes, target, stretch, local, global);
        // The stretch changed local translations, so the limb's globals are rebuilt. SolveLimb
        // then gets the full goal together with w; passing the blended target would apply the
        // weight twice.
        PoseLocalToWorldPath(skeleton, local, global, nodes.end, nodes.top);
        SolveLimb(skeleton, nodes, goal.m_X.t, local, global, w);
    }
    if (goal.m_HintWeightT > 0.0f)
    {
        PoseLocalToWorldPath(skeleton, local, global, nodes.end, nodes.top);
        BendLimbTowardHint(skeleton, nodes, goal.m_HintT, local, global, std::clamp(goal.m_HintWeightT, 0.0f, 1.0f),
                           kHintStraightnessRatio);
    }
}

void SolveGoalRotation(const Human& human, const HumanGoal& goal, int32_t index, SkeletonPose& local,
                       SkeletonPose& global, SkeletonPose& scratch)
{
    // Written as a negation so that a NaN weight returns too.
    if (!(goal.m_WeightR > 0.0f))
        return;
    const Skeleton& skeleton = *human.m_Skeleton;
    const LimbNodes nodes = GoalNodes(human, index);
    const float wr = std::clamp(goal.m_WeightR, 0.0f, 1.0f);
    PoseLocalToWorldPath(skeleton, local, global, nodes.end, human.m_HumanBoneIndex[kHips]);
    const float4 frame = NodeFrame(skeleton, global, nodes.end);
    // q and -q are the same rotation, but only the nearer one blends well: with goal -frame and wr
    // 0.5 the sum would be zero and have no direction to normalize.
    const float4 q = Dot4(frame, goal.m_X.q) < 0.0f ? -goal.m_X.q : goal.m_X.q;
    const float4 blended = QuatNormalize(frame + (q - frame) * wr);
    const int32_t axesId = skeleton.m_Node[nodes.end].m_AxesId;
    const float4 post = axesId < 0 ? kQuaternionIdentity : skeleton.m_AxesArray[axesId].m_PostQ;
    // The blend was made in the bone's muscle frame; the conjugate of m_PostQ takes it back to the
    // node's own rotation.
    SetGoalRotation(human, QuatNormalize(QuatMul(blended, QuatConj(post))), index, local, global, scratch);
}
} // namespace

void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch)
{
    const float clampWeight = std::clamp(pose.m_LookAtWeight.x, 0.0f, 1.0f);
    float4 target = pose.m_LookAtPosition;
    // The head is tested here because ClampLookAtTarget reads its node unchecked, whereas
    // SolveLookAt tests it itself.
    if (clampWeight > 0.0f && human.m_HumanBoneIndex[kHead] >= 0)
        target = ClampLookAtTarget(human, global, target, clampWeight);
    SolveLookAt(human, target, pose.m_LookAtWeight, local, global);
    for (int32_t goal = 0; goal < kHumanGoalCount; ++goal)
        SolveGoalPosition(human, pose.m_GoalArray[goal], goal, local, global);
    // Rotations follow the positions because solving a limb turns the bones above its end, which
    // would carry an end rotation set earlier away from its goal.
    for (int32_t goal = 0; goal < kHumanGoalCount; ++goal)
        SolveGoalRotation(human, pose.m_GoalArray[goal], goal, local, global, scratch);
}
} // namespace vintral
