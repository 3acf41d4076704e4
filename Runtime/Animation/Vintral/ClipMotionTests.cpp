/*
 * Exercises root motion with hand-written samples instead of a sampled clip. MotionClip maps slot
 * numbers straight to array positions, so a test can write a transform's slots directly and then
 * vary times, speed or loop options. The previous and current arrays are independent of the input
 * times, so a test must choose values that suit the times it passes. Expected numbers are mostly
 * sums of x positions, since the rotations are the identity in most cases.
 */
#include "Runtime/Animation/Vintral/ClipMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace vintral;

namespace
{
// Four transforms of seven slots each, starting at 0, 7, 14 and 21.
constexpr int32_t kSlots = 28; // motion, root and the two foot goals

// A constant whose slots 0-27 read values 0-27, with start and stop values per slot.
struct MotionClip
{
    ClipMuscleConstant constant;
    ValueDelta deltas[kSlots];
    float previous[kSlots] = {};
    float current[kSlots] = {};

    explicit MotionClip(bool motionCurves, bool rootCurves, bool feet = false)
    {
        constant.m_ValueArrayDeltaCount = kSlots;
        // The constant refers to the array inside this same object, so the clip must outlive its
        // evaluations.
        constant.m_ValueArrayDelta = deltas;
        for (int32_t slot = 0; slot < kSlots; ++slot)
        {
            const bool mapped =
                (slot < 7 && motionCurves) || (slot >= 7 && slot < 14 && rootCurves) || (slot >= 14 && feet);
            constant.m_IndexArray[slot] = mapped ? slot : -1;
        }
        // Position 6 of each group is the rotation's w; setting it to 1 makes the sampled
        // rotations start as the identity.
        for (float* values : {previous, current})
            for (int32_t first : {0, 7, 14, 21})
                values[first + 6] = 1.0f;
        for (int32_t first : {0, 7, 14, 21})
            deltas[first + 6] = ValueDelta{1.0f, 1.0f};
    }
    void SetX(float* values, int32_t first, float x, float y = 0.0f, float z = 0.0f)
    {
        values[first] = x;
        values[first + 1] = y;
        values[first + 2] = z;
    }
    // Changes x alone; tests that need a start height or depth write the neighbouring deltas
    // themselves.
    void SetStartStopX(int32_t first, float start, float stop) { deltas[first] = ValueDelta{start, stop}; }
    MotionOutput Evaluate(const ClipSampleInput& input, bool human = false)
    {
        MotionOutput out;
        // A value the evaluation has to overwrite, which shows that the record is reset even when
        // the function returns early.
        out.deltaTime = 123.0f;
        EvaluateClipMotion(constant, input, previous, current, out, human);
        return out;
    }
};

// The times are normalized positions in the clip, not seconds.
ClipSampleInput Input(float previousTime, float time, float speed = 1.0f)
{
    ClipSampleInput input;
    input.previousTime = previousTime;
    input.time = time;
    input.speed = speed;
    return input;
}

TEST(ClipMotion, ElapsedTimeAndVelocityFollowTheWindowAndSpeed)
{
    MotionClip clip(true, false);
    clip.constant.m_StartTime = 0.5f;
    clip.constant.m_StopTime = 2.5f;
    clip.SetX(clip.previous, 0, 1.0f);
    clip.SetX(clip.current, 0, 2.0f);
    const struct
    {
        // The window is 2 seconds long, so a step of 0.2 lasts 0.4 seconds, or 0.2 at double
        // speed. Moving from x = 1 to 2 in that time gives 2.5 and 5. Reverse speed leaves both
        // numbers alone because only its size counts, and zero speed gives no elapsed time and no
        // velocity.
        float speed, deltaTime, velocityX;
    } cases[] = {{1.0f, 0.4f, 2.5f}, {2.0f, 0.2f, 5.0f}, {-1.0f, 0.4f, 2.5f}, {0.0f, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        const MotionOutput out = clip.Evaluate(Input(0.4f, 0.6f, c.speed));
        EXPECT_FLOAT_EQ(out.deltaTime, c.deltaTime);
        EXPECT_NEAR(out.velocity.x, c.velocityX, 1e-5f);
        EXPECT_EQ(out.motionX.t.x, 2.0f);
    }
}

TEST(ClipMotion, LoopsAddTheStartToStopMotionOncePerCrossedCycle)
{
    MotionClip clip(true, false);
    clip.constant.m_LoopTime = true;
    // One cycle moves the character by 11 - 1 = 10.
    clip.SetStartStopX(0, 1.0f, 11.0f);
    struct Case
    {
        const char* name;
        float previousTime, time, previousX, currentX;
        bool accumulate, relative;
        float deltaX, motionX;
    };
    // Two crossed cycles add 20, so -8 + 20 + 2 = 14. In the accumulated cases both times lie in
    // cycle 2, so the move between them is only 3 - 2 = 1 while the reported position gains 20.
    const Case cases[] = {
        // inv(Mp) ∘ T ∘ inv(S) ∘ Mc: -8 + 10 + 2.
        {"one cycle forwards", 0.8f, 1.2f, 8.0f, 2.0f, false, false, 4.0f, 2.0f},
        {"two cycles forwards", 0.8f, 2.2f, 8.0f, 2.0f, false, false, 14.0f, 2.0f},
        // inv(Mp) ∘ S ∘ inv(T) ∘ Mc: -2 - 10 + 8.
        {"one cycle backwards", 1.2f, 0.8f, 2.0f, 8.0f, false, false, -4.0f, 8.0f},
        {"within a cycle", 0.2f, 0.7f, 2.0f, 7.0f, false, false, 5.0f, 7.0f},
        // inv(S) ∘ (T ∘ inv(S))² ∘ Mc: -1 + 20 + 3.
        {"accumulated from the start", 2.0f, 2.4f, 2.0f, 3.0f, true, true, 1.0f, 22.0f},
        {"accumulated", 2.0f, 2.4f, 2.0f, 3.0f, true, false, 1.0f, 23.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        clip.SetX(clip.previous, 0, c.previousX);
        clip.SetX(clip.current, 0, c.currentX);
        ClipSampleInput input = Input(c.previousTime, c.time);
        input.accumulateCycles = c.accumulate;
        input.relativeToStart = c.relative;
        const MotionOutput out = clip.Evaluate(input);
        // Velocity times elapsed time gives back the distance, which frees the check from the
        // clip's length.
        EXPECT_NEAR(out.velocity.x * out.deltaTime, c.deltaX, 1e-4f);
        EXPECT_NEAR(out.motionX.t.x, c.motionX, 1e-4f);
        EXPECT_NEAR(out.motionStartX.t.x, c.relative ? 0.0f : 1.0f, 1e-6f);
    }
    xform step = IdentityXformW1();
    step.t = float3(1.5f, 0.0f, 0.0f);
    // The doubled scale must be dropped: three unit-scale steps of 1.5 make 4.5, while a kept
    // scale would stretch the later steps.
    step.s = float3(2.0f, 2.0f, 2.0f);
    EXPECT_EQ(RepeatX(step, 3).t.x, 4.5f) << "unit scale";
    EXPECT_EQ(RepeatX(step, -2).t.x, 0.0f);
}

TEST(ClipMotion, RootCurvesGiveTheStartItsLevelGroundAndOffsetTurn)
{
    MotionClip clip(false, true);
    clip.SetStartStopX(7, 3.0f, 5.0f);
    // Slots 8 and 9 are the root's y and z, so the start is at (3, 2, 4) with no rotation.
    clip.deltas[8] = ValueDelta{2.0f, 2.0f};
    clip.deltas[9] = ValueDelta{4.0f, 4.0f};
    const float4 quarterTurn(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
    struct Case
    {
        const char* name;
        float offsetDegrees;
        bool keepY, keepXZ, keepOrientation;
        float3 start;
        float4 rotation;
    };
    // With a level of 0.5 the start height is 2 + 0.5 = 2.5, or 0.5 when its own height is
    // subtracted first. Turning by -270 degrees must match +90, which checks the angle wrapping.
    // Positions stay put in the turn cases because the turn affects the orientation only.
    const Case cases[] = {
        {"level only", 0.0f, false, false, false, float3(3, 2.5f, 4), kQuaternionIdentity},
        {"height kept at the level", 0.0f, true, false, false, float3(3, 0.5f, 4), kQuaternionIdentity},
        {"ground at the origin", 0.0f, false, true, false, float3(0, 2.5f, 0), kQuaternionIdentity},
        {"quarter turn", 90.0f, false, false, true, float3(3, 2.5f, 4), quarterTurn},
        {"three quarters back is the same turn", -270.0f, false, false, true, float3(3, 2.5f, 4), quarterTurn},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        clip.constant.m_Level = 0.5f;
        clip.constant.m_OrientationOffsetY = c.offsetDegrees;
        clip.constant.m_KeepOriginalPositionY = c.keepY;
        clip.constant.m_KeepOriginalPositionXZ = c.keepXZ;
        clip.constant.m_KeepOriginalOrientation = c.keepOrientation;
        const MotionOutput out = clip.Evaluate(Input(0.2f, 0.4f));
        EXPECT_NEAR(out.motionStartX.t.x, c.start.x, 1e-5f);
        EXPECT_NEAR(out.motionStartX.t.y, c.start.y, 1e-5f);
        EXPECT_NEAR(out.motionStartX.t.z, c.start.z, 1e-5f);
        EXPECT_NEAR(out.motionStartX.q.y, c.rotation.y, 1e-5f);
        EXPECT_NEAR(out.motionStartX.q.w, c.rotation.w, 1e-5f);
        // The weight is 1 as long as the ground position is not blended into the loop.
        EXPECT_EQ(out.feetPivotWeight, 1.0f);
    }
}

TEST(ClipMotion, MirroringAHumanoidReflectsTheMotionAndSwapsTheFeet)
{
    MotionClip clip(true, true, true);
    // The clip's own flag is enough to mirror here, since the input does not ask for it as well.
    clip.constant.m_Mirror = true;
    clip.SetX(clip.previous, 0, 0.0f);
    clip.SetX(clip.current, 0, 1.0f, 0.0f, 2.0f);
    // A small turn about y and z in the current motion.
    clip.current[4] = 0.1f;
    clip.current[5] = 0.05f;
    // The feet are given different distances from the centre, so a missing swap cannot pass by
    // symmetry.
    clip.SetX(clip.current, 14, -0.2f, 0.1f, 0.0f);
    clip.SetX(clip.current, 21, 0.3f, 0.1f, 0.0f);
    const ClipSampleInput input = Input(0.2f, 0.4f);
    MotionClip plain(true, true, true);
    // Only the samples are copied. Both clips then differ in nothing but the mirror flag.
    std::memcpy(plain.previous, clip.previous, sizeof(clip.previous));
    std::memcpy(plain.current, clip.current, sizeof(clip.current));

    const MotionOutput straight = plain.Evaluate(input, true);
    const MotionOutput mirrored = clip.Evaluate(input, true);
    EXPECT_NEAR(mirrored.velocity.x, -straight.velocity.x, 1e-5f);
    EXPECT_NEAR(mirrored.velocity.z, straight.velocity.z, 1e-5f);
    // Reflection in x keeps a turn about x and reverses turns about y and z, the opposite of what
    // happens to the velocity's x and z.
    EXPECT_NEAR(mirrored.angularVelocity.x, straight.angularVelocity.x, 1e-5f);
    EXPECT_NEAR(mirrored.angularVelocity.y, -straight.angularVelocity.y, 1e-5f);
    EXPECT_NEAR(mirrored.angularVelocity.z, -straight.angularVelocity.z, 1e-5f);
    EXPECT_NEAR(mirrored.leftFootX.t.x, -straight.rightFootX.t.x, 1e-5f);
    EXPECT_NEAR(mirrored.rightFootX.t.x, -straight.leftFootX.t.x, 1e-5f);
    // A reflection preserves lengths, so the swapped foot keeps its speed.
    EXPECT_NEAR(mirrored.leftFootSpeed, straight.rightFootSpeed, 1e-4f);

    // Without the human flag the mirror does nothing.
    const MotionOutput generic = clip.Evaluate(input, false);
    EXPECT_NEAR(generic.velocity.x, plain.Evaluate(input, false).velocity.x, 1e-6f);

    // Backwards, the feet speeds are negative.
    const MotionOutput backwards = plain.Evaluate(Input(0.4f, 0.2f), true);
    // The time runs from 0.4 to 0.2, so the elapsed time is negative; the foot speeds are lengths
    // divided by it and take its sign.
    EXPECT_LT(backwards.deltaTime, 0.0f);
    EXPECT_LE(backwards.leftFootSpeed, 0.0f);
    EXPECT_LT(backwards.rightFootSpeed, 0.0f);
}

TEST(ClipMotion, AClipWithoutMotionOrRootCurvesLeavesTheResetRecord)
{
    // Only the foot goals are mapped, and without the human flag these do not count as a reason to
    // evaluate.
    MotionClip clip(false, false, true);
    const MotionOutput out = clip.Evaluate(Input(0.2f, 0.6f));
    const MotionOutput reset;
    EXPECT_EQ(out.deltaTime, reset.deltaTime);
    EXPECT_EQ(out.velocity, reset.velocity);
    EXPECT_EQ(out.bodyX.q, reset.bodyX.q);
    EXPECT_EQ(out.motionX.t, reset.motionX.t);
    EXPECT_EQ(out.feetPivotWeight, reset.feetPivotWeight);

    // A half turn about z has neither a y nor a w part, the case in which no heading can be
    // extracted.
    EXPECT_EQ(HeadingOf(float4(0.0f, 0.0f, 1.0f, 0.0f)), kQuaternionIdentity) << "upside down has no heading";
}
} // namespace
