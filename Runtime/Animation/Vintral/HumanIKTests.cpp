/*
 * Checks the limb, look-at and goal helpers one at a time, then the whole pass through
 * SolveHumanIK. Each test poses a HumanTestRig through its local pose, rebuilds the global pose
 * with PoseLocalToWorld where the local one was changed, runs the solver and measures bone
 * positions or rotations. The solvers write local transforms, so the tests rebuild the global pose
 * again before they measure where a hand or foot ended up.
 */
#include "Runtime/Animation/Vintral/HumanIK.h"

#include "Runtime/Animation/Vintral/BoneMuscles.h"
#include "Runtime/Animation/Vintral/HumanGoals.h"
#include "Runtime/Animation/Vintral/HumanLookAt.h"
#include "Runtime/Animation/Vintral/HumanRetargeting.h"
#include "Runtime/Animation/Vintral/HumanValidation.h"
#include "Runtime/Animation/Vintral/LimbIK.h"
#include "Runtime/Animation/Vintral/TestSupport/HumanTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace vintral;

namespace
{
constexpr float kPi = 3.14159265f;

LimbNodes LeftArm(const HumanTestRig& rig)
{
    return {rig.Node(kLeftUpperArm), rig.Node(kLeftLowerArm), rig.Node(kLeftHand)};
}

// Reads the global pose, so the value is stale after a local change until PoseLocalToWorld has
// run.
float4 Position(const HumanTestRig& rig, int32_t bone) { return XYZ(rig.global->m_X[rig.Node(bone)].t); }

float AngleBetween(const float4& a, const float4& b)
{
    // Rounding can push the cosine of parallel vectors just above 1, where acos gives NaN. Neither
    // vector may have zero length.
    return std::acos(std::fmin(1.0f, Dot3(a, b) / (Length3(a) * Length3(b))));
}
} // namespace

TEST(HumanIK, GoalFrameRotations)
{
    // In goal order, both feet and then both hands. The comparison is exact, so even a longer
    // decimal for 0.707107 in the code would fail it.
    const float4 expected[] = {{0.5f, -0.5f, 0.5f, 0.5f},
                               {0.5f, -0.5f, 0.5f, 0.5f},
                               {0.707107f, 0, 0.707107f, 0},
                               {0, 0.707107f, 0, 0.707107f}};
    for (int32_t goal = 0; goal < kHumanGoalCount; ++goal)
        EXPECT_EQ(GoalFrameRotation(goal), expected[goal]) << goal;
}

TEST(HumanIK, FastApproximationsFollowTheExactFunctions)
{
    // The samples include both ends of the domain and zero, where an approximation is most likely
    // to drift.
    for (const float x : {-1.0f, -0.7f, -0.2f, 0.0f, 0.1f, 0.5f, 0.99f, 1.0f})
        EXPECT_NEAR(FastAcos(x), std::acos(x), 2e-6f) << x;
    for (const float w : {0.0f, 0.25f, 0.5f, 0.9f})
        EXPECT_NEAR(FastFourthPowerOfComplement(w), std::pow(1.0f - w, 4.0f), 2e-3f) << w;
    // The exact result at 1 is 0. The approximation need not hit it, only come out too small to
    // matter.
    EXPECT_LT(FastFourthPowerOfComplement(1.0f), 1e-30f);
}

TEST(HumanIK, StretchLengthensBothSegmentsOnlyNearAndPastFullReach)
{
    struct Case
    {
        float reach, factor;
    };
    // The arm is 0.55 long; stretch 0.05 starts at 0.95 of it and is full from 1.05.
    for (const Case& test : {Case{1.02f, 1.0f + 0.05f * 0.49f}, Case{0.9f, 1.0f}, Case{0.95f, 1.0f}, Case{2.0f, 1.05f}})
    {
        // A new rig for each case, because StretchLimb changes the local translations and a second
        // call would lengthen an arm that is already stretched.
        HumanTestRig rig;
        const LimbNodes arm = LeftArm(rig);
        const float4 top = Position(rig, kLeftUpperArm);
        // The rest arm points along -x, so the target lies straight ahead of it at the given share
        // of its length.
        const float4 target = top + float3(-0.55f * test.reach, 0, 0);
        const float4 middleBefore = rig.local->m_X[arm.middle].t, endBefore = rig.local->m_X[arm.end].t;
        StretchLimb(arm, target, 0.05f, *rig.local, *rig.global);
        EXPECT_NEAR(rig.local->m_X[arm.middle].t.x, middleBefore.x * test.factor, 1e-6f) << test.reach;
        EXPECT_NEAR(rig.local->m_X[arm.end].t.x, endBefore.x * test.factor, 1e-6f) << test.reach;
    }
}

TEST(HumanIK, AReachableGoalAtFullWeightIsHit)
{
    // The offsets are about 0.37, 0.37, 0.5 and 0.5 long, all short of the arm's 0.55, so the goal
    // can be hit without any stretch.
    for (const float3 offset :
         {float3(-0.3f, -0.2f, 0.1f), float3(-0.1f, 0.3f, -0.2f), float3(0.0f, -0.5f, 0.0f), float3(-0.4f, 0.0f, 0.3f)})
    {
        HumanTestRig rig;
        // A bent elbow, so the limb has a bend direction of its own.
        rig.local->m_X[rig.Node(kLeftLowerArm)].q = QuatNormalize(float4(0, 0, 0.3f, 1));
        // SolveLimb reads global positions, so the bent elbow has to reach the global pose first.
        PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
        const float4 goal = Position(rig, kLeftUpperArm) + offset;
        SolveLimb(*rig.skeleton, LeftArm(rig), goal, *rig.local, *rig.global, 1.0f);
        // Rebuilt from the local pose, so the hand measured below is where the local rotations
        // really put it.
        PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
        const float4 hand = Position(rig, kLeftHand);
        EXPECT_LT(Length3(hand - goal), 1e-4f) << offset.x << " " << offset.y << " " << offset.z;
    }
}

TEST(HumanIK, AStraightLimbBendsTheWayItsMuscleBendsAtAnyHeading)
{
    // The arm straight: the segments' cross is rounding noise, zero at some headings and of
    // either sign at others. The elbow bends toward its negative z muscle wherever the body faces.
    for (const float degrees : {0.0f, 30.0f, 80.0f, 89.0f, 90.0f, 91.0f, 180.0f, 270.0f, 330.0f})
    {
        // Both signs of the muscle axis are tried, since a bend direction that ignored m_Sgn would
        // pass with one and fail with the other.
        for (const float sgn : {1.0f, -1.0f})
        {
            HumanTestRig rig;
            const int32_t elbow = rig.Node(kLeftLowerArm);
            rig.skeleton->m_AxesArray[rig.skeleton->m_Node[elbow].m_AxesId].m_Sgn.z = sgn;
            // Half the heading in radians, as a quaternion needs: 90 degrees gives 0.785.
            const float half = degrees * kPi / 360.0f;
            const float4 heading(0.0f, std::sin(half), 0.0f, std::cos(half));
            rig.local->m_X[0].q = heading;
            PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
            // The offset turns with the body, so each heading poses the same problem relative to
            // the arm and only the rounding differs. It is about 0.44 long, within reach.
            const float4 goal = Position(rig, kLeftUpperArm) + QuatRotate(heading, float3(-0.25f, -0.3f, 0.2f));
            SolveLimb(*rig.skeleton, LeftArm(rig), goal, *rig.local, *rig.global, 1.0f);
            PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
            EXPECT_LT(Length3(Position(rig, kLeftHand) - goal), 1e-4f) << degrees << " sgn " << sgn;
            // Reaching the goal is not enough, because an elbow bent the wrong way would reach it
            // too. The muscle value tells the two apart.
            EXPECT_LT(ReadBoneMuscles(*rig.skeleton, *rig.local, elbow).z, -0.5f) << degrees << " sgn " << sgn;
        }
    }
}

TEST(HumanIK, HalfWeightBlendsTheMiddleHalfwayFromItsEntryRotation)
{
    HumanTestRig rig;
    rig.local->m_X[rig.Node(kLeftLowerArm)].q = QuatNormalize(float4(0, 0, 0.3f, 1));
    PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
    // A second rig in the same pose is solved at full weight, to give the rotation that the half
    // weight is measured against.
    HumanTestRig full;
    full.local->m_X[full.Node(kLeftLowerArm)].q = rig.local->m_X[rig.Node(kLeftLowerArm)].q;
    PoseLocalToWorld(*full.skeleton, *full.local, *full.global);
    const float4 goal = Position(rig, kLeftUpperArm) + float3(-0.2f, -0.25f, 0.1f);
    // Copied before the solve, which overwrites this rotation.
    const float4 middleEntry = rig.local->m_X[rig.Node(kLeftLowerArm)].q;

    SolveLimb(*full.skeleton, LeftArm(full), goal, *full.local, *full.global, 1.0f);
    SolveLimb(*rig.skeleton, LeftArm(rig), goal, *rig.local, *rig.global, 0.5f);

    // The middle's full-weight bend is the same with any weight; half of it is blended in.
    const float4 middleFull = full.local->m_X[full.Node(kLeftLowerArm)].q;
    // The expected value blends the lanes and normalizes, without a spherical interpolation.
    // Solving for a goal moved halfway would give another elbow angle.
    const float4 middleHalf = QuatNormalize(middleEntry + (middleFull - middleEntry) * 0.5f);
    const float4 middle = rig.local->m_X[rig.Node(kLeftLowerArm)].q;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(middle[i], middleHalf[i], 1e-5f) << "middle lane " << i;
    PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
    EXPECT_GT(Length3(Position(rig, kLeftHand) - goal), 1e-3f) << "half weight stops short of the goal";
}

TEST(HumanIK, AStraightLimbIgnoresItsHint)
{
    HumanTestRig rig;
    const float4 before = rig.local->m_X[rig.Node(kLeftUpperArm)].q;
    // The rest arm is straight and so has no side to turn. The exact comparison below shows that
    // the upper arm isn't even rewritten with a rounded copy of itself.
    BendLimbTowardHint(*rig.skeleton, LeftArm(rig), float3(-0.3f, 1.5f, 0.5f), *rig.local, *rig.global, 1.0f, 0.05f);
    EXPECT_EQ(rig.local->m_X[rig.Node(kLeftUpperArm)].q, before);

    // Bent toward -z, with the hint at +z: the elbow turns over to the hint's side.
    rig.local->m_X[rig.Node(kLeftLowerArm)].q = QuatNormalize(float4(0, -0.4f, 0, 1));
    PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
    const float4 top = Position(rig, kLeftUpperArm);
    BendLimbTowardHint(*rig.skeleton, LeftArm(rig), top + float3(-0.3f, 0, 0.5f), *rig.local, *rig.global, 1.0f, 0.05f);
    PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
    // The shoulder's height and the hand's place are not checked, only the side on which the elbow
    // ends up.
    EXPECT_GT(Position(rig, kLeftLowerArm).z, 0.0f);
}

TEST(HumanIK, ClampKeepsTargetsInsideItsConeAndPullsTheOthersIn)
{
    HumanTestRig rig;
    // The head's view is its frame's -y axis: straight down in the rest pose.
    const float4 eyes = Position(rig, kHead);
    const float4 view = float3(0, -1, 0);
    // The clamp works on half the angle: weight 0.5 gives a limit of cos 45 degrees, so the cone
    // reaches 90 degrees from the view. The first three targets lie inside it and the last three
    // outside.
    for (const float degrees : {0.0f, 20.0f, 44.0f, 100.0f, 135.0f, 170.0f})
    {
        const float a = degrees * kPi / 180.0f;
        const float4 target = eyes + float3(std::sin(a), -std::cos(a), 0) * 2.0f;
        const float4 clamped = ClampLookAtTarget(rig.human, *rig.global, target, 0.5f);
        if (degrees < 45.0f)
        {
            EXPECT_LT(Length3(clamped - target), 1e-5f) << degrees;
            continue;
        }
        // A target outside has to come at least 0.1 radians nearer to the view. At 100 degrees it
        // comes back at about 87.
        EXPECT_LT(AngleBetween(clamped - eyes, view), a - 0.1f) << degrees;
    }
}

TEST(HumanIK, ZeroWeightsChangeNothingAndFullWeightsReachTheGoals)
{
    HumanTestRig rig;
    HumanPose pose;
    pose.SetIdentity();
    pose.m_LookAtPosition = float3(0, 2, 5);
    const SkeletonPose& local = *rig.local;
    // A copy, because the reference named local sees whatever the solver writes.
    std::vector<xform> before(local.m_X.Get(), local.m_X.Get() + local.m_Count);
    SolveHumanIK(rig.human, pose, *rig.local, *rig.global, *rig.scratch);
    // Compares bytes, so even a harmless renormalization or a changed sign of zero would fail.
    // Zero weights have to skip the work, not just blend by nothing.
    EXPECT_EQ(std::memcmp(before.data(), local.m_X.Get(), before.size() * sizeof(xform)), 0);

    const float4 leftGoal = Position(rig, kLeftUpperArm) + float3(-0.2f, -0.3f, 0.2f);
    const float4 rightGoal = Position(rig, kRightUpperLeg) + float3(0.1f, -0.7f, 0.3f);
    // Goal 2 is the left hand and goal 1 the right foot, so one arm and one leg are solved in the
    // same pass.
    pose.m_GoalArray[2].m_X.t = leftGoal;
    pose.m_GoalArray[2].m_WeightT = 1.0f;
    pose.m_GoalArray[1].m_X.t = rightGoal;
    pose.m_GoalArray[1].m_WeightT = 1.0f;
    rig.local->m_X[rig.Node(kLeftLowerArm)].q = QuatNormalize(float4(0, 0, 0.3f, 1));
    rig.local->m_X[rig.Node(kRightLowerLeg)].q = QuatNormalize(float4(-0.3f, 0, 0, 1));
    // SolveHumanIK expects a global pose that matches the local one on entry, and the two bends
    // above broke that.
    PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
    SolveHumanIK(rig.human, pose, *rig.local, *rig.global, *rig.scratch);
    PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
    EXPECT_LT(Length3(Position(rig, kLeftHand) - leftGoal), 1e-4f);
    EXPECT_LT(Length3(Position(rig, kRightFoot) - rightGoal), 1e-4f);
}

TEST(HumanIK, AFullRotationWeightTurnsTheHandAndMovesItsTwistIntoTheForearm)
{
    HumanTestRig rig;
    HumanPose pose;
    pose.SetIdentity();
    // The hand turned 90 degrees about the forearm's axis (x).
    const float4 wanted = QuatNormalize(float4(1, 0, 0, 1));
    pose.m_GoalArray[2].m_X.q = wanted;
    pose.m_GoalArray[2].m_WeightR = 1.0f;
    SolveHumanIK(rig.human, pose, *rig.local, *rig.global, *rig.scratch);
    PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
    const float4 hand = rig.global->m_X[rig.Node(kLeftHand)].q;
    // The absolute value accepts both q and -q, which are the same rotation.
    EXPECT_NEAR(std::fabs(Dot4(hand, wanted)), 1.0f, 1e-5f);
    const float4 forearm = rig.local->m_X[rig.Node(kLeftLowerArm)].q;
    // The bones above the forearm are unturned, so its local rotation can be compared directly
    // with the wanted global one.
    EXPECT_NEAR(std::fabs(Dot4(forearm, wanted)), 1.0f, 1e-5f) << "the forearm carries the twist";
    EXPECT_NEAR(std::fabs(rig.local->m_X[rig.Node(kLeftHand)].q.w), 1.0f, 1e-5f) << "the hand's own rotation is none";
}

TEST(HumanIK, GoalHintsFollowTheMiddleBones)
{
    HumanTestRig rig;
    rig.human.m_Scale = 2.0f;
    const float4 hand = ComputeGoalHint(rig.human, *rig.global, 3);
    // A hand's hint is the elbow itself, with no offset, so the scale of 2 must not show.
    EXPECT_EQ(hand, Position(rig, kRightLowerArm));
    // The foot's frame y is world y in the rest pose: the hint is 0.25 x 2 below the knee.
    const float4 foot = ComputeGoalHint(rig.human, *rig.global, 0);
    const float4 knee = Position(rig, kLeftLowerLeg);
    EXPECT_NEAR(foot.y, knee.y - 0.5f, 1e-6f);
    EXPECT_NEAR(foot.x, knee.x, 1e-6f);
}

TEST(HumanIK, AHumanWithoutAHeadRetargetsAndSkipsTheLookAt)
{
    HumanTestRig rig({kHead});
    ASSERT_TRUE(ValidateHuman(rig.human));
    HumanPose pose;
    pose.SetIdentity();
    pose.m_DoFArray[9] = 0.5f;
    pose.m_LookAtPosition = float3(0, 2, 5);
    // The clamp and all three look-at parts are switched on, so the missing head alone has to stop
    // them. That covers the test before ClampLookAtTarget as well as the one inside SolveLookAt.
    pose.m_LookAtWeight = float4(0.5f, 1, 1, 1);
    HumanPose working;
    ApplyHumanPoseToSkeleton(rig.human, pose, nullptr, xform(), working, *rig.local, *rig.global);
    PoseLocalToWorld(*rig.skeleton, *rig.local, *rig.global);
    // Taken after retargeting, so the exact comparison sees only what the IK pass does.
    const float4 spine = rig.local->m_X[rig.Node(kSpine)].q;
    SolveHumanIK(rig.human, working, *rig.local, *rig.global, *rig.scratch);
    EXPECT_EQ(rig.local->m_X[rig.Node(kSpine)].q, spine) << "no head to aim";
}
