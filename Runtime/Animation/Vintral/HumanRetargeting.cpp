/*
 * Turns a human pose into local transforms of a skeleton. Values of bones the skeleton lacks are
 * first folded into neighbouring bones, then muscles, hands and translation offsets are written
 * over the reference pose. The resulting body frame is measured and the hips are expressed
 * relative to it, so that the root transform places the body and not the hips. An optional second
 * pose then supplies goals, muscles and translations without moving the hips again.
 */
#include "Runtime/Animation/Vintral/HumanRetargeting.h"

#include "Runtime/Animation/Vintral/BoneMuscles.h"
#include "Runtime/Animation/Vintral/HandPoses.h"
#include "Runtime/Animation/Vintral/HumanBodyFrame.h"
#include "Runtime/Animation/Vintral/NodeFrame.h"
#include "Runtime/Animation/Vintral/Skeleton.h"

namespace vintral
{
namespace
{
bool Mapped(const Human& human, int32_t bone) { return human.m_HumanBoneIndex[bone] >= 0; }

// The source is cleared, so folding the same muscles again moves nothing; from and to must differ.
void MoveMuscle(float* muscles, int32_t from, int32_t to, float share)
{
    muscles[to] += share * muscles[from];
    muscles[from] = 0.0f;
}

// Muscles 0..8: spine, chest, upper chest; 9..14 neck and head; 37..40 and 46..49 shoulders and arms.
void FoldShoulder(float* muscles, int32_t shoulder)
{
    // Each value skips one slot: for the left side 37 goes to 39 and 38 to 40. A shoulder value of
    // 1 adds 0.15 to the first of these.
    MoveMuscle(muscles, shoulder, shoulder + 2, 0.15f);
    MoveMuscle(muscles, shoulder + 1, shoulder + 3, 0.28125f);
}
} // namespace

void FoldMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    float* m = pose.m_DoFArray;
    if (!Mapped(human, kNeck))
        for (int32_t i = 0; i < 3; ++i)
            MoveMuscle(m, 9 + i, 12 + i, 1.0f);
    // The upper chest is folded before the chest, so a human lacking both passes the value on: 1
    // in the upper chest adds 0.5 to the chest and from there 0.5 to the spine.
    if (!Mapped(human, kUpperChest))
        for (int32_t i = 0; i < 3; ++i)
            MoveMuscle(m, 6 + i, 3 + i, 0.5f);
    if (!Mapped(human, kChest))
        for (int32_t i = 0; i < 3; ++i)
            MoveMuscle(m, 3 + i, i, 1.0f);
    if (!Mapped(human, kLeftShoulder))
        FoldShoulder(m, 37);
    if (!Mapped(human, kRightShoulder))
        FoldShoulder(m, 46);
}

void WriteHumanBoneMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, int32_t bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    if (node < 0)
        return;
    float4 v;
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        const int32_t muscle = BoneMuscleIndex(bone, axis);
        // An axis with no muscle is written as 0.
        v[axis] = muscle < 0 ? 0.0f : pose.m_DoFArray[muscle];
    }
    WriteBoneMuscles(*human.m_Skeleton, local, v, node);
}

void WriteHumanMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    // Starts after the hips (bone 0), which are placed from the body frame and not by muscles.
    for (int32_t bone = 1; bone < kHumanBoneCount; ++bone)
        WriteHumanBoneMuscles(human, pose, local, bone);
    if (human.m_HasLeftHand)
        ApplyHandPoseToSkeleton(*human.m_LeftHand, *human.m_Skeleton, pose.m_LeftHandPose, local);
    if (human.m_HasRightHand)
        ApplyHandPoseToSkeleton(*human.m_RightHand, *human.m_Skeleton, pose.m_RightHandPose, local);
}

void ApplyTranslationDoF(const Human& human, const HumanPose& pose, const SkeletonPose& reference, SkeletonPose& local,
                         SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    for (int32_t i = 0; i < kHumanTDoFCount; ++i)
    {
        const int32_t bone = TranslationDoFBone(i);
        const int32_t a = human.m_HumanBoneIndex[bone];
        const int32_t frameBone = FrameBoneOf(bone);
        const int32_t e = frameBone < 0 ? -1 : human.m_HumanBoneIndex[frameBone];
        // The offset needs both the bone and the one whose frame it is measured in.
        if (a < 0 || e < 0)
            continue;
        const int32_t parentOfFrame = skeleton.m_Node[e].m_ParentId;
        // Putting the frame bone's parent at identity lets the short path below be computed
        // without the rest of the skeleton. This overwrites part of global, so it must be
        // recomputed before it is used as a whole.
        if (parentOfFrame >= 0)
            global.m_X[parentOfFrame] = xform();
        // Starting from the reference translation keeps offsets from adding up when this runs
        // again for the second pose.
        local.m_X[a].t = reference.m_X[a].t;
        PoseLocalToWorldPath(skeleton, local, global, a, e);
        const float4 frame = NodeFrame(skeleton, global, e);
        const float4 offset = global.m_X[e].s * (pose.m_TDoFArray[i] * human.m_Scale);
        global.m_X[a].t = global.m_X[a].t + QuatRotate(frame, offset);
        // Only this bone is converted back; its children keep their local transforms and follow
        // it.
        PoseWorldToLocalPath(skeleton, global, local, a, a);
    }
}

// The result is in local. The hips and root are rewritten after global was computed, so global
// does not match local on return.
void ApplyHumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* secondPose,
                              const xform& avatarX, HumanPose& working, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    working.CopyFrom(pose, false);
    working.m_RootX.t = working.m_RootX.t * human.m_Scale;
    working.m_RootX = Compose(avatarX, working.m_RootX);
    for (int32_t g = 0; g < kHumanGoalCount; ++g)
    {
        // Goals come from the second pose when there is one, while the root stays that of the
        // first.
        xform goal = (secondPose != nullptr ? *secondPose : pose).m_GoalArray[g].m_X;
        goal.t = goal.t * human.m_Scale;
        goal = Compose(avatarX, goal);
        if (g < 2)
        {
            const int32_t footNode = human.m_HumanBoneIndex[g == 0 ? kLeftFoot : kRightFoot];
            const int32_t axesId = skeleton.m_Node[footNode].m_AxesId;
            const float length = axesId < 0 ? 0.0f : skeleton.m_AxesArray[axesId].m_Length;
            // Foot goals are shifted back along their own x axis by the foot's axis length; a foot
            // without axes is not shifted. With a length of 0.1 and unit scales the step is -0.1.
            goal.t = goal.t + QuatRotate(goal.q, avatarX.s * goal.s * float3(-length, 0.0f, 0.0f));
        }
        working.m_GoalArray[g].m_X = goal;
    }

    const SkeletonPose& reference = *human.m_SkeletonPose;
    // Bones that no muscle writes keep the reference pose.
    PoseCopyPrefix(reference, local);
    auto writeMuscles = [&]()
    {
        // Folding changes the muscles in working, so the caller's pose stays intact.
        FoldMissingBoneMuscles(human, working);
        WriteHumanMuscles(human, working, local);
        if (human.m_HasTDoF)
            ApplyTranslationDoF(human, working, reference, local, global);
    };
    writeMuscles();

    PoseLocalToWorld(skeleton, local, global);
    const xform body = ComputeBodyFrame(human, global);
    const int32_t hips = human.m_HumanBoneIndex[kHips];
    const float4 inverse = QuatConj(body.q);
    // Moves the hips into the body frame by undoing its translation first and its rotation second.
    local.m_X[hips].t = QuatRotate(inverse, global.m_X[hips].t - body.t);
    local.m_X[hips].q = QuatMul(inverse, global.m_X[hips].q);
    local.m_X[hips].s = global.m_X[hips].s;

    // The muscles and translations of the second pose leave the hips where the first put them.
    if (secondPose != nullptr)
    {
        // Copies the body only, so the scaled root and the goals prepared above survive. The fresh
        // muscles replace the folded ones and are folded anew.
        working.CopyFrom(*secondPose, true);
        writeMuscles();
    }
    // Written last, because the body frame above is measured before the root is placed.
    local.m_X[0] = working.m_RootX;
}
} // namespace vintral
