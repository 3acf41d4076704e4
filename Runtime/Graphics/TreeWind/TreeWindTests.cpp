/*
 * Drives TreeWind with chosen times and parameters and compares the results with values worked out
 * by hand. The parameters start at zero, so each test sets just those it needs. Tests on the
 * fixture begin with a restarted generator, which makes their gust draws repeatable; the first two
 * exercise a curve and a local generator and need no reset.
 */
#include "Runtime/Graphics/TreeWind/TreeWind.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Sample i is scale * i, so for strengths 0 to 1 the curve reads 9 * scale * strength.
TreeWindCurve Ramp(float scale = 1.0f)
{
    TreeWindCurve curve;
    for (int i = 0; i < 10; ++i)
        curve.samples[i] = scale * static_cast<float>(i);
    return curve;
}

TreeWindCurve Constant(float value)
{
    TreeWindCurve curve;
    for (float& sample : curve.samples)
        sample = value;
    return curve;
}

// The shared generator restarted, so gust draws are the seed-0 sequence.
class TreeWindTest : public testing::Test
{
  protected:
    void SetUp() override { GetTreeWindRandom() = TreeWindRandom(); }
};

TEST(TreeWindCurve, SamplesAreReadAtNinthsOfTheStrength)
{
    const TreeWindCurve curve = Ramp(2.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 18.0f) << "sample 9";
    // 9 * 0.5 = 4.5 lies between sample 4 (8) and sample 5 (10), hence 9.
    EXPECT_EQ(curve.Evaluate(0.5f), 9.0f) << "samples 4 and 5 at 0.5";
    EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(2.0f), 18.0f);
    EXPECT_EQ(curve.Evaluate(-1.0f), 0.0f);
}

TEST(TreeWindRandom, TheSeedZeroSequenceAndItsScale)
{
    TreeWindRandom random;
    // In the first step m_X is 0, so t is 0 and only the last word matters: 0x714acb3f ^
    // (0x714acb3f >> 19) = 0x714acb3f ^ 0xe29 = 0x714ac516.
    EXPECT_FLOAT_EQ(random.Next(), static_cast<float>(0x714ac516u & 0x7FFFFF) / 8388607.0f);
    EXPECT_FLOAT_EQ(random.Next(), static_cast<float>(0x714ac336u & 0x7FFFFF) / 8388607.0f);
    EXPECT_FLOAT_EQ(random.Next(), static_cast<float>(0x215638c0u & 0x7FFFFF) / 8388607.0f);
}

TEST_F(TreeWindTest, KeepsTheTargetAndTheTimeLine)
{
    TreeWind wind;
    EXPECT_EQ(wind.GetLastTime(), -1.0) << "no update yet";
    EXPECT_EQ(wind.GetCurrentDirection(), Vector3f::zero);
    wind.SetWindTarget(Vector3f(1.0f, 0.0f, 0.0f), 2.0f);
    EXPECT_EQ(wind.GetTargetDirection(), Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(wind.GetTargetStrength(), 2.0f);
    wind.Advance(true, 1.5);
    EXPECT_EQ(wind.GetLastTime(), 1.5);
    EXPECT_TRUE(wind.IsEnabled());
    wind.SetTime(2.0);
    EXPECT_EQ(wind.GetLastTime(), 2.0);
    wind.Advance(false, 2.5);
    EXPECT_EQ(wind.GetLastTime(), 2.5) << "a disabled update still records the time";
    EXPECT_FALSE(wind.IsEnabled());
    EXPECT_EQ(wind.GetTargetStrength(), 2.0f);
}

TEST_F(TreeWindTest, DirectionChangesTakeUpToTheDirectionResponseTime)
{
    TreeWind wind;
    wind.SetGustingEnabled(false);
    wind.GetParams().directionResponse = 4.0f;
    // Set before any update, this transition starts at time -1. The current direction is zero, so
    // a = 0.5 and it ends at -1 + 4 * 0.75 = 2, well before the update at 10.
    wind.SetWindTarget(Vector3f(1, 0, 0), 0.0f);
    wind.Advance(true, 0.0);
    wind.Advance(true, 10.0);
    EXPECT_EQ(wind.GetCurrentDirection(), Vector3f(1, 0, 0));

    wind.SetWindTarget(Vector3f(-1, 0, 0), 0.0f);
    EXPECT_DOUBLE_EQ(wind.GetDirectionEndTime() - 10.0, 4.0) << "reversing takes the whole time";
    wind.Advance(true, 14.0);
    EXPECT_EQ(wind.GetCurrentDirection(), Vector3f(-1, 0, 0));

    const float angle = 5.0f * static_cast<float>(M_PI) / 180.0f;
    wind.SetWindTarget(Vector3f(-std::cos(angle), 0, std::sin(angle)), 0.0f);
    // The cosine of 5 degrees is about 0.996, so a is about 0.002 and the time about 4 * 0.501 =
    // 2.004 s, inside the tolerance.
    EXPECT_NEAR(wind.GetDirectionEndTime() - 14.0, 2.0, 0.01) << "a few degrees take about half";
    wind.Advance(true, 15.0);
    EXPECT_NEAR(Magnitude(wind.GetCurrentDirection()), 1.0f, 1e-6f);
}

TEST_F(TreeWindTest, StrengthFollowsItsTransitionAndAZeroResponseTimeKeepsTheStart)
{
    TreeWind wind;
    wind.SetGustingEnabled(false);
    wind.GetParams().strengthResponse = 2.0f;
    wind.Advance(true, 0.0);
    wind.SetWindTarget(Vector3f(1, 0, 0), 0.5f);
    EXPECT_DOUBLE_EQ(wind.GetStrengthEndTime(), 2.0 * (0.5 + 0.25));
    // The transition runs from 0 to 1.5 s, so 0.75 is its middle, where smoothstep gives 0.5 and
    // the strength is half of 0.5.
    wind.Advance(true, 0.75);
    EXPECT_FLOAT_EQ(wind.GetCurrentStrength(), 0.25f) << "halfway, smoothstep 0.5";
    wind.Advance(true, 5.0);
    EXPECT_FLOAT_EQ(wind.GetCurrentStrength(), 0.5f);

    // strengthResponse is left at 0 here, so the start and end times coincide and the progress
    // counts as 0 however late the update comes.
    TreeWind still;
    still.SetGustingEnabled(false);
    still.Advance(true, 0.0);
    still.SetWindTarget(Vector3f(1, 0, 0), 0.5f);
    still.Advance(true, 1.0);
    EXPECT_EQ(still.GetCurrentStrength(), 0.0f);
}

TEST_F(TreeWindTest, TheFirstAdvanceMovesNothingAndOscillatorsRunAtTheirCurves)
{
    TreeWind wind;
    wind.SetGustingEnabled(false);
    for (TreeWindCurve& curve : wind.GetParams().oscillatorSpeeds)
        curve = Ramp();
    wind.Advance(true, 3.0);
    EXPECT_EQ(wind.GetOscillatorTime(0), 0.0f);
    // dt is 2 here, yet the strength is 0 and Ramp starts at 0, so the oscillator does not move.
    wind.Advance(true, 5.0);
    EXPECT_EQ(wind.GetOscillatorTime(4), 0.0f) << "strength 0 reads sample 0";
}

TEST_F(TreeWindTest, GustsNeverStartAtFrequencyZeroAndAlwaysAtOneHundred)
{
    TreeWind calm;
    // Gusts are on by default. With gustFrequency 0 the start condition asks for a value below 0,
    // which no draw meets.
    calm.GetParams().gustStrengthMin = calm.GetParams().gustStrengthMax = 0.5f;
    for (int frame = 0; frame < 50; ++frame)
        calm.Advance(true, frame * 0.1);
    EXPECT_EQ(calm.GetNextGust(), 0.0);
    EXPECT_EQ(calm.GetGustValue(), 0.0f);

    TreeWind gusty;
    TreeWindParams& p = gusty.GetParams();
    p.gustFrequency = 100.0f;
    p.gustStrengthMin = p.gustStrengthMax = 0.5f;
    p.strengthResponse = 1.0f;
    p.gustRiseScalar = p.gustFallScalar = 1.0f;
    p.gustDurationMin = p.gustDurationMax = 1.0f;
    gusty.Advance(true, 0.0);
    EXPECT_EQ(gusty.GetNextGust(), 0.0) << "never when dt is 0";
    // The first step with a positive dt. Equal minimum and maximum make the strength draw
    // irrelevant, so the target is 0.5 whatever is drawn.
    gusty.Advance(true, 0.1);
    EXPECT_GT(gusty.GetNextGust(), 0.1);
    EXPECT_FLOAT_EQ(gusty.GetGustTarget(), 0.5f);
    EXPECT_GT(gusty.GetGustRiseEnd(), 0.1);
    const float rising = gusty.GetGustValue();
    // Just before the rise ends the gust is close to 0.5 but not above it.
    gusty.Advance(true, gusty.GetGustRiseEnd() - 0.01);
    EXPECT_GT(gusty.GetGustValue(), rising);
    EXPECT_LE(gusty.GetGustValue(), 0.5f);
}

TEST_F(TreeWindTest, AGustTargetIsLoweredSoThatTheStrengthStaysAtMostOne)
{
    TreeWind wind;
    TreeWindParams& p = wind.GetParams();
    p.strengthResponse = 1.0f;
    wind.Advance(true, 0.0);
    wind.SetWindTarget(Vector3f(1, 0, 0), 0.8f);
    // Gusts stay off until the strength has settled at 0.8, so the gust cap is then 1 - 0.8 = 0.2.
    wind.SetGustingEnabled(false);
    wind.Advance(true, 10.0);
    ASSERT_FLOAT_EQ(wind.GetCurrentStrength(), 0.8f);
    p.gustFrequency = 100.0f;
    p.gustStrengthMin = p.gustStrengthMax = 1.0f;
    p.gustRiseScalar = p.gustFallScalar = 1.0f;
    wind.SetGustingEnabled(true);
    wind.Advance(true, 10.1);
    EXPECT_NEAR(wind.GetGustTarget(), 0.2f, 1e-6f);
    for (double t = 10.1; t < 14.0; t += 0.05)
    {
        wind.Advance(true, t);
        EXPECT_LE(wind.GetVector(kTreeWindVector).w, 1.0f);
    }
}

TEST_F(TreeWindTest, AZeroStrengthResponseTimeGustReachesItsTargetWithoutDividingByZero)
{
    TreeWind wind;
    TreeWindParams& p = wind.GetParams();
    p.gustFrequency = 100.0f;
    p.gustStrengthMin = p.gustStrengthMax = 0.4f;
    p.gustRiseScalar = p.gustFallScalar = 1.0f;
    p.gustDurationMin = p.gustDurationMax = 2.0f;
    wind.Advance(true, 0.0);
    wind.Advance(true, 0.5);
    // strengthResponse is 0, so the span and the rise are 0 too, and the gust's start and the end
    // of its rise are both 0.5.
    ASSERT_EQ(wind.GetGustRiseEnd(), 0.5) << "a rise of no length";
    EXPECT_FLOAT_EQ(wind.GetGustValue(), 0.4f);
    // The hold lasts until 2.5, and a new gust may start within it; its target is 0.4 as well, so
    // the value is the same either way.
    wind.Advance(true, 1.0);
    EXPECT_FLOAT_EQ(wind.GetGustValue(), 0.4f) << "held until the fall";
    EXPECT_FALSE(std::isnan(wind.GetVector(kTreeWindVector).w));
}

TEST_F(TreeWindTest, TheVectorsCarryTheWindTheCurvesAndTheAnchor)
{
    TreeWind wind;
    wind.SetGustingEnabled(false);
    TreeWindParams& p = wind.GetParams();
    p.globalHeightScale = 4.0f;
    p.globalExponent = 1.5f;
    p.globalY = Constant(3.0f);
    p.branchAdherencesY = Constant(2.0f);
    p.options = TreeWindParams::kScaleBranchAdherencesY;
    p.treeScale = 2.0f;
    p.anchorDistance = 1.0f;
    p.leaves[0].twitchSharpness = 1.0f;
    p.leaves[1].twitchSharpness = 1.0f;
    p.oscillatorSpeeds[5] = Constant(5.0f);
    p.frondRippleZ = 7.0f;
    // directionResponse is 0, so the direction reaches its target on the first update.
    wind.SetWindTarget(Vector3f(0, 0, 1), 0.0f);
    wind.Advance(true, 0.0);
    EXPECT_EQ(wind.GetVector(kTreeWindVector), Vector4f(0, 0, 1, 0));
    EXPECT_EQ(wind.GetVector(kTreeWindGlobal), Vector4f(0, 3, 0.25f, 1.5f));
    EXPECT_EQ(wind.GetVector(kTreeWindBranchAdherences).y, 4.0f) << "times the tree scale";
    // 10 * 1 / 5 = 2 from the constant speed of oscillator 5. The second leaf set reads oscillator
    // 8, whose zero speed gives 0 and no division.
    EXPECT_EQ(wind.GetVector(kTreeWindLeaf1Twitch).y, 2.0f);
    EXPECT_EQ(wind.GetVector(kTreeWindLeaf2Twitch).y, 0.0f) << "curve 8 is 0";
    EXPECT_EQ(wind.GetVector(kTreeWindFrondRipple).z, 7.0f);
    // The offset and lift are 0, so the anchor is (0, 0, 1) times treeScale 2 and distance 1: the
    // direction, with length 2 in w.
    EXPECT_EQ(wind.GetVector(kTreeWindBranchAnchor), Vector4f(0, 0, 1, 2));
    EXPECT_STREQ(kTreeWindVectorNames[kTreeWindLeaf2Twitch], "_ST_WindLeaf2Twitch");

    p.globalHeightScale = 0.0f;
    wind.Advance(true, 1.0);
    EXPECT_EQ(wind.GetVector(kTreeWindGlobal).z, 1.0f);

    wind.Advance(false, 2.0);
    EXPECT_EQ(wind.GetVector(kTreeWindVector), Vector4f(1, 0, 0, 0));
    EXPECT_EQ(wind.GetVector(kTreeWindGlobal), Vector4f(0, 0, 1, 1));
    EXPECT_EQ(wind.GetVector(kTreeWindLeaf1Ripple).z, 1.0f);
    EXPECT_EQ(wind.GetVector(kTreeWindFrondRipple), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(wind.GetVector(kTreeWindBranchAnchor), Vector4f(0, 0, 0, 2)) << "the anchor length stays";
    EXPECT_EQ(wind.GetVector(kTreeWindLeaf1Twitch).y, 0.0f);
    EXPECT_EQ(wind.GetCurrentDirection(), Vector3f(0, 0, 1)) << "the wind itself keeps its values";
}
} // namespace
