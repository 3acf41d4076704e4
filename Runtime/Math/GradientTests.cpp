/*
 * Checks gradient evaluation, key validation and the build of the lookup table against values
 * worked out by hand, then checks the scalar and SSE2 kernels against each other. Most tests start
 * from a default or helper-built gradient and overwrite only the keys, times or counts they are
 * about, so they rely on the defaults that the first test pins down. Results that must match
 * exactly are compared with equality or by bytes, and interpolated ones mostly with a small
 * tolerance. The path comparisons compile only where SSE2 is available.
 */
#include "Runtime/Math/Gradient.h"

#include "Runtime/Math/GradientKernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace
{
const ColorRGBAf kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Counts and times stay at their defaults, so both kinds run from slot 0 at time 0 to slot 1 at
// time 65535, and the alpha of each colour serves as the alpha key.
Gradient MakeTwoKeyGradient(const ColorRGBAf& from, const ColorRGBAf& to)
{
    Gradient g;
    g.m_Keys[0] = from;
    g.m_Keys[1] = to;
    return g;
}

// Colour keys at 0, 1/4 and 1: red, green, blue. Alpha keys at 0 and 1/2: 0 then 1.
Gradient MakeThreeColorGradient()
{
    Gradient g;
    g.m_NumColorKeys = 3;
    g.m_Keys[0] = ColorRGBAf(1.0f, 0.0f, 0.0f, 0.0f);
    g.m_Keys[1] = ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f);
    g.m_Keys[2] = ColorRGBAf(0.0f, 0.0f, 1.0f, 0.0f);
    g.m_ColorTimes[0] = 0;
    g.m_ColorTimes[1] = 16384;
    g.m_ColorTimes[2] = 65535;
    g.m_AlphaTimes[0] = 0;
    g.m_AlphaTimes[1] = 32768;
    return g;
}

// Compares bytes because float equality would treat 0.0 and -0.0 as the same and would reject two
// identical NaNs.
bool SameBits(const GradientChannels4& a, const GradientChannels4& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Deterministic pseudo-random stream for the path comparisons (xorshift32).
struct TestRandom
{
    // Must not be zero: the shifts and xors would then return zero forever. The fixed start makes
    // a failing iteration reproducible.
    uint32_t state = 0x9E3779B9u;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // 24 bits fit a float exactly, so the result covers 0 to 1 with both ends included.
    float Unit() { return (Next() & 0xFFFFFF) / 16777215.0f; }
};

TEST(GradientTests, DefaultIsTwoOpaqueWhiteKeysInBlendMode)
{
    const Gradient g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_Mode, kGradientModeBlend);
    EXPECT_EQ(g.m_Keys[0], kWhite);
    EXPECT_EQ(g.m_Keys[1], kWhite);
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_AlphaTimes[0], 0);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);
    // The unused slots are pinned as well, because other tests raise the key counts and so bring
    // these zero times and colours into play.
    for (int i = 2; i < Gradient::kMaxKeys; ++i)
    {
        EXPECT_EQ(g.m_Keys[i], ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f)) << i;
        EXPECT_EQ(g.m_ColorTimes[i], 0) << i;
        EXPECT_EQ(g.m_AlphaTimes[i], 0) << i;
    }
}

TEST(GradientTests, ValidateFillsInASecondKeyOfTheSameKind)
{
    Gradient g;
    g.m_Keys[0] = ColorRGBAf(0.2f, 0.4f, 0.6f, 0.8f);
    g.m_Keys[1] = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.1f);
    // One colour key is left, so validation has to copy the colour of slot 0 into slot 1 and
    // spread the times to the two ends, dropping the 500.
    g.m_NumColorKeys = 1;
    g.m_ColorTimes[0] = 500;
    g.ValidateColorKeys();
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_Keys[1], ColorRGBAf(0.2f, 0.4f, 0.6f, 0.1f)); // alpha of slot 1 is the alpha key's
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);

    // Even with a count of zero, the alpha in slot 0 is the source: its 0.8 replaces the 0.1 in
    // slot 1, while the colour already in that slot stays.
    g.m_NumAlphaKeys = 0;
    g.m_AlphaTimes[0] = 9;
    g.ValidateAlphaKeys();
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_Keys[1].a, 0.8f);
    EXPECT_EQ(g.m_Keys[1].r, 0.2f);
    EXPECT_EQ(g.m_AlphaTimes[0], 0);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);

    // Enough keys: nothing changes.
    Gradient three = MakeThreeColorGradient();
    const Gradient before = three;
    three.ValidateColorKeys();
    three.ValidateAlphaKeys();
    EXPECT_EQ(std::memcmp(&three, &before, sizeof(Gradient)), 0);
}

// One time with the result expected from each mode, so that a single table drives both
// evaluations.
struct EvaluateCase
{
    float time;
    ColorRGBAf blend;
    ColorRGBAf fixed;
};

void ExpectLane(const GradientChannels4& out, int lane, const ColorRGBAf& expected, float time)
{
    EXPECT_NEAR(out.r[lane], expected.r, 1e-6f) << "time " << time;
    EXPECT_NEAR(out.g[lane], expected.g, 1e-6f) << "time " << time;
    EXPECT_NEAR(out.b[lane], expected.b, 1e-6f) << "time " << time;
    EXPECT_NEAR(out.a[lane], expected.a, 1e-6f) << "time " << time;
}

TEST(GradientTests, BlendInterpolatesAndFixedTakesTheFirstKeyAtOrAfter)
{
    const Gradient g = MakeThreeColorGradient();
    // These times have to land back on their keys when the kernel multiplies by 65535. A value
    // slightly above 16384 would make fixed mode step on from green to blue.
    const float quarter = 16384.0f / 65535.0f;
    const float half = 32768.0f / 65535.0f;
    // Expected values by hand from the key layout above.
    const EvaluateCase cases[] = {
        {-1.0f, ColorRGBAf(1, 0, 0, 0), ColorRGBAf(1, 0, 0, 0)},
        {0.0f, ColorRGBAf(1, 0, 0, 0), ColorRGBAf(1, 0, 0, 0)},
        {quarter / 2, ColorRGBAf(0.5f, 0.5f, 0, 0.25f), ColorRGBAf(0, 1, 0, 1)},
        {quarter, ColorRGBAf(0, 1, 0, 0.5f), ColorRGBAf(0, 1, 0, 1)},
        {half,
         ColorRGBAf(0, (65535.0f - 32768.0f) / (65535.0f - 16384.0f), (32768.0f - 16384.0f) / (65535.0f - 16384.0f), 1),
         ColorRGBAf(0, 0, 1, 1)},
        {0.75f, ColorRGBAf(0, 1.0f - 32767.25f / 49151.0f, 32767.25f / 49151.0f, 1), ColorRGBAf(0, 0, 1, 1)},
        {1.0f, ColorRGBAf(0, 0, 1, 1), ColorRGBAf(0, 0, 1, 1)},
        {3.0f, ColorRGBAf(0, 0, 1, 1), ColorRGBAf(0, 0, 1, 1)},
    };
    for (const EvaluateCase& c : cases)
    {
        // The case in every lane, with the other lanes at assorted times, so lane masks are exercised.
        for (int lane = 0; lane < 4; ++lane)
        {
            // Scaled, these fall at about 58982, 6554, 39321 and 19661, on both sides of the
            // middle colour key. Early lanes therefore finish while later ones keep the key loop
            // running, and a finished lane must keep its value.
            float times[4] = {0.9f, 0.1f, 0.6f, 0.3f};
            times[lane] = c.time;
            ExpectLane(g.EvaluateBlend4(times), lane, c.blend, c.time);
            ExpectLane(g.EvaluateFixed4(times), lane, c.fixed, c.time);
        }
    }
}

TEST(GradientTests, BlackToWhiteAtOneHalf)
{
    const Gradient g = MakeTwoKeyGradient(kBlack, kWhite);
    const float times[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    const GradientChannels4 blend = g.EvaluateBlend4(times);
    const GradientChannels4 fixed = g.EvaluateFixed4(times);
    for (int lane = 0; lane < 4; ++lane)
    {
        // Exact equality holds because 0.5 * 65535 = 32767.5 and its quotient by 65535 are both
        // exact in float. Fixed mode takes the white key, the first one at or after that time.
        EXPECT_EQ(blend.r[lane], 0.5f);
        EXPECT_EQ(blend.g[lane], 0.5f);
        EXPECT_EQ(blend.b[lane], 0.5f);
        EXPECT_EQ(fixed.r[lane], 1.0f);
    }
}

TEST(GradientTests, AKindWithFewerThanTwoKeysStaysAtOneWhileTheOtherEvaluates)
{
    // Both colour keys are black, so a 1 in a colour channel can only be the initial fill that the
    // skipped colour pass left alone.
    Gradient g = MakeTwoKeyGradient(ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    g.m_NumColorKeys = 1;
    const float times[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    for (const GradientChannels4& out : {g.EvaluateBlend4(times), g.EvaluateFixed4(times)})
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_EQ(out.r[lane], 1.0f);
            EXPECT_EQ(out.g[lane], 1.0f);
            EXPECT_EQ(out.b[lane], 1.0f);
        }
    }
    const GradientChannels4 blend = g.EvaluateBlend4(times);
    EXPECT_NEAR(blend.a[1], 0.25f, 1e-6f);
    EXPECT_EQ(blend.a[3], 1.0f);

    // The reverse case: alpha is skipped and stays at 1, while the colour pass runs and brings the
    // channels down to black.
    g.m_NumColorKeys = 2;
    g.m_NumAlphaKeys = 0;
    const GradientChannels4 noAlpha = g.EvaluateBlend4(times);
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(noAlpha.a[lane], 1.0f);
        EXPECT_EQ(noAlpha.r[lane], 0.0f);
    }
}

TEST(GradientTests, CoincidentKeysStepWithoutDividingByZero)
{
    // Black at 0, red and white both at 32768, blue at 65535.
    Gradient g;
    // Only the colour count changes. The two default alpha keys still span the whole range, and
    // both hold 1.
    g.m_NumColorKeys = 4;
    g.m_Keys[0] = kBlack;
    g.m_Keys[1] = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    g.m_Keys[2] = kWhite;
    g.m_Keys[3] = ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f);
    g.m_ColorTimes[0] = 0;
    g.m_ColorTimes[1] = 32768;
    g.m_ColorTimes[2] = 32768;
    g.m_ColorTimes[3] = 65535;
    // Lane 0 sits exactly on the pair, lane 1 beyond it, lane 2 before it and lane 3 on the last
    // key.
    const float times[4] = {32768.0f / 65535.0f, 0.75f, 0.25f, 1.0f};
    const GradientChannels4 blend = g.EvaluateBlend4(times);
    EXPECT_EQ(blend.r[0], 1.0f) << "the first key at the time: red";
    EXPECT_EQ(blend.g[0], 0.0f);
    // Lane 1 scales to 49151.25, so f is 16383.25 / 32767, just under one half, measured from the
    // second key of the pair.
    const float f = (0.75f * 65535.0f - 32768.0f) / (65535.0f - 32768.0f);
    EXPECT_NEAR(blend.r[1], 1.0f - f, 1e-6f) << "past the pair: from white towards blue";
    EXPECT_NEAR(blend.b[1], 1.0f, 1e-6f);
    // The scaled time is 16383.75, which gives 16383.75 / 32768, slightly less than 0.5, hence the
    // wider tolerance.
    EXPECT_NEAR(blend.r[2], 0.5f, 1e-4f);
    EXPECT_EQ(blend.b[3], 1.0f);
    const GradientChannels4 fixed = g.EvaluateFixed4(times);
    EXPECT_EQ(fixed.r[0], 1.0f);
    EXPECT_EQ(fixed.g[0], 0.0f);
    EXPECT_EQ(fixed.r[1], 0.0f);
    EXPECT_EQ(fixed.b[1], 1.0f);
}

TEST(GradientTests, CorruptKeyCountsReadOnlyTheEightKeysThatExist)
{
    Gradient g = MakeThreeColorGradient();
    // Same keys and times, with counts that are legal, so it shows what the clamped counts should
    // produce.
    Gradient eight = g;
    eight.m_NumColorKeys = 8;
    eight.m_NumAlphaKeys = 8;
    g.m_NumColorKeys = 255;
    g.m_NumAlphaKeys = 200;
    // With eight keys in use the last one has the default time 0, which clamps every lane to 0.
    // The colours mean little here; what counts is that both gradients agree.
    const float times[4] = {0.0f, 0.3f, 0.7f, 1.0f};
    EXPECT_TRUE(SameBits(g.EvaluateBlend4(times), eight.EvaluateBlend4(times)));
    EXPECT_TRUE(SameBits(g.EvaluateFixed4(times), eight.EvaluateFixed4(times)));

    OptimizedGradient fromCorrupt, fromEight;
    g.BuildOptimized(fromCorrupt);
    eight.BuildOptimized(fromEight);
    EXPECT_EQ(std::memcmp(&fromCorrupt, &fromEight, sizeof(OptimizedGradient)), 0);
}

TEST(GradientTests, EvaluateColor32x4ConvertsTheModesEvaluation)
{
    // Blue runs from -1 to 3 to exercise clamping after interpolation: it is below range at time
    // 0, exactly -1 + 0.5 * 4 = 1 in the middle and above range at the end. Green stays at 0.2,
    // which is byte 51.
    Gradient g = MakeTwoKeyGradient(ColorRGBAf(0.0f, 0.2f, -1.0f, 0.0f), ColorRGBAf(1.0f, 0.2f, 3.0f, 1.0f));
    const float times[4] = {0.0f, 0.5f, 0.999f, 1.0f};
    const std::array<ColorRGBA32, 4> blend = g.EvaluateColor32x4(times);
    EXPECT_EQ(blend[0], ColorRGBA32(0, 51, 0, 0));
    EXPECT_EQ(blend[1], ColorRGBA32(128, 51, 255, 128)); // b = 1.0 exactly at 0.5
    EXPECT_EQ(blend[3], ColorRGBA32(255, 51, 255, 255));

    g.m_Mode = kGradientModeFixed;
    const std::array<ColorRGBA32, 4> fixed = g.EvaluateColor32x4(times);
    EXPECT_EQ(fixed[0], ColorRGBA32(0, 51, 0, 0));
    // Fixed mode already takes the second key at 0.5, so red, blue and alpha jump to full instead
    // of reading 128.
    EXPECT_EQ(fixed[1], ColorRGBA32(255, 51, 255, 255));
    EXPECT_EQ(fixed[2], ColorRGBA32(255, 51, 255, 255));

    g.m_Mode = 7; // any nonzero mode steps
    EXPECT_EQ(g.EvaluateColor32x4(times)[1], ColorRGBA32(255, 51, 255, 255));
}

TEST(GradientTests, DefaultGradientBuildsThreeEntries)
{
    const Gradient g;
    OptimizedGradient table;
    g.BuildOptimized(table);
    // The colour and alpha times merge into 0 and 1, and the closing 1.0 is appended even though
    // the last key is already there. Slots past the count are expected to hold 1.0 as well.
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.times[0], 0.0f);
    EXPECT_EQ(table.times[1], 1.0f);
    EXPECT_EQ(table.times[2], 1.0f);
    EXPECT_EQ(table.times[3], 1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(table.colors[i], ColorRGBA32(255, 255, 255, 255)) << i;
    EXPECT_EQ(table.invDeltas[1], 1.0f);
}

TEST(GradientTests, BuildMergesSortsAndSamplesKeyTimes)
{
    const Gradient g = MakeThreeColorGradient();
    OptimizedGradient table;
    g.BuildOptimized(table);

    // Colour 0, 16384, 65535 and alpha 0, 32768 merge to 0, 1/4, 1/2, 1; then 1.0 is appended.
    const float quarter = 16384 * 1.5259022e-05f;
    const float half = 32768.0f / 65535.0f;
    ASSERT_EQ(table.count, 5);
    const float expectedTimes[8] = {0.0f, quarter, half, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(table.times[i], expectedTimes[i]) << i;
    // The last two times are both 1.0, so the final expected value is 1 / 0, which is infinity in
    // float arithmetic, and the table must hold the same.
    for (int k = 1; k < table.count; ++k)
        EXPECT_EQ(table.invDeltas[k], 1.0f / (expectedTimes[k] - expectedTimes[k - 1])) << k;

    // Every entry holds the gradient's own colour at its time.
    for (int k = 0; k < 8; k += 4)
    {
        const std::array<ColorRGBA32, 4> expected = g.EvaluateColor32x4(table.times + k);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(table.colors[k + lane], expected[lane]) << k + lane;
    }
    EXPECT_EQ(table.colors[0], ColorRGBA32(255, 0, 0, 0));
    // At the green key alpha is halfway between its own keys, and 0.5 rounds to 128.
    EXPECT_EQ(table.colors[1], ColorRGBA32(0, 255, 0, 128));
    EXPECT_EQ(table.colors[3], ColorRGBA32(0, 0, 255, 255));
}

TEST(GradientTests, FixedModeBuildSamplesOneStepBeforeEachKey)
{
    Gradient g = MakeThreeColorGradient();
    g.m_Mode = kGradientModeFixed;
    OptimizedGradient table;
    g.BuildOptimized(table);

    const float step = 1.5259022e-05f;
    ASSERT_EQ(table.count, 5);
    // The first sample falls below zero and is evaluated as the first key.
    EXPECT_EQ(table.times[0], 0.0f - step);
    EXPECT_EQ(table.times[1], 16384 * step - step);
    EXPECT_EQ(table.times[2], 32768.0f / 65535.0f - step);
    EXPECT_EQ(table.times[3], 65535 * step - step);
    // Shifting the last key down leaves it short of 1.0, so the appended entry is a distinct time
    // here, unlike in blend mode.
    EXPECT_EQ(table.times[4], 1.0f);
    // Just before the key at 16384 the step already shows that key's green, and alpha already
    // takes its second key. Blend mode gives 128 for alpha at this entry.
    EXPECT_EQ(table.colors[1], ColorRGBA32(0, 255, 0, 255));
    EXPECT_EQ(table.colors[2], ColorRGBA32(0, 0, 255, 255));
}

TEST(GradientTests, BuildWithUnsortedAndDuplicateKeysAndAFullTable)
{
    Gradient g;
    g.m_NumColorKeys = 8;
    g.m_NumAlphaKeys = 8;
    // Colour times are out of order and no value occurs in both lists, so the build has to sort
    // and has nothing to merge.
    const uint16_t colorTimes[8] = {60000, 10000, 50000, 20000, 40000, 30000, 5000, 1000};
    const uint16_t alphaTimes[8] = {100, 200, 300, 400, 500, 600, 700, 64000};
    for (int i = 0; i < 8; ++i)
    {
        g.m_ColorTimes[i] = colorTimes[i];
        g.m_AlphaTimes[i] = alphaTimes[i];
    }
    OptimizedGradient table;
    g.BuildOptimized(table);
    // 16 distinct times: the last (64000) is replaced by 1.0 rather than appended.
    ASSERT_EQ(table.count, 16);
    for (int i = 1; i < 16; ++i)
        EXPECT_LT(table.times[i - 1], table.times[i]) << i;
    EXPECT_EQ(table.times[0], 100.0f / 65535.0f);
    // The second-largest time is a colour key, so it is written in the colour form; only the
    // largest entry gave way to 1.0.
    EXPECT_EQ(table.times[14], 60000 * 1.5259022e-05f);
    EXPECT_EQ(table.times[15], 1.0f);

    // Two alpha keys on the colour keys' times collapse into them.
    g.m_NumColorKeys = 2;
    g.m_ColorTimes[0] = 0;
    g.m_ColorTimes[1] = 32768;
    g.m_NumAlphaKeys = 3;
    g.m_AlphaTimes[0] = 0;
    g.m_AlphaTimes[1] = 0;
    g.m_AlphaTimes[2] = 32768;
    g.BuildOptimized(table);
    const float colorHalf = 32768 * 1.5259022e-05f;
    const float alphaHalf = 32768.0f / 65535.0f;
    // If both conversions give the same float, the entries are 0, one half and 1.0. If they differ
    // in the last bit, the middle time appears twice and the count is 4.
    const int expectedCount = colorHalf == alphaHalf ? 3 : 4;
    EXPECT_EQ(table.count, expectedCount);
    EXPECT_EQ(table.times[0], 0.0f);
    EXPECT_EQ(table.times[expectedCount - 1], 1.0f);

    // Everything at one time: a single entry, then 1.0.
    g.m_NumColorKeys = 2;
    g.m_ColorTimes[0] = g.m_ColorTimes[1] = 0;
    g.m_NumAlphaKeys = 2;
    g.m_AlphaTimes[0] = g.m_AlphaTimes[1] = 0;
    g.BuildOptimized(table);
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(table.times[0], 0.0f);
    EXPECT_EQ(table.times[1], 1.0f);
    EXPECT_EQ(table.invDeltas[1], 1.0f);
}

#if VORUN_GRADIENT_HAS_SSE2
// Feeds random gradients, including odd counts, unsorted keys and non-finite times, through both
// paths and demands identical bytes for channels and packed colours.
TEST(GradientTests, ScalarAndSSE2PathsAgreeBitForBit)
{
    TestRandom random;
    const float special[] = {-0.5f,
                             0.0f,
                             1.0f,
                             2.0f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    for (int iteration = 0; iteration < 2000; ++iteration)
    {
        Gradient g;
        // Counts run from 0 to 9, which covers kinds that are skipped and a count above the eight
        // slots.
        g.m_NumColorKeys = static_cast<uint8_t>(random.Next() % 10);
        g.m_NumAlphaKeys = static_cast<uint8_t>(random.Next() % 10);
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
        {
            // Red spans -0.2 to 1.2, so the byte conversion has to clamp at both ends.
            g.m_Keys[i] = ColorRGBAf(random.Unit() * 1.4f - 0.2f, random.Unit(), random.Unit(), random.Unit());
            g.m_ColorTimes[i] = static_cast<uint16_t>(random.Next());
            g.m_AlphaTimes[i] = static_cast<uint16_t>(random.Next());
        }
        // Mostly sorted keys, as editors write them; every eighth gradient keeps the random order.
        if (iteration % 8 != 0)
        {
            for (int i = 1; i < Gradient::kMaxKeys; ++i)
            {
                // Steps are at most 8191 and may be 0, which gives coincident keys. The sum can
                // wrap past 65535, so even these gradients sometimes contain a drop in time.
                g.m_ColorTimes[i] = static_cast<uint16_t>(g.m_ColorTimes[i - 1] + (g.m_ColorTimes[i] & 0x1FFF));
                g.m_AlphaTimes[i] = static_cast<uint16_t>(g.m_AlphaTimes[i - 1] + (g.m_AlphaTimes[i] & 0x1FFF));
            }
        }
        float times[4];
        // About one time in sixteen is a special value; the rest lie between -0.1 and 1.1,
        // slightly beyond both ends of the keys.
        for (float& t : times)
            t = random.Next() % 16 == 0 ? special[random.Next() % std::size(special)] : random.Unit() * 1.2f - 0.1f;

        for (GradientMode mode : {kGradientModeBlend, kGradientModeFixed})
        {
            GradientChannels4 scalar, sse;
            GradientKernels::Evaluate4Scalar(g, times, mode, scalar);
            GradientKernels::Evaluate4SSE2(g, times, mode, sse);
            ASSERT_TRUE(SameBits(scalar, sse)) << "iteration " << iteration << " mode " << mode;

            ColorRGBA32 scalarBytes[4], sseBytes[4];
            GradientKernels::ToColor32Scalar(scalar, scalarBytes);
            // Both conversions read the scalar channels, so a mismatch here comes from the
            // conversion and not from the evaluation.
            GradientKernels::ToColor32SSE2(scalar, sseBytes);
            ASSERT_EQ(std::memcmp(scalarBytes, sseBytes, sizeof(scalarBytes)), 0) << "iteration " << iteration;
        }
    }
}

TEST(GradientTests, ColorConversionPathsAgreeOnEdgeValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Rows are the channels r, g, b, a and columns are the lanes, so lane 0 is NaN, 0.5, -1 and
    // 0.25.
    GradientChannels4 channels = {{nan, -inf, inf, -0.0f},
                                  {0.5f, 0.499f, 1.0f / 255.0f, 254.5f / 255.0f},
                                  {-1.0f, 2.0f, 0.0f, 1.0f},
                                  {0.25f, 0.75f, 0.1f, 0.9f}};
    ColorRGBA32 scalar[4], sse[4];
    GradientKernels::ToColor32Scalar(channels, scalar);
    GradientKernels::ToColor32SSE2(channels, sse);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(scalar[lane], sse[lane]) << lane;
    // NaN and -1 give 0, 0.5 gives 128, and 0.25 gives 63.75 + 0.5, truncated to 64. In lane 2,
    // infinity clamps to 255 and 0.1 rounds 25.5 up to 26.
    EXPECT_EQ(scalar[0], ColorRGBA32(0, 128, 0, 64));
    EXPECT_EQ(scalar[2], ColorRGBA32(255, 1, 0, 26));
}
#endif
} // namespace
