/*
 * Checks the human tables and the pose algebra on poses filled with recognisable values. Distinct
 * builds such a pose from a base number, so two bases give a source and a destination whose
 * transforms and muscles can be told apart. Results that are copied or merely change sign are
 * compared exactly, while those that pass through rotation arithmetic get a small tolerance.
 * Several tests check properties, such as mirroring twice or undoing a difference, instead of
 * fixed numbers.
 */
#include "Runtime/Animation/Vintral/Human.h"
#include "Runtime/Animation/Vintral/HumanPose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace vintral;

namespace
{
// The tolerance is absolute and per lane, and q and -q count as different, so the tests also pin
// the sign of a rotation.
void ExpectNear4(const float4& a, const float4& b, float tolerance, const char* what = "")
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " lane " << i;
}

// Exact comparison is right here because a reset assigns the default transform without any
// arithmetic.
void ExpectIdentity(const xform& x, const char* what)
{
    EXPECT_EQ(x.t, float3(0, 0, 0)) << what;
    EXPECT_EQ(x.q, kQuaternionIdentity) << what;
    EXPECT_EQ(x.s, float3(1, 1, 1)) << what;
}

float4 AxisAngle(float x, float y, float z, float angle)
{
    // The axis must have unit length for the result to be a unit quaternion, as (0.6, 0.8, 0) has:
    // 0.36 + 0.64 = 1.
    const float s = std::sin(angle * 0.5f);
    return float4(x * s, y * s, z * s, std::cos(angle * 0.5f));
}

// Every part of the pose holds a distinct value.
HumanPose Distinct(float base)
{
    HumanPose pose;
    pose.m_RootX.t = float3(base, base + 1, base + 2);
    pose.m_RootX.q = AxisAngle(0.6f, 0.8f, 0.0f, base * 0.1f + 0.2f);
    // Look-at values, weights and hints differ from their defaults, so an unwanted copy into a
    // fresh pose shows up. They do not depend on base.
    pose.m_LookAtPosition = float3(9, 9, 9);
    pose.m_LookAtWeight = float4(1, 1, 1, 1);
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        HumanGoal& goal = pose.m_GoalArray[g];
        // x differs from goal to goal, so goals swapped by mistake are noticed.
        goal.m_X.t = float3(base + g, -base, 2.0f * g);
        goal.m_X.q = AxisAngle(0.0f, 0.6f, 0.8f, 0.3f * (g + 1) + base * 0.01f);
        goal.m_WeightT = 0.5f;
        goal.m_WeightR = 0.25f;
        goal.m_HintT = float3(1, 2, 3);
        goal.m_HintWeightT = 0.75f;
    }
    for (int i = 0; i < kHumanMuscleCount; ++i)
        pose.m_DoFArray[i] = base + 0.01f * i;
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        // The hands run in opposite directions from base and so differ at every index but 0, which
        // lets the mirror test see the swap.
        pose.m_LeftHandPose.m_DoFArray[i] = base - 0.01f * i;
        pose.m_RightHandPose.m_DoFArray[i] = base + 0.02f * i;
    }
    pose.m_LeftHandPose.m_Grab = 0.5f;
    pose.m_LeftHandPose.m_GrabX.t = float3(4, 4, 4);
    for (int i = 0; i < kHumanTDoFCount; ++i)
        pose.m_TDoFArray[i] = float3(base + i, 0.5f * i, -1.0f * i);
    return pose;
}
} // namespace

TEST(Human, TablesAndDefaults)
{
    EXPECT_STREQ(BoneNameOf(0), "Hips");
    EXPECT_STREQ(BoneNameOf(24), "Jaw");
    // One past the last bone, and below the first muscle two lines on: names outside the tables
    // come back as null.
    EXPECT_EQ(BoneNameOf(25), nullptr);
    EXPECT_STREQ(MuscleNameOf(0), "Spine Front-Back");
    EXPECT_STREQ(MuscleNameOf(54), "Right Hand In-Out");
    EXPECT_EQ(MuscleNameOf(-1), nullptr);
    EXPECT_EQ(TranslationDoFBone(0), kSpine);
    EXPECT_EQ(TranslationDoFBone(20), kRightHand);
    EXPECT_EQ(TranslationDoFBone(21), -1);
    EXPECT_EQ(GoalBone(2), kLeftHand);

    const Human human;
    float total = 0.0f;
    for (float mass : human.m_HumanBoneMass)
        total += mass;
    EXPECT_NEAR(total, 1.0f, 1e-6f);
    // The masses are shares of a total of 82.5, which is why they add up to one above.
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[kHips], 12.0f / 82.5f);
    // -1 marks a bone with no skeleton node, the state of a default human.
    EXPECT_EQ(human.m_HumanBoneIndex[kJaw], -1);
    EXPECT_EQ(human.m_ArmTwist, 0.5f);
    EXPECT_EQ(human.m_LegStretch, 0.05f);
    EXPECT_TRUE(human.m_Skeleton.IsNull());
}

TEST(HumanPose, CopyMaskedCopiesPosesButNeverWeightsOrLookAt)
{
    const HumanPose source = Distinct(3.0f);
    HumanPose full;
    // The destination is fresh, so the zero weights and look-at checked below show that the
    // source's nonzero ones were not copied.
    full.CopyMasked(source, FullHumanPoseMask());
    EXPECT_EQ(full.m_RootX.t, source.m_RootX.t);
    EXPECT_EQ(full.m_GoalArray[3].m_X.q, source.m_GoalArray[3].m_X.q);
    // Indices at the end of the arrays (54 here, 20 for translations, goal 3) catch loops that
    // stop early.
    EXPECT_EQ(full.m_DoFArray[54], source.m_DoFArray[54]);
    EXPECT_EQ(full.m_RightHandPose.m_DoFArray[19], source.m_RightHandPose.m_DoFArray[19]);
    EXPECT_EQ(full.m_TDoFArray[20], source.m_TDoFArray[20]);
    EXPECT_EQ(full.m_GoalArray[0].m_WeightT, 0.0f);
    EXPECT_EQ(full.m_GoalArray[0].m_HintWeightT, 0.0f);
    EXPECT_EQ(full.m_GoalArray[0].m_HintT, float3(0, 0, 0));
    EXPECT_EQ(full.m_LookAtWeight, float4(0, 0, 0, 0));
    EXPECT_EQ(full.m_LookAtPosition, float3(0, 0, 0));
    EXPECT_EQ(full.m_LeftHandPose.m_Grab, 0.0f);

    // Masked parts copied, unmasked ones reset; weights again untouched.
    HumanPoseMask some;
    some.Set(HumanPoseMask::kFirstMuscleBit + 3);
    some.Set(HumanPoseMask::kFirstGoalBit + 1);
    some.Set(HumanPoseMask::kRightHandBit);
    // Bit 82, the highest in use, lies in the third word.
    some.Set(HumanPoseMask::kFirstTDoFBit + 20);
    // The destination starts with nonzero values, so every zero or identity found below must come
    // from the reset.
    HumanPose partial = Distinct(1.0f);
    partial.CopyMasked(source, some);
    ExpectIdentity(partial.m_RootX, "root");
    ExpectIdentity(partial.m_GoalArray[0].m_X, "goal 0");
    EXPECT_EQ(partial.m_GoalArray[1].m_X.t, source.m_GoalArray[1].m_X.t);
    // Goal 0 is unmasked and its transform was reset, yet its weight remains.
    EXPECT_EQ(partial.m_GoalArray[0].m_WeightT, 0.5f);
    EXPECT_EQ(partial.m_DoFArray[2], 0.0f);
    EXPECT_EQ(partial.m_DoFArray[3], source.m_DoFArray[3]);
    EXPECT_EQ(partial.m_LeftHandPose.m_DoFArray[5], 0.0f);
    EXPECT_EQ(partial.m_RightHandPose.m_DoFArray[5], source.m_RightHandPose.m_DoFArray[5]);
    EXPECT_EQ(partial.m_TDoFArray[19], float3(0, 0, 0));
    EXPECT_EQ(partial.m_TDoFArray[20], source.m_TDoFArray[20]);

    HumanPose empty = Distinct(1.0f);
    // An empty mask copies nothing and resets everything it governs.
    empty.CopyMasked(source, HumanPoseMask());
    ExpectIdentity(empty.m_RootX, "root");
    for (int g = 0; g < kHumanGoalCount; ++g)
        ExpectIdentity(empty.m_GoalArray[g].m_X, "goal");
    for (float muscle : empty.m_DoFArray)
        EXPECT_EQ(muscle, 0.0f);
}

TEST(HumanPose, LerpMaskedEndsCopyExactlyAndZeroChangesNothing)
{
    const HumanPose a = Distinct(2.0f);
    const HumanPose before = Distinct(1.0f);
    HumanPose p = before;
    p.LerpMasked(a, FullHumanPoseMask(), 0.0f);
    // Comparing bytes also covers the fields a lerp does not handle.
    EXPECT_EQ(std::memcmp(&p, &before, sizeof(HumanPose)), 0);
    // NaN must behave like zero weight; a plain test for x <= 0 would let it through.
    p.LerpMasked(a, FullHumanPoseMask(), std::nanf(""));
    EXPECT_EQ(std::memcmp(&p, &before, sizeof(HumanPose)), 0);
    p.LerpMasked(a, FullHumanPoseMask(), 1.0f);
    // Equality without tolerance holds only because weight one copies instead of computing (1 - x)
    // * p + x * v.
    EXPECT_EQ(p.m_RootX.q, a.m_RootX.q);
    EXPECT_EQ(p.m_GoalArray[2].m_X.t, a.m_GoalArray[2].m_X.t);
    EXPECT_EQ(p.m_DoFArray[7], a.m_DoFArray[7]);

    // Halfway towards the opposite sign of a rotation stays in its hemisphere.
    HumanPose q;
    HumanPose target;
    // The negated quaternion still means a turn of 0.5, but its dot with identity is negative. It
    // is flipped before blending, and halfway gives 0.25.
    target.m_RootX.q = -AxisAngle(0, 1, 0, 0.5f);
    q.LerpMasked(target, FullHumanPoseMask(), 0.5f);
    ExpectNear4(q.m_RootX.q, AxisAngle(0, 1, 0, 0.25f), 1e-6f);
}

TEST(HumanPose, WeightedSumsAlignHemispheresAndFinishWithIdentity)
{
    const float4 q = AxisAngle(0.0f, 0.6f, 0.8f, 1.0f);
    HumanPose a;
    a.m_RootX.q = q;
    HumanPose b;
    b.m_RootX.q = -q;
    HumanPose sum;
    sum.ResetForSum();
    sum.AddWeighted(a, 1.0f);
    sum.AddWeighted(b, 1.0f);
    // The first pose goes in unchanged and the second is flipped to match, giving twice q. Without
    // the flip they would cancel to zero. The sum is not finished here, so its length is 2.
    ExpectNear4(sum.m_RootX.q, q * 2.0f, 1e-6f, "q and -q");

    HumanPose nothing;
    nothing.ResetForSum();
    // With no pose added the whole weight of one goes to identity, so an empty sum does not
    // normalise a zero quaternion.
    nothing.FinishSum(0.0f);
    EXPECT_EQ(nothing.m_RootX.q, kQuaternionIdentity);
    EXPECT_EQ(nothing.m_GoalArray[3].m_X.q, kQuaternionIdentity);

    HumanPose half;
    half.ResetForSum();
    half.AddWeighted(a, 0.5f);
    half.FinishSum(0.5f);
    // The missing half of the weight appears as 0.5 added to w before normalising.
    ExpectNear4(half.m_RootX.q, QuatNormalize(q * 0.5f + float4(0, 0, 0, 0.5f)), 1e-6f, "half");

    HumanPose heavy;
    heavy.ResetForSum();
    heavy.AddWeighted(a, 1.7f);
    // 1 - 1.7 is negative and clamped to 0, so normalising 1.7 q gives back q.
    heavy.FinishSum(1.7f);
    ExpectNear4(heavy.m_RootX.q, q, 1e-6f, "over one adds nothing");
}

TEST(HumanPose, MirrorTwiceRestores)
{
    const HumanPose original = Distinct(1.5f);
    HumanPose pose = original;
    pose.MirrorInPlace();
    // One check for each kind of change: a sign flip in the trunk, the two paired muscle ranges, a
    // goal, a translation and a hand.
    EXPECT_EQ(pose.m_DoFArray[1], -original.m_DoFArray[1]);
    EXPECT_EQ(pose.m_DoFArray[21], original.m_DoFArray[29]);
    EXPECT_EQ(pose.m_DoFArray[46], original.m_DoFArray[37]);
    EXPECT_EQ(pose.m_GoalArray[0].m_X.t.x, -original.m_GoalArray[1].m_X.t.x);
    EXPECT_EQ(pose.m_TDoFArray[9].x, -original.m_TDoFArray[5].x);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[3], original.m_RightHandPose.m_DoFArray[3]);
    // Mirroring leaves the look-at target where it was.
    EXPECT_EQ(pose.m_LookAtPosition, original.m_LookAtPosition);
    pose.MirrorInPlace();
    for (int i = 0; i < kHumanMuscleCount; ++i)
        EXPECT_EQ(pose.m_DoFArray[i], original.m_DoFArray[i]) << i;
    for (int i = 0; i < kHumanTDoFCount; ++i)
        EXPECT_EQ(pose.m_TDoFArray[i], original.m_TDoFArray[i]) << i;
    // The root only has signs flipped, so two mirrors restore it to the bit.
    EXPECT_EQ(pose.m_RootX.t, original.m_RootX.t);
    EXPECT_EQ(pose.m_RootX.q, original.m_RootX.q);
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        EXPECT_EQ(pose.m_GoalArray[g].m_X.t, original.m_GoalArray[g].m_X.t) << g;
        // Goal rotations are multiplied and normalised in each mirror, hence a tolerance, but the
        // sign must still match.
        ExpectNear4(pose.m_GoalArray[g].m_X.q, original.m_GoalArray[g].m_X.q, 1e-7f, "goal q");
    }
    EXPECT_EQ(std::memcmp(pose.m_RightHandPose.m_DoFArray, original.m_RightHandPose.m_DoFArray,
                          sizeof(original.m_RightHandPose.m_DoFArray)),
              0);
}

TEST(HumanPose, DifferenceComposeAndScale)
{
    HumanPose a = Distinct(2.0f);
    HumanPose same;
    HumanPose::Difference(same, a, a);
    ExpectNear4(same.m_RootX.q, kQuaternionIdentity, 1e-6f, "root");
    ExpectNear4(same.m_RootX.t, float4(), 1e-6f, "root t");
    // Difference writes a scale of one whatever the inputs hold.
    EXPECT_EQ(same.m_RootX.s, float3(1, 1, 1));
    ExpectNear4(same.m_GoalArray[2].m_X.q, kQuaternionIdentity, 1e-6f, "goal");
    for (float muscle : same.m_DoFArray)
        EXPECT_EQ(muscle, 0.0f);

    // b composed with the difference of a from b gives a back.
    const HumanPose b = Distinct(0.5f);
    HumanPose d;
    HumanPose::Difference(d, a, b);
    HumanPose back;
    HumanPose::Compose(back, b, d);
    // The translation is turned into b's frame and back out, so rounding from both turns adds up
    // and the tolerance is wider.
    ExpectNear4(back.m_RootX.t, a.m_RootX.t, 1e-5f, "root t");
    ExpectNear4(back.m_GoalArray[1].m_X.q, a.m_GoalArray[1].m_X.q, 1e-6f, "goal q");
    EXPECT_NEAR(back.m_DoFArray[10], a.m_DoFArray[10], 1e-6f);

    // Scaling shortens the rotation's vector part.
    HumanPose scaled;
    HumanPose::Scale(scaled, a, 0.5f);
    ExpectNear4(scaled.m_RootX.t, a.m_RootX.t * 0.5f, 1e-6f);
    const float4 q = a.m_RootX.q;
    // The expected value keeps w and halves the vector part, then normalises, so the angle is not
    // exactly halved.
    ExpectNear4(scaled.m_RootX.q, QuatNormalize(float4(q.x * 0.5f, q.y * 0.5f, q.z * 0.5f, q.w)), 1e-6f);
    EXPECT_FLOAT_EQ(scaled.m_DoFArray[4], a.m_DoFArray[4] * 0.5f);
}

TEST(HumanPose, AdditiveLayerMovesInThePosesFrame)
{
    HumanPose p;
    // A quarter turn about z with scale 2 makes the frame visible: the layer's step of 1 along x,
    // halved by the weight and doubled by the scale, must end as 1 along y.
    p.m_RootX.q = AxisAngle(0, 0, 1, 3.14159265f / 2);
    p.m_RootX.s = float3(2, 2, 2);
    p.m_DoFArray[0] = 1.0f;
    HumanPose layer;
    layer.m_RootX.t = float3(1, 0, 0);
    layer.m_RootX.q = AxisAngle(1, 0, 0, 0.4f);
    layer.m_DoFArray[0] = 0.5f;
    layer.m_DoFArray[1] = 0.5f;
    HumanPoseMask mask;
    mask.Set(HumanPoseMask::kRootBit);
    // Selects muscle 0 alone, so the layer's value for muscle 1 must not arrive.
    mask.Set(HumanPoseMask::kFirstMuscleBit);
    p.AddLayerMasked(layer, mask, 0.5f);
    ExpectNear4(p.m_RootX.t, float4(0, 1, 0, 0), 1e-6f);
    const float4 lq = layer.m_RootX.q;
    ExpectNear4(p.m_RootX.q,
                QuatMul(AxisAngle(0, 0, 1, 3.14159265f / 2), QuatNormalize(float4(lq.x * 0.5f, 0, 0, lq.w))), 1e-6f);
    // 1 + 0.5 * 0.5 is exact in binary, so no tolerance is needed.
    EXPECT_EQ(p.m_DoFArray[0], 1.25f);
    EXPECT_EQ(p.m_DoFArray[1], 0.0f);
}
