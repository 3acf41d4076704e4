/*
 * Exercises MotionOutput on small hand-built records whose expected results can be worked out on
 * paper. Sample supplies a filled record and Bits a mask, and the tests feed them through masked
 * copy, weighted sum, interpolation, velocity conversion and reset. A sum follows a fixed order:
 * ResetForSum, then AddWeighted for each input, then FinishSum with the total weight. Exact
 * comparisons stand where a value is merely copied or scaled by one, tolerances mostly where
 * trigonometry or normalizing comes in.
 */
#include "Runtime/Animation/Vintral/MotionOutput.h"

#include <gtest/gtest.h>

#include <cmath>

namespace MotionOutputTests
{

using namespace vintral;

namespace
{
void ExpectNear4(const float4& a, const float4& b, float tolerance, const char* what = "")
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " lane " << i;
}

// The axis has to be of unit length, or the result is not a unit quaternion. An angle of 0.6 about
// y gives (0, sin 0.3, 0, cos 0.3).
float4 AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return float4(x * s, y * s, z * s, std::cos(angle * 0.5f));
}

// The base lands in a different lane for each group: x for the motion, y for the left foot, z for
// the right foot. One number thus shows which groups an operation took.
MotionOutput Sample(float base)
{
    MotionOutput m;
    m.deltaTime = 0.5f;
    m.velocity = float4(base, 0, 0, 0);
    m.gravityWeight = 0.8f;
    m.motionX.t = float3(base, 1, 2);
    m.motionX.q = AxisAngle(0, 1, 0, 0.6f);
    m.bodyX.q = AxisAngle(1, 0, 0, 0.4f);
    m.leftFootX.t = float3(0, base, 0);
    m.leftFootX.q = AxisAngle(0, 0, 1, 0.2f);
    m.rightFootX.t = float3(0, 0, base);
    m.leftFootSpeed = 3.0f;
    m.rightFootSpeed = 3.0f;
    m.feetPivotWeight = 0.6f;
    return m;
}

HumanPoseMask Bits(std::initializer_list<int> bits)
{
    HumanPoseMask mask;
    for (int bit : bits)
        mask.Set(bit);
    return mask;
}
} // namespace

// Bit 0 is the root and selects the body group, bits 56 and 57 select the left and right foot. The
// pivot weight follows the human flag even when only one foot is selected.
TEST(MotionOutput, GroupsFollowTheFlagsAndTheMask)
{
    const MotionOutput source = Sample(2.0f);
    struct Case
    {
        const char* what;
        bool body, human;
        HumanPoseMask mask;
        bool bodyTaken, leftTaken, rightTaken, pivotTaken;
    };
    const Case cases[] = {
        {"neither flag", false, false, FullHumanPoseMask(), false, false, false, false},
        {"body only", true, false, FullHumanPoseMask(), true, false, false, false},
        {"human without root", false, true, Bits({56, 57}), false, true, true, true},
        {"human with root and left foot", false, true, Bits({0, 56}), true, true, false, true},
    };
    for (const Case& c : cases)
    {
        // A weight of 1 on a freshly reset sum gives the source's numbers back unchanged, so exact
        // equality with 2 is a fair test of whether a group was added.
        MotionOutput sum;
        sum.ResetForSum();
        sum.AddWeighted(source, c.body, c.human, c.mask, 1.0f);
        // Comparing the outcome with the expected flag checks both directions: a selected group
        // must arrive, and an unselected one must not.
        EXPECT_EQ(sum.motionX.t.x == 2.0f, c.bodyTaken) << c.what;
        EXPECT_EQ(sum.velocity.x == 2.0f, c.bodyTaken) << c.what;
        EXPECT_EQ(sum.leftFootX.t.y == 2.0f, c.leftTaken) << c.what;
        EXPECT_EQ(sum.rightFootX.t.z == 2.0f, c.rightTaken) << c.what;
        EXPECT_EQ(sum.feetPivotWeight == 0.6f, c.pivotTaken) << c.what;

        MotionOutput copy;
        copy.CopyMasked(source, c.body, c.human, c.mask);
        EXPECT_EQ(copy.motionX.t.x == 2.0f, c.bodyTaken) << c.what;
        EXPECT_EQ(copy.leftFootX.t.y == 2.0f, c.leftTaken) << c.what;
        // The source holds 0.5 here, so a zero shows that the copy leaves the destination's time
        // step alone in every case.
        EXPECT_EQ(copy.deltaTime, 0.0f) << c.what;
    }
}

TEST(MotionOutput, AHalfWeightedSumFinishesWithTheIdentityFilledIn)
{
    const MotionOutput source = Sample(2.0f);
    MotionOutput sum;
    sum.deltaTime = 0.25f;
    sum.ResetForSum();
    EXPECT_EQ(sum.deltaTime, 0.25f);
    sum.AddWeighted(source, true, true, FullHumanPoseMask(), 0.5f);
    const float total = 0.5f;
    sum.FinishSum(true, true, FullHumanPoseMask(), &total);
    EXPECT_FLOAT_EQ(sum.gravityWeight, source.gravityWeight);
    EXPECT_FLOAT_EQ(sum.feetPivotWeight, source.feetPivotWeight);
    ExpectNear4(sum.motionX.q, QuatNormalize(source.motionX.q * 0.5f + float4(0, 0, 0, 0.5f)), 1e-6f, "motion");
    ExpectNear4(sum.leftFootX.q, QuatNormalize(source.leftFootX.q * 0.5f + float4(0, 0, 0, 0.5f)), 1e-6f, "foot");
    ExpectNear4(sum.motionX.t, source.motionX.t * 0.5f, 1e-6f, "translation halved");
    EXPECT_FLOAT_EQ(sum.velocity.x, 1.0f);
    // Foot speeds are not scaled by the weight: 3 stays 3 at half weight.
    EXPECT_EQ(sum.leftFootSpeed, 3.0f);
}

// q and -q are the same rotation, yet added lane by lane they cancel to zero. The expected 2q
// shows that the second input is flipped to match the sum before it is added; the length stays 2
// because FinishSum has not run.
TEST(MotionOutput, OppositeRotationsSumInOneHemisphere)
{
    MotionOutput a;
    a.motionX.q = AxisAngle(0, 1, 0, 0.6f);
    MotionOutput b;
    b.motionX.q = -a.motionX.q;
    MotionOutput sum;
    sum.ResetForSum();
    sum.AddWeighted(a, true, false, HumanPoseMask(), 1.0f);
    sum.AddWeighted(b, true, false, HumanPoseMask(), 1.0f);
    ExpectNear4(sum.motionX.q, a.motionX.q * 2.0f, 1e-6f);
}

// At weight 0.5 the translation is the mean of 1 and 3, while the foot speed is the larger of 3
// and 5. At weight 1 the source must come through exactly, with no rounding from interpolation or
// normalizing.
TEST(MotionOutput, LerpCopiesAtOneAndTakesTheFasterFoot)
{
    MotionOutput destination = Sample(1.0f);
    destination.deltaTime = 0.1f;
    MotionOutput source = Sample(3.0f);
    source.leftFootSpeed = 5.0f;
    destination.LerpMasked(source, true, true, FullHumanPoseMask(), 0.5f);
    EXPECT_EQ(destination.leftFootSpeed, 5.0f);
    EXPECT_FLOAT_EQ(destination.motionX.t.x, 2.0f);
    destination.LerpMasked(source, true, true, FullHumanPoseMask(), 1.0f);
    EXPECT_EQ(destination.motionX.t, source.motionX.t);
    EXPECT_EQ(destination.motionX.q, source.motionX.q);
    EXPECT_EQ(destination.deltaTime, 0.1f);

    // The sum follows the same rule for foot speeds: 3 and 5 at equal weights give 5, not the mean
    // of 4.
    MotionOutput sum;
    sum.ResetForSum();
    MotionOutput slow = Sample(1.0f);
    sum.AddWeighted(slow, true, true, FullHumanPoseMask(), 0.5f);
    sum.AddWeighted(source, true, true, FullHumanPoseMask(), 0.5f);
    EXPECT_EQ(sum.leftFootSpeed, 5.0f);
}

TEST(MotionOutput, VelocitiesAndDeltas)
{
    MotionOutput m;
    // A rate of 3 over a time step of 2 is a turn of 6, hence the half angle of 3. Its cosine is
    // about -0.99, and the negative w is kept rather than flipped.
    m.angularVelocity = float4(0, 3, 0, 0);
    m.deltaTime = 2.0f;
    ExpectNear4(m.DeltaRotation(), float4(0, std::sin(3.0f), 0, std::cos(3.0f)), 1e-6f, "half angle 3");
    EXPECT_LT(m.DeltaRotation().w, 0.0f);

    // DeltaX gives back what SetVelocities was given.
    xform delta = IdentityXformW1();
    delta.t = float3(1, 2, 3);
    delta.q = AxisAngle(0.6f, 0.0f, 0.8f, 1.2f);
    // The time step has to be set before the velocities, which are divided by it: (1, 2, 3) / 0.5
    // is (2, 4, 6). DeltaX multiplies by the same step on the way back.
    m.deltaTime = 0.5f;
    m.SetVelocities(delta);
    ExpectNear4(m.velocity, float4(2, 4, 6, 0), 1e-6f, "velocity");
    const xform back = m.DeltaX();
    ExpectNear4(back.t, float4(1, 2, 3, 0), 1e-6f, "t");
    ExpectNear4(back.q, delta.q, 1e-6f, "q");
    // A turn above a right angle takes the other branch of the half angle.
    const float4 wide = AxisAngle(1, 0, 0, 2.5f);
    m.SetAngularVelocity(wide);
    ExpectNear4(m.angularVelocity, float4(2.5f / 0.5f, 0, 0, 0), 1e-5f, "wide");

    // Without a time step there is no rate to compute, so both setters store zero instead of
    // dividing. The earlier nonzero values show that the fields really are overwritten.
    m.deltaTime = 0.0f;
    m.SetVelocity(float4(5, 5, 5, 0));
    EXPECT_EQ(m.velocity, float4());
    m.SetAngularVelocity(wide);
    EXPECT_EQ(m.angularVelocity, float4());
    m.deltaTime = 1.0f;
    m.angularVelocity = float4();
    EXPECT_EQ(m.DeltaRotation(), kQuaternionIdentity);
}

// The partial reset must clear the feet and the weights while the body and motion transforms
// survive. The full reset then restores identity transforms, with a scale of one in all four
// lanes.
TEST(MotionOutput, ResetsKeepWhatTheySay)
{
    MotionOutput m = Sample(2.0f);
    m.ResetExceptBodyAndMotion();
    EXPECT_EQ(m.motionX.t.x, 2.0f);
    EXPECT_EQ(m.bodyX.q, AxisAngle(1, 0, 0, 0.4f));
    EXPECT_EQ(m.leftFootX.t, float3(0, 0, 0));
    EXPECT_EQ(m.gravityWeight, 0.0f);
    m.Reset();
    EXPECT_EQ(m.motionX.q, kQuaternionIdentity);
    EXPECT_EQ(m.motionX.s, float4(1, 1, 1, 1));
}

} // namespace MotionOutputTests
