/*
 * Checks the avatar evaluation stages on a small human rig whose expected numbers can be worked
 * out by hand. A shared fixture wires up the constant, state, input, motion record and two human
 * poses as the stages expect them; a test changes the few fields it is about, calls the stage and
 * reads the state, output or poses back. The table-driven tests build a fresh fixture for each
 * case, because the stages write into the state and a later call starts from what an earlier one
 * left. The last test puts a whole avatar skeleton around the rig to see the human pose land on
 * it.
 */
#include "Runtime/Animation/Vintral/AvatarEvaluationSteps.h"
#include "Runtime/Animation/Vintral/TestSupport/HumanTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace AvatarEvaluationStepsTests
{

using namespace vintral;

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// The quaternion holds the sine and cosine of half the angle, so AboutY(kPi / 2) is about (0,
// 0.707, 0, 0.707). A positive angle turns +x towards -z, which gives the signs expected below.
float4 AboutY(float angle) { return float4(0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f)); }

// Compares x, y and z and leaves w out, so a float3 result can be held against a float4
// expectation whatever w is. A tolerance of 0 asks for equal components.
void ExpectNear(const float4& actual, const float4& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Same rotation up to sign.
void ExpectSameRotation(const float4& actual, const float4& expected, const char* what)
{
    // A quaternion and its negative describe the same turn, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so 1e-5 lets through about 0.009
    // radians, far less than the 0.1 that separates the closest cases below.
    EXPECT_NEAR(std::fabs(Dot4(actual, expected)), 1.0f, 1e-5f) << what;
}

// A human avatar on the test rig, its state, a motion record and the two human poses.
struct Avatar
{
    // As the first member it is built before, and destroyed after, the members that point into it.
    HumanTestRig rig;
    AvatarConstant constant;
    AvatarRuntimeState state;
    AvatarEvalInput input;
    MotionOutput motion;
    HumanPose working;
    HumanPose result;
    AvatarEvalOutput workspace;
    AvatarStageOutput output;
    HumanWorkPoses poses;

    // Without a human the constant's pointer is left unset while the rig itself still exists; this
    // is how the tests get a generic avatar.
    explicit Avatar(bool human = true)
    {
        if (human)
            constant.m_Human.Set(&rig.human);
        working.SetIdentity();
        result.SetIdentity();
        // The workspace points at members of this same object, so an Avatar has to stay where it
        // was built: a copy's workspace would still refer to the original's motion and poses.
        workspace.m_Motion = &motion;
        workspace.m_HumanPoses[0] = &working;
        workspace.m_HumanPoses[1] = &result;
        // The order is part of the contract: local, global, scratch. Tests read the rig's local
        // pose back after a stage, and the write onto the avatar keeps the first pose and uses the
        // other two as work space.
        poses.m_Poses[0] = rig.local;
        poses.m_Poses[1] = rig.global;
        poses.m_Poses[2] = rig.scratch;
        // Cleared so that holding the feet and correcting by the pivot are active; the tests of
        // the first evaluation set it again.
        state.m_FirstEval = false;
        // The input and the motion record each carry a delta time. They agree here, and a test
        // that changes one has to know which of them its stage reads.
        input.m_DeltaTime = 0.1f;
        motion.deltaTime = 0.1f;
        // At 1 the pivot weight comes from the feet's speeds alone; a smaller value pulls it
        // towards 0.5.
        motion.feetPivotWeight = 1.0f;
    }
};
} // namespace

TEST(AvatarEvaluationSteps, AccumulateRootMotionComposesTheDeltaInTheAvatarFrame)
{
    struct Case
    {
        bool human;
        float humanScale;
        float4 expected;
    };
    // The avatar at (0, 0, 1), turned a quarter about y, scale 2; the delta 1 along x and an
    // eighth turn. The human scale only scales the delta's translation.
    for (const Case& c : {Case{false, 3.0f, {0.0f, 0.0f, -1.0f, 0.0f}}, Case{true, 3.0f, {0.0f, 0.0f, -5.0f, 0.0f}}})
    {
        Avatar a(c.human);
        // Set on the rig in both cases. Without a human it is out of reach and the delta is scaled
        // by 1.
        a.rig.human.m_Scale = c.humanScale;
        a.state.m_AvatarX.t = float3(0, 0, 1);
        a.state.m_AvatarX.q = AboutY(kPi / 2);
        a.state.m_AvatarX.s = float3(2, 2, 2);
        // Half a second at 2 units per second makes the delta of 1 along x. The quarter turn sends
        // it to -z and the avatar's scale doubles it, so z goes from 1 to -1; a human scale of 3
        // makes the step 6 and z ends at -5.
        a.motion.deltaTime = 0.5f;
        a.motion.velocity = float4(2, 0, 0, 0);
        a.motion.angularVelocity = float4(0, kPi / 2, 0, 0);
        AccumulateRootMotion(a.constant, a.motion, a.state);
        ExpectNear(a.state.m_AvatarX.t, c.expected, 1e-5f, "translation");
        // The turn adds pi/2 per second over half a second, pi/4, to the pi/2 already there. Both
        // cases expect the same angle because the human scale does not touch rotation.
        ExpectSameRotation(a.state.m_AvatarX.q, AboutY(3 * kPi / 4), "rotation");
        EXPECT_EQ(a.state.m_AvatarX.s.x, 2.0f);
    }
}

TEST(AvatarEvaluationSteps, AGenericAvatarIsLeftAloneByTheHumanStages)
{
    Avatar a(false);
    // The feet options are on and the pose, pivot and motion hold values of their own, so a stage
    // that went ahead without a human would show up against the copies taken below.
    a.input.m_StabilizeFeet = a.input.m_FeetGoals = true;
    a.motion.velocity = float4(1, 0, 0, 0);
    a.result.m_GoalArray[0].m_X.t = float3(1, 2, 3);
    a.state.m_Pivot = float3(4, 5, 6);
    a.state.m_PivotWeight = 0.25f;
    const AvatarRuntimeState state = a.state;
    const MotionOutput motion = a.motion;
    const HumanPose result = a.result;
    ApplyPivotRootMotion(a.constant, a.input, a.state, a.output, a.workspace.m_Motion);
    SolveHumanStage(a.constant, a.input, a.workspace, a.state, a.output, a.poses, false);
    StabilizeFoot(0, a.constant, a.input, a.state, a.output, a.workspace);
    FinishHumanPose(a.constant, a.output, a.result, a.poses, true);
    // Comparing whole records also covers a field added later, without a new line here.
    EXPECT_EQ(std::memcmp(&state, &a.state, sizeof(state)), 0);
    EXPECT_EQ(std::memcmp(&motion, &a.motion, sizeof(motion)), 0);
    EXPECT_EQ(std::memcmp(&result, &a.result, sizeof(result)), 0);
    ExpectNear(a.output.m_RootX.t, float4(), 0.0f, "output root");
}

TEST(AvatarEvaluationSteps, PivotWeightAndPivotFollowTheSlowerFoot)
{
    struct Case
    {
        const char* what;
        float leftMove; // displacement of the first foot along x in the frame
        float rightMove;
        float pivotFactor; // the motion record's
        float weight;
    };
    // The weight is the first foot's share of the two speeds: 0.03 against 0.01 gives 0.03 / 0.04
    // = 0.75. With both feet still there is no share to take and it is 0.5. The pivot factor
    // blends from 0.5 towards the share, so a share of 1 at factor 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75.
    const Case cases[] = {
        {"both feet still", 0, 0, 1, 0.5f},
        {"first foot moving", 0.02f, 0, 1, 1.0f},
        {"second foot moving", 0, 0.02f, 1, 0.0f},
        {"first foot faster", 0.03f, 0.01f, 1, 0.75f},
        {"halved by the pivot factor", 0.02f, 0, 0.5f, 0.75f},
    };
    for (const Case& c : cases)
    {
        Avatar a;
        a.motion.leftFootX.t = float3(-0.1f, 0, 0);
        a.motion.rightFootX.t = float3(0.3f, 0, 0.2f);
        a.motion.leftFootDeltaX.t = float3(c.leftMove, 0, 0);
        a.motion.rightFootDeltaX.t = float3(c.rightMove, 0, 0);
        a.motion.feetPivotWeight = c.pivotFactor;
        ApplyPivotRootMotion(a.constant, a.input, a.state, a.output, a.workspace.m_Motion);
        EXPECT_NEAR(a.state.m_PivotWeight, c.weight, 1e-6f) << c.what;
        // Weight 0 puts the pivot on the first foot and weight 1 on the second. At 0.75 it lies at
        // x = -0.1 + 0.3 = 0.2 and z = 0.15, nearer the second foot, which is the slower one in
        // that case.
        ExpectNear(a.state.m_Pivot, float4(-0.1f + 0.4f * c.weight, 0, 0.2f * c.weight, 0), 1e-6f, c.what);
    }
}

TEST(AvatarEvaluationSteps, PivotCorrectionKeepsThePointBetweenTheFeet)
{
    struct Case
    {
        const char* what;
        float inputFactor;
        bool firstEval;
        float4 velocity;
    };
    // The root moves 0.1 along x and 0.05 up in a 0.1 s frame while the feet stay planted around
    // the pivot: the correction takes back the horizontal part in proportion to the factors and
    // the vertical part whatever they are.
    const Case cases[] = {
        {"full correction", 1.0f, false, {0, 0, 0, 0}},
        {"half correction", 0.5f, false, {0.5f, 0, 0, 0}},
        {"no horizontal correction", 0.0f, false, {1.0f, 0, 0, 0}},
        {"first evaluation", 1.0f, true, {1.0f, 0.5f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Avatar a;
        a.input.m_PivotFactor = c.inputFactor;
        a.state.m_FirstEval = c.firstEval;
        a.motion.velocity = float4(1.0f, 0.5f, 0, 0);
        // Neither foot is given a delta, so the weight is 0.5 and the point between the feet is x
        // = 0, just where the stored pivot is. What remains to be corrected is the root's own
        // movement.
        a.motion.leftFootX.t = float3(-0.1f, 0, 0);
        a.motion.rightFootX.t = float3(0.1f, 0, 0);
        a.state.m_Pivot = float3(0, 0, 0);
        a.state.m_AvatarX.t = float3(5, 0, 0);
        ApplyPivotRootMotion(a.constant, a.input, a.state, a.output, a.workspace.m_Motion);
        // The correction is written back into the motion record. Of the 0.1 moved along x a factor
        // of 0.5 takes back 0.05, which leaves 0.5 per second; the 0.05 upwards goes completely,
        // except on the first evaluation, where both stay.
        ExpectNear(a.motion.velocity, c.velocity, 1e-4f, c.what);
        // The output root follows the corrected velocity: in the half case 5 + 0.5 * 0.1 = 5.05,
        // where the uncorrected motion would give 5.1.
        ExpectNear(a.output.m_RootX.t, float4(5, 0, 0, 0) + c.velocity * 0.1f, 1e-5f, c.what);
    }
}

TEST(AvatarEvaluationSteps, FirstEvalHoldsTheFeetUntilTimePasses)
{
    // The first evaluation holds nothing: the stored foot takes the goal, so that holding starts
    // where the pose puts the foot and not at the origin.
    Avatar a;
    a.state.m_FirstEval = true;
    a.input.m_StabilizeFeet = true;
    a.result.m_GoalArray[0].m_X.t = float3(0.5f, 0, 0);
    StabilizeFoot(0, a.constant, a.input, a.state, a.output, a.workspace);
    ExpectNear(a.state.m_LeftFootX.t, float4(0.5f, 0, 0, 0), 0.0f, "the stored foot");
    ExpectNear(a.result.m_GoalArray[0].m_X.t, float4(0.5f, 0, 0, 0), 0.0f, "the goal");

    // An evaluation without time keeps the flag, so the stored foot goes on taking the goal until
    // a frame with a real duration has passed.
    ClearFirstEvalOnDelta(a.state, 0.0f);
    EXPECT_TRUE(a.state.m_FirstEval);
    ClearFirstEvalOnDelta(a.state, 0.02f);
    EXPECT_FALSE(a.state.m_FirstEval);
    // Held from now on: a still root and a still foot keep the foot 1 cm short of its goal.
    a.result.m_GoalArray[0].m_X.t = float3(0.51f, 0, 0);
    StabilizeFoot(0, a.constant, a.input, a.state, a.output, a.workspace);
    ExpectNear(a.state.m_LeftFootX.t, float4(0.5f, 0, 0, 0), 1e-6f, "held where the pose put it");
    ExpectNear(a.result.m_GoalArray[0].m_X.t, float4(0.5f, 0, 0, 0), 1e-6f, "the goal stays with the held foot");
}

TEST(AvatarEvaluationSteps, StabilizeFootLimitsTheFootSpeed)
{
    struct Case
    {
        const char* what;
        float goalDistance;
        float rootMove; // this frame
        float footSpeed;
        float dt;
        float moved;
    };
    // The foot's speed and the root's are added to get the allowed speed: 0.03 in 0.1 s is 0.3,
    // plus 0.2 makes 0.5, and 0.5 * 0.1 s moves the foot 0.05. Above 1 the sum is doubled, so 2
    // allows 4 * 0.1 = 0.4. A goal only 0.01 away is reached and not overshot.
    const Case cases[] = {
        {"still root, still foot: 1 cm stays", 0.01f, 0, 0, 0.1f, 0},
        {"slow foot below the dead speed", 0.1f, 0, 0.1f, 0.1f, 0},
        {"allowed 0.5 of a wanted 1", 0.1f, 0, 0.5f, 0.1f, 0.05f},
        {"root speed counts", 0.1f, 0.03f, 0.2f, 0.1f, 0.05f},
        {"above 1 the allowance doubles", 0.5f, 0, 2.0f, 0.1f, 0.4f},
        {"reaches a near goal", 0.01f, 0, 0.5f, 0.1f, 0.01f},
        {"no time passed", 0.1f, 0.05f, 5.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        Avatar a;
        a.input.m_StabilizeFeet = true;
        // The limit uses the input's delta time. The motion record keeps its 0.1 s even in the
        // case where no time passes, and the foot must still not move.
        a.input.m_DeltaTime = c.dt;
        a.state.m_RightFootX.t = float3(1, 0, 0);
        a.state.m_AvatarX.q = AboutY(kPi / 2);
        a.state.m_AvatarX.t = float3(0, 0, 1);
        // The output root has the avatar's turn and differs from it by rootMove alone, so the root
        // adds linear speed but no turning speed.
        a.output.m_RootX.q = a.state.m_AvatarX.q;
        a.output.m_RootX.t = float3(c.rootMove, 0, 1);
        a.motion.rightFootSpeed = c.footSpeed;
        a.result.m_GoalArray[1].m_X.t = float3(1 + c.goalDistance, 0, 0);
        StabilizeFoot(1, a.constant, a.input, a.state, a.output, a.workspace);
        ExpectNear(a.state.m_RightFootX.t, float4(1 + c.moved, 0, 0, 0), 1e-5f, c.what);
        // The goal receives the stored foot itself, with no spacing shift on this rig, so the
        // match is exact.
        ExpectNear(a.result.m_GoalArray[1].m_X.t, a.state.m_RightFootX.t, 0.0f, c.what);
        // The held foot goes out with full weights, which is what asks the later inverse
        // kinematics to reach it.
        EXPECT_EQ(a.result.m_GoalArray[1].m_WeightT, 1.0f) << c.what;
        EXPECT_EQ(a.result.m_GoalArray[1].m_WeightR, 1.0f) << c.what;
    }
}

TEST(AvatarEvaluationSteps, StabilizeFootLimitsTheFootTurn)
{
    struct Case
    {
        const char* what;
        float angularSpeed;
        float rootTurn; // this frame, about y
        float dt;
        float turned;
    };
    // The goal a quarter turn about y from the foot.
    const Case cases[] = {
        {"below 10 degrees per second", 0.17f, 0, 0.1f, 0},
        {"1 radian per second", 1.0f, 0, 0.1f, 0.1f},
        {"the root's turn counts", 0.0f, 0.1f, 0.1f, 0.1f},
        {"above 100 degrees per second doubles", 2.0f, 0, 0.1f, 0.4f},
        {"fast enough for the whole turn", 20.0f, 0, 0.1f, kPi / 2},
        {"no time passed", 20.0f, 0, 0.0f, 0},
    };
    // 0.17 radians per second is about 9.7 degrees and is ignored. 1 radian per second allows 0.1
    // in 0.1 s. 2 is about 115 degrees, above the limit of 100, so it counts double: 2 * 2 * 0.1 =
    // 0.4. 20 would allow 4 radians, and the foot stops at the goal's quarter turn.
    for (const Case& c : cases)
    {
        Avatar a;
        a.input.m_StabilizeFeet = true;
        a.input.m_DeltaTime = c.dt;
        a.motion.leftFootAngularSpeed = c.angularSpeed;
        a.state.m_AvatarX.q = AboutY(1.0f);
        // Both roots start from an angle of 1, so the stage has to measure the difference between
        // them: 0.1 radians in 0.1 s counts as 1 radian per second.
        a.output.m_RootX.q = AboutY(1.0f + c.rootTurn);
        a.result.m_GoalArray[0].m_X.q = AboutY(kPi / 2);
        StabilizeFoot(0, a.constant, a.input, a.state, a.output, a.workspace);
        ExpectSameRotation(a.state.m_LeftFootX.q, AboutY(c.turned), c.what);
    }
}

TEST(AvatarEvaluationSteps, FeetSpacingShiftsTheGoalsApart)
{
    struct Case
    {
        int32_t goal;
        float turn;
        float4 shift;
    };
    // Scale 2 and spacing 0.1 give 0.2, times the root scale 3.
    const Case cases[] = {
        {0, 0, {0, 0, -0.6f, 0}},
        {1, 0, {0, 0, 0.6f, 0}},
        {0, kPi / 2, {-0.6f, 0, 0, 0}},
        {1, kPi / 2, {0.6f, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Avatar a;
        a.rig.human.m_Scale = 2.0f;
        a.rig.human.m_FeetSpacing = 0.1f;
        a.output.m_RootX.s = float3(3, 3, 3);
        HumanGoal& goal = a.result.m_GoalArray[c.goal];
        goal.m_X.t = float3(1, 1, 1);
        goal.m_X.q = AboutY(c.turn);
        // The shift runs along the goal's own z axis, backwards for goal 0 and forwards for goal
        // 1. After a quarter turn that axis points along +x, so goal 0 ends at x = 1 - 0.6 = 0.4.
        // Nothing here turns m_StabilizeFeet on; the spacing applies all the same.
        StabilizeFoot(c.goal, a.constant, a.input, a.state, a.output, a.workspace);
        ExpectNear(goal.m_X.t, float4(1, 1, 1, 0) + c.shift, 1e-5f, c.goal == 0 ? "goal 0" : "goal 1");
    }
}

TEST(AvatarEvaluationSteps, SolveHumanStageClearsTheWeightsAndSetsTheFeetGoals)
{
    for (bool feetGoals : {false, true})
    {
        Avatar a;
        a.input.m_FeetGoals = feetGoals;
        a.state.m_AvatarX.t = float3(2, 0, 0);
        a.working.m_RootX.t = float3(0, 1, 0);
        a.result.m_LookAtWeight = float4(1, 1, 1, 1);
        // The weights start at 1 so that a 0 read back must have been written by the stage.
        for (HumanGoal& goal : a.result.m_GoalArray)
            goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 1.0f;
        SolveHumanStage(a.constant, a.input, a.workspace, a.state, a.output, a.poses, false);
        EXPECT_EQ(a.result.m_LookAtWeight.x + a.result.m_LookAtWeight.w, 0.0f);
        for (int32_t i = 0; i < kHumanGoalCount; ++i)
        {
            // The clearing comes first and the feet goals are set after it, so with m_FeetGoals
            // the two feet end at 1 while the other goals, and the hints of them all, end at 0.
            const float set = feetGoals && i < 2 ? 1.0f : 0.0f;
            EXPECT_EQ(a.result.m_GoalArray[i].m_WeightT, set) << i;
            EXPECT_EQ(a.result.m_GoalArray[i].m_WeightR, set) << i;
            EXPECT_EQ(a.result.m_GoalArray[i].m_HintWeightT, 0.0f) << i;
        }
        ExpectNear(a.result.m_RootX.t, float4(2, 1, 0, 0), 1e-6f, "the working root placed on the avatar");

        // Without reuse the working pose is read again; with reuse the last result is.
        SolveHumanStage(a.constant, a.input, a.workspace, a.state, a.output, a.poses, false);
        ExpectNear(a.result.m_RootX.t, float4(2, 1, 0, 0), 1e-6f, "again from the working pose");
        // The last result already stands at x = 2, and placing it on the avatar adds 2 again. An x
        // of 2 here would mean the working pose had been read instead.
        SolveHumanStage(a.constant, a.input, a.workspace, a.state, a.output, a.poses, true);
        ExpectNear(a.result.m_RootX.t, float4(4, 1, 0, 0), 1e-6f, "from the last result");
    }
}

TEST(AvatarEvaluationSteps, FinishHumanPoseHandsOnTheFeetGoals)
{
    Avatar a;
    HumanPose pose;
    pose.SetIdentity();
    pose.m_RootX.t = float3(0, 0.9f, 0);
    pose.m_GoalArray[0].m_X.t = float3(-0.2f, 0.1f, 0);
    pose.m_GoalArray[1].m_X.t = float3(0.2f, 0.1f, 0.1f);
    // Just the second foot asks to be solved, yet both feet goals must reach the output.
    pose.m_GoalArray[1].m_WeightT = 1.0f;
    FinishHumanPose(a.constant, a.output, pose, a.poses, true);
    ExpectNear(a.rig.local->m_X[0].t, pose.m_RootX.t, 0.0f, "the skeleton root");
    ExpectNear(a.output.m_LeftFootX.t, float4(-0.2f, 0.1f, 0, 0), 0.0f, "first foot");
    ExpectNear(a.output.m_RightFootX.t, float4(0.2f, 0.1f, 0.1f, 0), 0.0f, "second foot");
    // The request is used up: after the solve the weight is back at 0, while the goal's position
    // was handed on unchanged.
    EXPECT_EQ(pose.m_GoalArray[1].m_WeightT, 0.0f);
    EXPECT_GT(Length3(pose.m_GoalArray[2].m_HintT), 0.0f) << "hints written";
}

namespace
{
// An avatar skeleton around the rig's human: the root, a rotated and shifted node standing for
// the human's root, the human's nodes below it and a prop under the first hand that no human
// node names; the head's entry names no node either.
struct AvatarSkeletonRig
{
    static constexpr int32_t kHumanRootNode = 1;

    // Members are initialised in the order of declaration and the later ones read the earlier: the
    // count comes from this avatar's rig, and the skeleton, poses and index need the count. Moving
    // one ahead of what it reads would use an unset value.
    Avatar a;
    uint32_t humanCount = a.rig.skeleton->m_Count;
    // Two nodes more than the human has: the avatar's root at 0 and the prop at the end. Human
    // node i sits at i + 1, so with 20 human nodes they take 1 to 20 and the prop is 21.
    Skeleton* skeleton = MakeSkeleton(humanCount + 2, 0, a.rig.allocator);
    SkeletonPose* bind = NewSkeletonPose(*skeleton, a.rig.allocator);
    SkeletonPose* pose = NewSkeletonPose(*skeleton, a.rig.allocator);
    SkeletonPose* global = NewSkeletonPose(*skeleton, a.rig.allocator);
    int32_t* index = NewBlobArray<int32_t>(a.rig.allocator, humanCount);
    int32_t prop = int32_t(humanCount + 1);

    AvatarSkeletonRig()
    {
        skeleton->m_Node[0].m_ParentId = -1;
        bind->m_X[0] = IdentityXformW1();
        for (uint32_t i = 0; i < humanCount; ++i)
        {
            index[i] = int32_t(i) + 1;
            const int32_t parent = a.rig.skeleton->m_Node[i].m_ParentId;
            // The human's root has parent -1 and is hung under the avatar's root; the other
            // parents move up by one along with their children.
            skeleton->m_Node[i + 1].m_ParentId = parent < 0 ? 0 : parent + 1;
            bind->m_X[i + 1] = a.rig.reference->m_X[i];
            // Bind positions unlike the human's, so that written nodes show.
            bind->m_X[i + 1].t = bind->m_X[i + 1].t * 1.5f;
        }
        // Replaces what the loop wrote for this node, so it has to come after it. With the human's
        // root shifted and turned against the avatar's, copying the human's local transforms
        // straight across would put the nodes below it in the wrong place.
        bind->m_X[kHumanRootNode].t = float3(0, 0, 0.5f);
        bind->m_X[kHumanRootNode].q = AboutY(0.5f);
        skeleton->m_Node[prop].m_ParentId = index[a.rig.Node(kLeftHand)];
        bind->m_X[prop] = IdentityXformW1();
        bind->m_X[prop].t = float3(0.1f, 0, 0);
        // Marks a human node without an avatar node, and must follow the loop, which fills every
        // entry.
        index[a.rig.Node(kHead)] = -1;
        a.constant.m_AvatarSkeleton.Set(skeleton);
        a.constant.m_AvatarSkeletonPose.Set(bind);
        a.constant.m_HumanSkeletonIndexArray.Set(index);
        a.constant.m_HumanSkeletonIndexCount = humanCount;
        PoseCopyPrefix(*bind, *pose);
        a.workspace.m_Pose = pose;
    }
};

float4 AboutX(float angle) { return float4(std::sin(angle * 0.5f), 0.0f, 0.0f, std::cos(angle * 0.5f)); }
} // namespace

TEST(AvatarEvaluationSteps, TheHumanPoseIsWrittenOntoTheAvatarWhereItsNodesStand)
{
    AvatarSkeletonRig r;
    HumanTestRig& rig = r.a.rig;
    rig.local->m_X[0].t = float3(0, 0.9f, 0.1f);
    rig.local->m_X[rig.Node(kHips)].q = AboutY(0.4f);
    rig.local->m_X[rig.Node(kLeftLowerArm)].q = AboutX(0.6f);
    const std::vector<xform> working(rig.local->m_X.Get(), rig.local->m_X.Get() + r.humanCount);
    // The expected positions go into a pose of their own and are computed before the call, because
    // the stage overwrites the rig's global and scratch poses.
    SkeletonPose* humanGlobal = NewSkeletonPose(*rig.skeleton, rig.allocator);
    PoseLocalToWorld(*rig.skeleton, *rig.local, *humanGlobal);
    xform rootX = IdentityXformW1();
    rootX.t = float3(1, 0, 2);
    rootX.q = AboutY(0.3f);

    WriteHumanPoseToAvatar(r.a.constant, r.a.workspace, rootX, r.a.poses);
    PoseLocalToWorld(*r.skeleton, *r.pose, *r.global);
    ExpectNear(r.pose->m_X[0].t, rootX.t, 0.0f, "the root");
    ExpectNear(r.pose->m_X[r.kHumanRootNode].t, r.bind->m_X[r.kHumanRootNode].t, 0.0f, "the human's root node");
    // Node 0 is left out: the avatar keeps its own bind position for the human's root, as checked
    // just above. The nodes below it are compared in world space, since their local values differ
    // from the human's.
    for (uint32_t i = 1; i < r.humanCount; ++i)
    {
        SCOPED_TRACE(i);
        if (r.index[i] < 0)
            continue;
        ExpectNear(r.global->m_X[r.index[i]].t, humanGlobal->m_X[i].t, 1e-5f, "a human node stands where it is");
    }
    const int32_t hand = rig.Node(kLeftHand);
    ExpectSameRotation(r.global->m_X[r.index[hand]].q, humanGlobal->m_X[hand].q, "the hand keeps its turn");
    // The turn must differ from the original 0.6 by more than about 0.03 radians, as a dot product
    // of 1 - 1e-4 is the cosine of half of that.
    EXPECT_LT(std::fabs(Dot4(r.pose->m_X[r.index[rig.Node(kLeftLowerArm)]].q, AboutX(0.6f))), 1.0f - 1e-4f)
        << "the forearm hands on part of its twist";
    // The index entry for the head is -1, so its avatar node is found from the layout, one past
    // the human's number.
    const int32_t head = rig.Node(kHead) + 1;
    ExpectNear(r.pose->m_X[head].t, r.bind->m_X[head].t, 0.0f, "an unnamed node keeps its bind pose");
    ExpectNear(r.pose->m_X[r.prop].t, r.bind->m_X[r.prop].t, 0.0f, "so does a node outside the human");
    for (uint32_t i = 0; i < r.humanCount; ++i)
        EXPECT_EQ(std::memcmp(&working[i], &rig.local->m_X[i], sizeof(xform)), 0) << "the working pose is kept";

    // Without a human nothing is written.
    r.a.constant.m_Human.Set(nullptr);
    // Back to the bind pose first; otherwise the root would still hold (1, 0, 2) from the write
    // above.
    PoseCopyPrefix(*r.bind, *r.pose);
    WriteHumanPoseToAvatar(r.a.constant, r.a.workspace, rootX, r.a.poses);
    ExpectNear(r.pose->m_X[0].t, float4(), 0.0f, "generic root");
}

} // namespace AvatarEvaluationStepsTests
