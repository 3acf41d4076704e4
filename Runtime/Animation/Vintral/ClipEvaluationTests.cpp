/*
 * Checks the time mapping, the slot readers and the humanoid pose on small hand-built constants.
 * The cases map a few slots to entries of short value arrays and leave the rest unmapped, so a
 * wrong slot offset or fallback shows up as a wrong number. The pose test passes its motion in by
 * hand, which separates the pose steps from the root motion code.
 */
#include "Runtime/Animation/Vintral/ClipEvaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ClipEvaluationTests
{

using namespace vintral;

namespace
{
// Compares lane by lane and names the lane that failed; a tolerance of 0 demands equality.
void ExpectNear4(const float4& a, const float4& b, float tolerance, const char* what = "")
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " lane " << i;
}
} // namespace

TEST(ClipEvaluation, ComputeClipTime)
{
    struct Case
    {
        const char* what;
        bool loop, backwards;
        float t, offset, speed;
        float u, cycle;
    };
    // The window used below runs from 2 to 4 seconds. Looping with offset: 1.75 + 0.1 = 1.85 gives
    // cycle 1 and u = 0.85, hence a clip time of 2 + 2 * 0.85 = 3.7. The clamped cases carry an
    // offset of 0.3 to show that it has no effect without looping.
    const Case cases[] = {
        {"clamped above", false, false, 1.5f, 0.3f, 1.0f, 1.0f, 0.0f},
        {"clamped below", false, false, -0.5f, 0.3f, 1.0f, 0.0f, 0.0f},
        {"looping with offset", true, false, 1.75f, 0.1f, 1.0f, 0.85f, 1.0f},
        {"looping backwards", true, true, -0.3f, 0.0f, 1.0f, 0.7f, -0.0f},
        {"reverse speed", false, false, 0.4f, 0.0f, -1.0f, 0.6f, 0.0f},
        {"negative zero speed", false, false, 0.4f, 0.0f, -0.0f, 0.6f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Both outputs start at a value no case expects, so an output left unwritten fails.
        float u = -1.0f;
        float cycle = -1.0f;
        const ClipTime time = ComputeClipTime(c.loop, u, cycle, c.backwards, c.t, 2.0f, 4.0f, c.offset, c.speed);
        EXPECT_NEAR(u, c.u, 1e-6f) << c.what;
        EXPECT_EQ(cycle, c.cycle) << c.what;
        // Plain equality treats 0 and -0 as the same, so the sign needs its own check: truncating
        // -0.3 gives a cycle of -0.
        EXPECT_EQ(std::signbit(cycle), std::signbit(c.cycle)) << c.what;
        EXPECT_NEAR(time.time, 2.0f + 2.0f * c.u, 1e-5f) << c.what;
        EXPECT_EQ(time.duration, 2.0f) << c.what;
    }
}

TEST(ClipEvaluation, SlotsReadTheirCurvesAndUnmappedOnesZeroOrOne)
{
    ClipMuscleConstant constant;
    // A fresh constant has its motion slots unmapped; the later checks rely on mapping slots one
    // by one.
    EXPECT_FALSE(ClipHasMotionCurves(constant));
    std::vector<float> values = {3.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.25f};
    constant.m_IndexArray[0] = 0; // motion t.x
    xform motion = ClipSlotX(constant, values.data(), kMotionSlot);
    ExpectNear4(motion.t, float4(3, 0, 0, 0), 0.0f, "t");
    EXPECT_EQ(motion.q, kQuaternionIdentity) << "unmapped rotation";
    EXPECT_EQ(motion.s, float4(1, 1, 1, 1));
    EXPECT_TRUE(ClipHasMotionCurves(constant));
    EXPECT_FALSE(ClipHasRootCurves(constant));
    EXPECT_FALSE(ClipHasHumanCurves(constant));

    // Slot 10 is the root's first slot, 7, plus 3 translation slots. It reads 2 from values[3],
    // and with w at 1 the quaternion (2, 0, 0, 1) is normalized to about (0.894, 0, 0, 0.447).
    constant.m_IndexArray[10] = 3; // root q.x; q.w unmapped reads 1
    EXPECT_TRUE(ClipHasRootCurves(constant));
    xform root = ClipSlotX(constant, values.data(), kRootSlot);
    ExpectNear4(root.q, QuatNormalize(float4(2, 0, 0, 1)), 1e-6f, "root q");
    EXPECT_FALSE(ClipHasHumanCurves(constant));

    // These are the last slots of their ranges: 42 + 54 = 96 for the muscles, 117 + 19 = 136 for
    // the right fingers and 137 + 62 = 199 for the translations.
    constant.m_IndexArray[kFirstMuscleSlot + 54] = 5;
    constant.m_IndexArray[kFirstRightFingerSlot + 19] = 4;
    constant.m_IndexArray[kFirstTDoFSlot + 3 * 20 + 2] = 0;
    EXPECT_TRUE(ClipHasHumanCurves(constant));
    HumanPose pose;
    // Set before the read to show that the weights survive it.
    pose.m_GoalArray[1].m_WeightT = 0.5f;
    pose.m_LookAtWeight = float4(1, 1, 1, 1);
    ClipHumanPoseFromValues(constant, values.data(), pose);
    EXPECT_EQ(pose.m_DoFArray[54], 0.25f);
    EXPECT_EQ(pose.m_DoFArray[53], 0.0f);
    EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[19], 0.0f);
    // Two slots may share one curve: values[0] feeds both the motion's x and this z.
    EXPECT_EQ(pose.m_TDoFArray[20], float3(0, 0, 3));
    EXPECT_EQ(pose.m_GoalArray[1].m_WeightT, 0.5f);
    EXPECT_EQ(pose.m_LookAtWeight, float4(1, 1, 1, 1));
    EXPECT_EQ(pose.m_GoalArray[2].m_X.q, kQuaternionIdentity);

    // The start values of the deltas, by the same index.
    ValueDelta deltas[6] = {{7.0f, 8.0f}, {}, {}, {}, {}, {0.5f, 0.75f}};
    // The count is zero on purpose: the function reads the array it is handed and does not consult
    // the constant's own count.
    constant.m_ValueArrayDeltaCount = 0;
    ClipHumanPoseFromStartValues(constant, deltas, pose);
    EXPECT_EQ(pose.m_DoFArray[54], 0.5f);
    EXPECT_EQ(pose.m_TDoFArray[20], float3(0, 0, 7));

    // A quaternion of four zero values normalizes to the identity.
    std::vector<float> zeros(8, 0.0f);
    // With w mapped as well, the fallback of 1 no longer applies and the normalization has to cope
    // with zero length.
    for (int i = 0; i < 4; ++i)
        constant.m_IndexArray[3 + i] = i;
    EXPECT_EQ(ClipSlotX(constant, zeros.data(), kMotionSlot).q, kQuaternionIdentity);
}

TEST(ClipEvaluation, HumanPoseWithLoopBlendAndMirror)
{
    ClipMuscleConstant constant;
    constant.m_LoopTime = true;
    constant.m_LoopBlend = true;
    constant.m_StartTime = 0.0f;
    constant.m_StopTime = 2.0f;
    // The pose drifts by the start-to-stop difference scaled by the normalized time.
    constant.m_DeltaPose.m_DoFArray[1] = 0.4f;
    constant.m_DeltaPose.m_TDoFArray[5] = float3(1, 0, 0);
    // Muscle 1 reads values[0] = 0.1 and the left foot's x reads values[1] = 0.3.
    constant.m_IndexArray[kFirstMuscleSlot + 1] = 0;
    constant.m_IndexArray[kFirstGoalSlot] = 1; // left foot t.x
    const float values[] = {0.1f, 0.3f};
    MotionOutput motion;
    motion.bodyX.t = float3(0, 1, 0);
    ClipSampleInput input;
    input.time = 1.25f; // u = 0.25
    HumanPose pose;
    EvaluateClipHumanPose(constant, input, values, motion, pose);
    // 0.1 from the curve plus a quarter of the 0.4 delta gives 0.2.
    EXPECT_NEAR(pose.m_DoFArray[1], 0.1f + 0.25f * 0.4f, 1e-6f);
    EXPECT_NEAR(pose.m_TDoFArray[5].x, 0.25f, 1e-6f);
    EXPECT_EQ(pose.m_RootX.t, motion.bodyX.t);
    // Goals leave relative to the motion transform: the body transform composed in.
    ExpectNear4(pose.m_GoalArray[0].m_X.t, float4(0.3f, 1, 0, 0), 1e-6f, "left foot");

    // Mirrored: the muscle flips, the feet swap sides, and the body comes from the motion.
    input.mirror = 1;
    HumanPose mirrored;
    EvaluateClipHumanPose(constant, input, values, motion, mirrored);
    EXPECT_NEAR(mirrored.m_DoFArray[1], -(0.1f + 0.25f * 0.4f), 1e-6f);
    // Translation entry 5 trades places with entry 9 and its x changes sign, so the 0.25 of drift
    // reappears there negated. This shows that the drift is added before mirroring.
    EXPECT_NEAR(mirrored.m_TDoFArray[9].x, -0.25f, 1e-6f);
    ExpectNear4(mirrored.m_GoalArray[1].m_X.t, float4(-0.3f, 1, 0, 0), 1e-6f, "mirrored to the right foot");
    // The right foot has no curves, so only the body's height of 1 is left after the swap.
    ExpectNear4(mirrored.m_GoalArray[0].m_X.t, float4(0, 1, 0, 0), 1e-6f, "left foot from the right");
    // The clip's own mirror flag cancels the request.
    constant.m_Mirror = true;
    HumanPose both;
    EvaluateClipHumanPose(constant, input, values, motion, both);
    EXPECT_NEAR(both.m_DoFArray[1], 0.1f + 0.25f * 0.4f, 1e-6f);
}

} // namespace ClipEvaluationTests
