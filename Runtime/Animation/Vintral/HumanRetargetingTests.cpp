/*
 * Exercises the path from human pose to skeleton, the twist pass and the human checks, then writes
 * fuzz seeds when asked. Each test builds its own HumanTestRig and edits the rig's human, axes or
 * local pose in place, so no state passes between cases. The retargeting and twist calls leave the
 * global pose as scratch, which is why tests call PoseLocalToWorld again before they compare
 * global results. Expected values are worked out by hand from the inputs.
 */
#include "Runtime/Animation/Vintral/HumanRetargeting.h"

#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/BoneMuscles.h"
#include "Runtime/Animation/Vintral/HumanBodyFrame.h"
#include "Runtime/Animation/Vintral/HumanTwist.h"
#include "Runtime/Animation/Vintral/HumanValidation.h"
#include "Runtime/Animation/Vintral/TestSupport/BlobReadTestHelpers.h"
#include "Runtime/Animation/Vintral/TestSupport/HumanTestRig.h"
#include "Runtime/TestSupport/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <vector>

namespace HumanRetargetingTests
{

using namespace vintral;

namespace
{
// Compares lane by lane, so a quaternion and its negation count as different even though they are
// the same rotation. Expected rotations therefore need the sign the code produces.
void ExpectNear4(const float4& a, const float4& b, float tolerance, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " lane " << i;
}

// Normalizing (tan(angle / 2), 0, 0, 1) gives (sin, 0, 0, cos) of the half angle, a pure rotation
// about x. An angle of 0 gives the identity.
float4 TwistAboutX(float angle) { return QuatNormalize(float4(std::tan(angle * 0.5f), 0, 0, 1)); }
} // namespace

// Runs the folding alone on an identity pose with a few muscles set, and checks both the emptied
// muscles and the ones that receive their values.
TEST(HumanRetargeting, MissingBonesFoldTheirMusclesIntoTheirNeighbours)
{
    struct Change
    {
        int32_t muscle;
        float value;
    };
    struct Case
    {
        const char* name;
        std::vector<int32_t> unmapped;
        std::vector<Change> input;
        std::vector<Change> expected;
    };
    // Folded values add to what the neighbour already holds. Without a neck, muscle 12 becomes 0.1
    // + 0.5 = 0.6. Without an upper chest, half of muscle 6 reaches muscle 3: 0.1 + 0.5 x 0.4 =
    // 0.3. With the chest gone too, that 0.3 moves on whole to muscle 0: 0.05 + 0.3 = 0.35. The
    // last case thus also fixes the order, upper chest before chest.
    const Case cases[] = {
        {"all mapped", {}, {{37, 1}, {9, 0.5f}, {6, 0.4f}}, {{37, 1}, {9, 0.5f}, {6, 0.4f}}},
        {"no left shoulder", {kLeftShoulder}, {{37, 1}, {38, 1}}, {{37, 0}, {38, 0}, {39, 0.15f}, {40, 0.28125f}}},
        {"no right shoulder",
         {kRightShoulder},
         {{46, 1}, {47, 1}, {48, 0.5f}},
         {{46, 0}, {47, 0}, {48, 0.65f}, {49, 0.28125f}}},
        {"no neck",
         {kNeck},
         {{9, 0.5f}, {10, 0.25f}, {11, 0.1f}, {12, 0.1f}},
         {{9, 0}, {10, 0}, {11, 0}, {12, 0.6f}, {13, 0.25f}, {14, 0.1f}}},
        {"no upper chest", {kUpperChest}, {{6, 0.4f}, {3, 0.1f}}, {{6, 0}, {3, 0.3f}, {0, 0}}},
        {"no upper chest nor chest",
         {kUpperChest, kChest},
         {{6, 0.4f}, {7, 0.2f}, {3, 0.1f}, {0, 0.05f}},
         {{6, 0}, {7, 0}, {3, 0}, {4, 0}, {0, 0.35f}, {1, 0.1f}}},
    };
    for (const Case& test : cases)
    {
        // A fresh rig for each case, because the loop below writes -1 into the rig's own bone
        // table and would otherwise unmap bones for later cases.
        HumanTestRig rig(std::initializer_list<int32_t>{});
        for (const int32_t bone : test.unmapped)
            rig.human.m_HumanBoneIndex[bone] = -1;
        HumanPose pose;
        pose.SetIdentity();
        for (const Change& change : test.input)
            pose.m_DoFArray[change.muscle] = change.value;
        FoldMissingBoneMuscles(rig.human, pose);
        for (const Change& change : test.expected)
            EXPECT_FLOAT_EQ(pose.m_DoFArray[change.muscle], change.value) << test.name << " muscle " << change.muscle;
    }
}

// With all muscles at zero, the bone rotations must come from the axes alone, and the hips must be
// placed so that the computed body frame sits at the avatar transform composed with the pose's
// root.
TEST(HumanRetargeting, ZeroMusclesGiveTheAxesRestRotationsAndTheCentreOfMassAtTheRoot)
{
    HumanTestRig rig;
    // Non-trivial axes on two bones: their zero-muscle rotation is PreQ * conj(PostQ).
    const float4 pre = QuatNormalize(float4(0.2f, 0.1f, 0, 1));
    const float4 post = QuatNormalize(float4(0, 0.3f, 0.1f, 1));
    for (const int32_t bone : {kLeftLowerArm, kSpine})
    {
        Axes& axes = rig.skeleton->m_AxesArray[rig.skeleton->m_Node[rig.Node(bone)].m_AxesId];
        axes.m_PreQ = pre;
        axes.m_PostQ = post;
    }
    HumanPose pose;
    pose.SetIdentity();
    pose.m_RootX.t = float3(0.1f, 0.9f, -0.2f);
    pose.m_RootX.q = QuatNormalize(float4(0, 0.2f, 0, 1));
    xform avatarX;
    avatarX.t = float3(1, 0, 2);
    HumanPose working;
    ApplyHumanPoseToSkeleton(rig.human, pose, nullptr, avatarX, working, *rig.local, *rig.global);

    ExpectNear4(rig.local->m_X[rig.Node(kLeftLowerArm)].q, QuatNormalize(QuatMul(pre, QuatConj(post))), 1e-6f,
                "lower arm");
    // The head's axes were not edited, so its zero-muscle rotation is the identity.
    ExpectNear4(rig.local->m_X[rig.Node(kHead)].q, kQuaternionIdentity, 1e-6f, "head");
    // The global pose is not current after retargeting, and ComputeBodyFrame reads it, so it is
    // rebuilt from the local pose first.
    PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
    const xform body = ComputeBodyFrame(rig.human, *rig.global);
    const xform expectedRoot = Compose(avatarX, pose.m_RootX);
    ExpectNear4(body.t, expectedRoot.t, 1e-5f, "centre of mass");
    ExpectNear4(working.m_RootX.t, expectedRoot.t, 1e-6f, "working root");
}

// Goals 0 and 2 stand for a foot and a hand: both are scaled and moved into avatar space, but the
// foot goal alone is also shifted by the foot length.
TEST(HumanRetargeting, FeetGoalsMoveBackByTheFootLengthInAvatarSpace)
{
    HumanTestRig rig;
    HumanPose pose;
    pose.SetIdentity();
    pose.m_GoalArray[0].m_X.t = float3(-0.1f, 0.1f, 0);
    pose.m_GoalArray[2].m_X.t = float3(-0.5f, 1.3f, 0);
    xform avatarX;
    avatarX.t = float3(0, 0, 3);
    avatarX.s = float3(2, 2, 2);
    rig.human.m_Scale = 1.5f;
    HumanPose working;
    ApplyHumanPoseToSkeleton(rig.human, pose, nullptr, avatarX, working, *rig.local, *rig.global);
    // Foot: t scaled by 1.5 then by the avatar's 2, then back along -x by the foot length 0.1 times the
    // avatar's scale and the composed goal's (2 x 2); a hand moves by the scales only.
    ExpectNear4(working.m_GoalArray[0].m_X.t, float3(-0.3f - 0.4f, 0.3f, 3), 1e-6f, "left foot goal");
    // The hand goal is -0.5 x 1.5 x 2 = -1.5 and 1.3 x 1.5 x 2 = 3.9. The avatar's own z of 3 is
    // added after the scales, so it stays 3.
    ExpectNear4(working.m_GoalArray[2].m_X.t, float3(-1.5f, 3.9f, 3), 1e-6f, "left hand goal");
}

TEST(HumanRetargeting, TwistSpreadsFromTheLowerArmToTheHandWhoseOrientationStays)
{
    struct Case
    {
        float armTwist, handTwist, share, armAfter, handAfter;
    };
    // The arm keeps share x armTwist and the hand gains the rest. In the first case 0.6 x 0.5 =
    // 0.3 stays, and the hand reads 0.4 + 0.3 = 0.7. In the last, a share of 0 passes all of -0.5
    // on, so the hand reads 0.2 - 0.5 = -0.3. Both turns are about x, so the two angles always add
    // up to the same sum.
    for (const Case& test : {Case{0.6f, 0.4f, 0.5f, 0.3f, 0.7f}, Case{0.0f, 0.4f, 0.5f, 0.0f, 0.4f},
                             Case{0.6f, 0.0f, 1.0f, 0.6f, 0.0f}, Case{-0.5f, 0.2f, 0.0f, 0.0f, -0.3f}})
    {
        HumanTestRig rig;
        const int32_t arm = rig.Node(kLeftLowerArm), hand = rig.Node(kLeftHand);
        rig.local->m_X[arm].q = TwistAboutX(test.armTwist);
        rig.local->m_X[hand].q = TwistAboutX(test.handTwist);
        // SpreadTwist captures the bone pair from the global pose too, so the globals must match
        // the edited locals before the call.
        PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
        const float4 handBefore = rig.global->m_X[hand].q;

        SpreadTwist(rig.human, *rig.local, *rig.global, kLeftLowerArm, kLeftHand, test.share);

        EXPECT_NEAR(ReadBoneMuscles(*rig.skeleton, *rig.local, arm).x, test.armAfter, 1e-5f) << test.armTwist;
        EXPECT_NEAR(ReadBoneMuscles(*rig.skeleton, *rig.local, hand).x, test.handAfter, 1e-5f) << test.armTwist;
        PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
        ExpectNear4(rig.global->m_X[hand].q, handBefore, 1e-6f, "hand orientation");
    }
}

TEST(HumanRetargeting, LimbTwistsKeepEveryEndOrientation)
{
    HumanTestRig rig;
    for (const int32_t bone : {kLeftUpperArm, kLeftLowerArm, kRightUpperArm, kRightLowerArm})
        rig.local->m_X[rig.Node(bone)].q = TwistAboutX(0.4f);
    PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
    std::vector<float4> before;
    for (const int32_t bone : {kLeftHand, kRightHand, kLeftFoot, kRightFoot})
        before.push_back(rig.global->m_X[rig.Node(bone)].q);
    SpreadLimbTwists(rig.human, *rig.local, *rig.global);
    PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
    // Walks the saved orientations in step with the loop, so this bone list must keep the order of
    // the one that filled them.
    int i = 0;
    for (const int32_t bone : {kLeftHand, kRightHand, kLeftFoot, kRightFoot})
        ExpectNear4(rig.global->m_X[rig.Node(bone)].q, before[i++], 1e-5f, BoneNameOf(bone));
    // The upper arm kept half of its twist; its lower arm 0.5 x (0.4 + 0.2) of its own.
    EXPECT_NEAR(ReadBoneMuscles(*rig.skeleton, *rig.local, rig.Node(kLeftUpperArm)).x, 0.2f, 1e-5f);
    // The lower arm is handled first and keeps 0.2 of its 0.4, then receives the 0.2 its upper arm
    // gives up, ending at 0.4.
    EXPECT_NEAR(ReadBoneMuscles(*rig.skeleton, *rig.local, rig.Node(kLeftLowerArm)).x, 0.2f + 0.2f, 1e-5f);
}

TEST(HumanValidation, AHumanNeedsTheBonesItsRulesReadInsideItsSkeleton)
{
    {
        HumanTestRig rig;
        // Starts as a non-null text to prove that a passing check clears the reason.
        const char* reason = "unset";
        EXPECT_TRUE(ValidateHuman(rig.human, &reason));
        EXPECT_EQ(reason, nullptr);
    }
    {
        // The list names the bones the rig leaves unmapped; none of these is required.
        HumanTestRig rig({kChest, kUpperChest, kNeck, kLeftShoulder, kRightShoulder});
        EXPECT_TRUE(ValidateHuman(rig.human)) << "optional bones";
    }
    for (const int32_t bone : {kHips, kSpine, kLeftUpperLeg, kRightLowerLeg, kLeftFoot, kRightFoot, kLeftUpperArm,
                               kRightLowerArm, kLeftHand, kRightHand})
    {
        HumanTestRig rig({bone});
        const char* reason = nullptr;
        EXPECT_FALSE(ValidateHuman(rig.human, &reason)) << BoneNameOf(bone);
        EXPECT_NE(reason, nullptr);
        // One required bone is missing at a time, so the first one reported must be exactly that
        // bone.
        EXPECT_EQ(FirstMissingRequiredBone(rig.human), bone);
    }
    {
        HumanTestRig rig;
        // The count itself is the smallest index past the last node, which tests the edge of the
        // range check.
        rig.human.m_HumanBoneIndex[kJaw] = int32_t(rig.skeleton->m_Count);
        EXPECT_FALSE(ValidateHuman(rig.human)) << "node past the skeleton";
    }
    {
        HumanTestRig rig;
        rig.human.m_HasLeftHand = true;
        EXPECT_FALSE(ValidateHuman(rig.human)) << "a left hand flag without its record";
    }
}

// Seeds of the avatar-constant fuzz target (VORUN_FUZZ_SEED_DIRECTORY) whose human passes its
// checks, so the retargeting and inverse kinematics run: binary and checked reads.
TEST(HumanRetargeting, FuzzSeeds)
{
    if (!FuzzSeedsRequested())
        GTEST_SKIP() << "no seed directory";
    HumanTestRig rig;
    OffsetPtr<AvatarConstant> root;
    root.Set(NewBlobRecord<AvatarConstant>(rig.allocator));
    root->m_AvatarSkeleton.Set(rig.skeleton);
    root->m_AvatarSkeletonPose.Set(rig.reference);
    // The root points at records the rig owns, so the rig must stay alive until the stream has
    // been written.
    root->m_Human.Set(&rig.human);
    const InMemoryTransfer::Bytes bytes =
        InMemoryTransfer::WriteStreamOf(FuzzBlobRoot<AvatarConstant>{root, rig.allocator});
    WriteFuzzSeed("avatar-human-0", 0, bytes);
    WriteFuzzSeed("avatar-human-1", 1, bytes);
}

} // namespace HumanRetargetingTests
