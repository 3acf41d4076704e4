/*
 * Carries a human avatar through the steps around its pose evaluation: root motion with a foot
 * pivot, the human pose on its skeleton, foot holding, inverse kinematics, and the copy onto the
 * avatar skeleton. ApplyPivotRootMotion writes the new root to the stage output, and StabilizeFoot
 * compares it with the root still kept in the runtime state. Pivot, foot transforms and the
 * first-evaluation flag live in that state from one evaluation to the next. The three work poses
 * serve as local, global and scratch poses, so each step overwrites what the previous one left in
 * them.
 */
#include "Runtime/Animation/Vintral/AvatarEvaluationSteps.h"

#include "Runtime/Animation/Vintral/HumanGoals.h"
#include "Runtime/Animation/Vintral/HumanIK.h"
#include "Runtime/Animation/Vintral/HumanRetargeting.h"
#include "Runtime/Animation/Vintral/HumanTwist.h"
#include "Runtime/Animation/Vintral/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vintral
{
namespace
{
constexpr float kTranslationDeadSpeed = 0.1f;
constexpr float kTranslationFastSpeed = 1.0f;
// Rotation speeds are in radians per second, about 10 and 100 degrees.
constexpr float kRotationDeadSpeed = 0.17453292f;
constexpr float kRotationFastSpeed = 1.7453293f;
constexpr float kMaxHalfAngle = 1.5707964f;

// The root delta with its translation scaled by the human scale, composed onto x.
xform ComposeDelta(const xform& x, xform delta, float scale)
{
    delta.t = delta.t * scale;
    return Compose(x, delta);
}

// Each angle twice the arc tangent of a vector lane over w.
float4 RotationAngles(const float4& q)
{
    // Near a half turn w approaches zero; the substitute keeps the division finite. For (1, 0, 0,
    // 0) the x angle becomes 2 * atan(1e6), just under pi.
    const float w = std::fabs(q.w) < 1e-6f ? 1e-6f : q.w;
    return float4(2.0f * std::atan(q.x / w), 2.0f * std::atan(q.y / w), 2.0f * std::atan(q.z / w), 0.0f);
}

// Brings an angle into the range from -pi up to, but not including, pi. For 1.5 pi the floor gives
// 1, so the result is -0.5 pi.
float WrapAngle(float angle)
{
    constexpr float pi = std::numbers::pi_v<float>;
    return angle - 2.0f * pi * std::floor((angle + pi) / (2.0f * pi));
}

// The inverse of RotationAngles. Each lane becomes the tangent of its half angle with w at 1, so
// normalizing restores the quaternion. A quarter turn about x gives (1, 0, 0, 1), then about
// (0.707, 0, 0, 0.707).
float4 RotationFromAngles(const float4& angles)
{
    float4 tangents;
    for (int lane = 0; lane < 3; ++lane)
    {
        const float half = std::clamp(WrapAngle((&angles.x)[lane]) * 0.5f, -kMaxHalfAngle, kMaxHalfAngle);
        (&tangents.x)[lane] = std::tan(half);
    }
    tangents.w = 1.0f;
    return QuatNormalize(tangents);
}

// The share of a step of size magnitude / dt that an allowed speed lets through.
float LimitFactor(float allowed, float magnitude, float deltaTime, float dead, float fast)
{
    // Slow motion is cut to nothing so that a nearly still foot stays put, and fast motion gets
    // twice its speed so that the foot can catch up. With limits 0.1 and 1, a step of 0.04 in 0.02
    // seconds wants speed 2. An allowed 0.05 gives 0, 0.5 gives 0.25, and 1.5 becomes 3 and gives
    // 1.
    if (allowed <= dead)
        allowed = 0.0f;
    else if (allowed > fast)
        allowed *= 2.0f;
    // The caller must pass a nonzero time and a magnitude above zero, as both end up in a divisor.
    const float wanted = magnitude / deltaTime;
    return std::min(allowed, wanted) / wanted;
}

// Where a foot lands when carried through the delta and its own displacement undone.
float4 FootThroughDelta(const xform& delta, const xform& foot, const xform& displacement)
{
    const float4 carried = delta.t + QuatRotate(delta.q, foot.t * delta.s);
    // The translation of the inverted displacement, still in the foot's frame. With no rotation
    // and unit scale, a delta of 1 along z and a foot displacement of 0.4 leave the foot 0.6
    // further along z.
    const float4 undone = QuatRotate(QuatConj(displacement.q), -displacement.t) * SafeReciprocal(foot.s * delta.s);
    return carried + QuatRotate(QuatMul(delta.q, foot.q), undone);
}

// Clears every weight that NeedsInverseKinematics reads, so no solve follows until a weight is set
// again. Goal transforms and hint positions are kept.
void ResetGoalWeights(HumanPose& pose)
{
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0.0f;
    pose.m_LookAtWeight = float4(0.0f, 0.0f, 0.0f, 0.0f);
}

bool NeedsInverseKinematics(const HumanPose& pose)
{
    const float4& look = pose.m_LookAtWeight;
    if (look.x > 0.0f || look.y > 0.0f || look.z > 0.0f || look.w > 0.0f)
        return true;
    return std::any_of(std::begin(pose.m_GoalArray), std::end(pose.m_GoalArray),
                       [](const HumanGoal& goal)
                       { return goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f; });
}
} // namespace

// The guard for the steps below: once it returns true, they follow the human and its skeleton
// without further null checks.
bool AvatarHasHuman(const AvatarConstant& avatar)
{
    const Human* human = avatar.m_Human.Get();
    return human != nullptr && human->m_Skeleton.Get() != nullptr && human->m_Skeleton->m_Count > 0;
}

// Without a human the scale is 1, which leaves root translations as they are.
float HumanScale(const AvatarConstant& avatar) { return AvatarHasHuman(avatar) ? avatar.m_Human->m_Scale : 1.0f; }

void AccumulateRootMotion(const AvatarConstant& avatar, const MotionOutput& motion, AvatarRuntimeState& state)
{
    // Composed on the right, so the delta is taken in the avatar's current frame and turns with
    // it.
    state.m_AvatarX = ComposeDelta(state.m_AvatarX, motion.DeltaX(), HumanScale(avatar));
}

void ApplyPivotRootMotion(const AvatarConstant& avatar, const AvatarEvalInput& input, AvatarRuntimeState& state,
                          AvatarStageOutput& output, MotionOutput* motionOutput)
{
    if (!AvatarHasHuman(avatar) || motionOutput == nullptr)
        return;
    MotionOutput& motion = *motionOutput;
    xform delta = motion.DeltaX();
    const float span = motion.deltaTime;
    // Without a time span both speeds are zero, and the pivot weight below falls back to 0.5,
    // midway between the feet.
    const float s1 = span != 0.0f ? Length3(motion.leftFootDeltaX.t) / span : 0.0f;
    const float s2 = span != 0.0f ? Length3(motion.rightFootDeltaX.t) / span : 0.0f;

    // The pivot and its weight come from the previous call, so a first evaluation has nothing to
    // hold on to.
    if (!state.m_FirstEval)
    {
        const float4 left = FootThroughDelta(delta, motion.leftFootX, motion.leftFootDeltaX);
        const float4 right = FootThroughDelta(delta, motion.rightFootX, motion.rightFootDeltaX);
        // How far the stored pivot lies from where the same point between the feet would land now,
        // using the weight it was stored with.
        float4 correction = state.m_Pivot - (left + (right - left) * state.m_PivotWeight);
        const float factor = input.m_PivotFactor * motion.feetPivotWeight;
        correction.x *= factor;
        correction.z *= factor;
        delta.t = delta.t + QuatRotate(delta.q, XYZ(correction) * delta.s);
        // Hands the corrected delta back to the motion record, so that later readers don't work
        // with the uncorrected one.
        motion.SetVelocities(delta);
    }

    float weight = 0.5f;
    // Weight 0 is the left foot and 1 the right, so the pivot leans towards the slower foot. With
    // speeds 3 and 1 the share is 0.75; a feetPivotWeight of 1 keeps it, and 0.5 pulls it to
    // 0.625.
    if (s1 + s2 > 0.0f)
        weight = (std::clamp(s1 / (s1 + s2), 0.0f, 1.0f) - 0.5f) * motion.feetPivotWeight + 0.5f;
    // Stored only now, because the correction above needs the previous weight and pivot.
    state.m_PivotWeight = weight;
    state.m_Pivot = XYZ(motion.leftFootX.t + (motion.rightFootX.t - motion.leftFootX.t) * weight);
    output.m_RootX = ComposeDelta(state.m_AvatarX, delta, HumanScale(avatar));
}

void SolveHumanStage(const AvatarConstant& avatar, const AvatarEvalInput& input, AvatarEvalOutput& workspace,
                     AvatarRuntimeState& state, AvatarStageOutput& output, HumanWorkPoses& poses, bool reusePose)
{
    HumanPose* working = workspace.m_HumanPoses[0];
    HumanPose* result = workspace.m_HumanPoses[1];
    if (!AvatarHasHuman(avatar) || working == nullptr || result == nullptr || poses.m_Poses[0] == nullptr ||
        poses.m_Poses[1] == nullptr)
        return;
    const xform root = state.m_AvatarX;
    HumanPose previous;
    const HumanPose* previousPose = nullptr;
    if (reusePose)
        *working = *result;
    else
    {
        // The result is also passed to the call below as a separate argument, so the earlier pose
        // is kept in a copy of its own.
        previous = *result;
        previousPose = &previous;
    }
    ApplyHumanPoseToSkeleton(*avatar.m_Human, *working, previousPose, root, *result, *poses.m_Poses[0],
                             *poses.m_Poses[1]);
    // Must come before the feet are stabilized, since StabilizeFoot sets its goal's weights to 1
    // and a later reset would wipe them out.
    ResetGoalWeights(*result);
    if (input.m_FeetGoals)
    {
        StabilizeFoot(0, avatar, input, state, output, workspace);
        StabilizeFoot(1, avatar, input, state, output, workspace);
    }
}

void StabilizeFoot(int32_t goal, const AvatarConstant& avatar, const AvatarEvalInput& input, AvatarRuntimeState& state,
                   AvatarStageOutput& output, AvatarEvalOutput& workspace)
{
    HumanPose* result = workspace.m_HumanPoses[1];
    if (!AvatarHasHuman(avatar) || result == nullptr || (goal != 0 && goal != 1))
        return;
    HumanGoal& target = result->m_GoalArray[goal];
    target.m_WeightT = 1.0f;
    target.m_WeightR = 1.0f;

    // The root's motion this frame, in the root's frame.
    const float4 rootRotation = QuatConj(state.m_AvatarX.q);
    // Relies on the state's root not having advanced yet. Had this frame's delta already been
    // accumulated into it, the difference would vanish, and with it the root's share of the
    // allowed speed.
    const float4 rootTranslation = QuatRotate(rootRotation, output.m_RootX.t - state.m_AvatarX.t);
    const float4 rootTurn = QuatMul(rootRotation, output.m_RootX.q);
    const float dt = input.m_DeltaTime;
    // A reference into the runtime state, so the changes below carry over to the next evaluation.
    xform& foot = goal == 0 ? state.m_LeftFootX : state.m_RightFootX;
    const bool hold = input.m_StabilizeFeet && !state.m_FirstEval;
    // Without elapsed time there is no speed to move the foot with.
    if (hold && dt != 0.0f)
    {
        const MotionOutput* motion = workspace.m_Motion;
        const float footSpeed = motion == nullptr ? 0.0f : goal == 0 ? motion->leftFootSpeed : motion->rightFootSpeed;
        const float footAngularSpeed = motion == nullptr ? 0.0f
                                       : goal == 0       ? motion->leftFootAngularSpeed
                                                         : motion->rightFootAngularSpeed;

        // The remaining way to the goal, in the foot's own frame and scale.
        float4 d = QuatRotate(QuatConj(foot.q), target.m_X.t - foot.t) * SafeReciprocal(foot.s);
        const float h = Length3(d);
        // The foot may move as fast as the root and the clip's foot together. If the root moves
        // 0.01 in 0.02 seconds and the clip foot is still, the allowed speed is 0.5. A gap of 0.04
        // is then scaled by 0.25 and closes by 0.01.
        if (h > 0.0f)
            d = d * LimitFactor(Length3(rootTranslation) / dt + footSpeed, h, dt, kTranslationDeadSpeed,
                                kTranslationFastSpeed);

        const float4 r = QuatMul(QuatConj(foot.q), target.m_X.q);
        float4 angles = RotationAngles(r);
        const float o = Length3(angles);
        // With no angle left to turn, the remaining rotation is used unchanged.
        float4 limited = r;
        if (o > 0.0f)
        {
            angles = angles * LimitFactor(Length3(RotationAngles(rootTurn)) / dt + footAngularSpeed, o, dt,
                                          kRotationDeadSpeed, kRotationFastSpeed);
            limited = RotationFromAngles(angles);
        }
        // The translation goes first because its step is expressed in the old foot rotation, which
        // the next line replaces.
        foot.t = XYZ(foot.t + QuatRotate(foot.q, d * foot.s));
        foot.q = QuatMul(foot.q, limited);
    }
    // The goal then stands where the foot was held; a foot not held follows the goal, so that
    // holding starts where the pose puts the foot.
    if (hold)
        target.m_X = foot;
    else
        foot = target.m_X;

    const Human& human = *avatar.m_Human;
    const float spacing = human.m_Scale * human.m_FeetSpacing * (goal == 0 ? -1.0f : 1.0f);
    const float4 v = QuatRotate(target.m_X.q, float4(0.0f, 0.0f, spacing, 0.0f));
    const float4 shift = float4(v.x, 0.0f, v.z, 0.0f) * output.m_RootX.s;
    // The spacing moves only the goal, after the foot was stored, so it doesn't add up from frame
    // to frame. It pushes the feet to opposite sides and leaves their height alone.
    target.m_X.t = XYZ(target.m_X.t + shift);
}

void FinishHumanPose(const AvatarConstant& avatar, AvatarStageOutput& output, HumanPose& pose, HumanWorkPoses& poses,
                     bool writeHints)
{
    SkeletonPose* local = poses.m_Poses[0];
    SkeletonPose* global = poses.m_Poses[1];
    SkeletonPose* scratch = poses.m_Poses[2];
    if (!AvatarHasHuman(avatar) || local == nullptr || global == nullptr || scratch == nullptr)
        return;
    const Human& human = *avatar.m_Human;
    // Decided before the weights are reset at the end.
    const bool solve = NeedsInverseKinematics(pose);
    // The root has to be in the local pose before the globals are computed from it.
    local->m_X[0] = pose.m_RootX;
    if (solve || writeHints)
    {
        PoseLocalToWorld(*human.m_Skeleton, *local, *global);
        if (writeHints)
            for (int32_t goal = 0; goal < kHumanGoalCount; ++goal)
                pose.m_GoalArray[goal].m_HintT = XYZ(ComputeGoalHint(human, *global, goal));
    }
    if (solve)
        SolveHumanIK(human, pose, *local, *global, *scratch);
    output.m_LeftFootX = pose.m_GoalArray[0].m_X;
    output.m_RightFootX = pose.m_GoalArray[1].m_X;
    ResetGoalWeights(pose);
}

namespace
{
// The node's transform in the skeleton's space, composed up its parents.
xform NodeWorldX(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    // The node must be a valid index; the climb ends at the first negative parent.
    xform x = local.m_X[node];
    for (int32_t parent = skeleton.m_Node[node].m_ParentId; parent >= 0; parent = skeleton.m_Node[parent].m_ParentId)
        x = Compose(local.m_X[parent], x);
    return x;
}

// The local of human node i under its avatar parent, from the human globals: the avatar nodes
// between it and its human parent (a twist bone the human leaves out) stand in their default pose.
xform LocalUnderAvatarParent(const AvatarConstant& avatar, const int32_t* index, uint32_t i, const SkeletonPose& global)
{
    const Skeleton& humanSkeleton = *avatar.m_Human->m_Skeleton;
    const Skeleton& avatarSkeleton = *avatar.m_AvatarSkeleton;
    // The node must have a parent, which is why the caller starts at node 1.
    const int32_t humanParent = humanSkeleton.m_Node[i].m_ParentId;
    xform parentX = global.m_X[humanParent];
    const int32_t node = index[i];
    const SkeletonPose* defaults = AvatarDefaultPose(avatar);
    if (node < 0 || uint32_t(node) >= avatarSkeleton.m_Count || defaults == nullptr ||
        i >= avatar.m_HumanSkeletonIndexCount)
        return InverseCompose(parentX, global.m_X[i]);
    // The avatar nodes from the node's parent up to the human parent's node, nearest first; a
    // longer chain than this takes the human parent as the avatar parent.
    int32_t between[64];
    int32_t count = 0;
    int32_t at = avatarSkeleton.m_Node[node].m_ParentId;
    while (at >= 0 && at != index[humanParent] && count < 64)
    {
        between[count++] = at;
        at = avatarSkeleton.m_Node[at].m_ParentId;
    }
    // The list runs from the nearest node upwards, so it is emptied from the back to compose
    // downwards from the human parent. If the parent is node 5 and the chain is 5, 6, 7, 8, the
    // list holds 7 and 6, and 6 is applied first. A walk that ended elsewhere leaves parentX as
    // the human parent's global.
    if (at == index[humanParent])
        while (count > 0)
            parentX = Compose(parentX, defaults->m_X[between[--count]]);
    return InverseCompose(parentX, global.m_X[i]);
}
} // namespace

void WriteHumanPoseToAvatar(const AvatarConstant& avatar, AvatarEvalOutput& output, const xform& rootX,
                            HumanWorkPoses& poses)
{
    const SkeletonPose* working = poses.m_Poses[0];
    SkeletonPose* global = poses.m_Poses[1];
    SkeletonPose* twisted = poses.m_Poses[2];
    SkeletonPose* avatarPose = output.m_Pose;
    const Skeleton* avatarSkeleton = avatar.m_AvatarSkeleton.Get();
    if (!AvatarHasHuman(avatar) || working == nullptr || global == nullptr || twisted == nullptr ||
        avatarPose == nullptr || avatarSkeleton == nullptr || avatarSkeleton->m_Count == 0 ||
        avatar.m_AvatarSkeletonPose.IsNull() || avatar.m_HumanSkeletonIndexCount == 0)
        return;
    const Human& human = *avatar.m_Human;
    const Skeleton& humanSkeleton = *human.m_Skeleton;
    const int32_t* index = avatar.m_HumanSkeletonIndexArray.Get();

    // Twists are spread in a copy, so the working pose keeps its own values.
    PoseCopyPrefix(*working, *twisted);
    SpreadLimbTwists(human, *twisted, *global);
    // Starts from the avatar's stored pose, so nodes that no human node maps to still get a
    // transform. The root is set next because NodeWorldX climbs up to it.
    PoseCopyPrefix(*avatar.m_AvatarSkeletonPose, *avatarPose);
    avatarPose->m_X[0] = rootX;

    // The human root takes the place of its avatar node, its children keeping where they are.
    const int32_t rootNode = index[0];
    if (rootNode >= 0 && uint32_t(rootNode) < avatarSkeleton->m_Count)
    {
        PoseLocalToWorld(humanSkeleton, *twisted, *global);
        // Only the root's global changes. The loop then derives the other locals from the globals,
        // so the children stay in place under the moved root.
        global->m_X[0] = NodeWorldX(*avatarSkeleton, *avatarPose, rootNode);
        for (uint32_t i = 1; i < humanSkeleton.m_Count; ++i)
            twisted->m_X[i] = LocalUnderAvatarParent(avatar, index, i, *global);
        // The root takes its avatar node's local, so the final loop writes that node back
        // unchanged. If that node is the avatar's root, rootX survives.
        twisted->m_X[0] = avatarPose->m_X[rootNode];
    }

    // Entries naming no avatar node write nothing.
    const uint32_t count = std::min(humanSkeleton.m_Count, avatar.m_HumanSkeletonIndexCount);
    for (uint32_t i = 0; i < count; ++i)
        if (index[i] >= 0 && uint32_t(index[i]) < avatarSkeleton->m_Count)
            avatarPose->m_X[index[i]] = twisted->m_X[i];
}

void ClearFirstEvalOnDelta(AvatarRuntimeState& state, float deltaTime)
{
    // An evaluation with no elapsed time still counts as the first one. Call this after the steps
    // that read the flag, or the pivot correction and foot holding would start from state that was
    // not yet filled.
    if (deltaTime != 0.0f)
        state.m_FirstEval = false;
}
} // namespace vintral
