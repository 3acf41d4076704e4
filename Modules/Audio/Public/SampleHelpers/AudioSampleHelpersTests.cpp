/*
 * Checks the power curve against std::pow, the shape of the fade table, and both fades on stereo
 * buffers shorter than, equal to and longer than 64 frames. The fade checks take their expected
 * gains from the same table the code reads, so the table's own test is what ties them to the Hann
 * formula.
 */
#include "Modules/Audio/Public/SampleHelpers/AudioSampleHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The fast exponent is good to about half a percent, which bounds the curve's error.
TEST(AudioSampleHelpersTests, PowerCurveFollowsItsFormula)
{
    for (float a : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f})
    {
        EXPECT_NEAR(FastPowerCurve(a, 1.0f), a, 6e-3f) << a;
        for (float b : {0.5f, 2.0f, 4.0f})
            EXPECT_NEAR(FastPowerCurve(a, b), 1.0f - std::pow(1.0f - a, 1.0f / b), 6e-3f) << a << " " << b;
        // Exact equality holds because b <= 0 returns before any approximation runs.
        EXPECT_EQ(FastPowerCurve(a, 0.0f), 1.0f);
        EXPECT_EQ(FastPowerCurve(a, -2.0f), 1.0f);
    }
    EXPECT_NEAR(FastPowerCurve(1.0f, 1.0f), 1.0f, 1e-6f) << "log2 of 0 is clamped, not infinite";
}

TEST(AudioSampleHelpersTests, FadeTableIsTheRisingHalfOfAHannWindow)
{
    const float* table = GetAudioFadeTable();
    EXPECT_EQ(table[0], 0.0f);
    EXPECT_NEAR(table[32], 0.5f, 1e-6f);
    // The last entry is 0.5 + 0.5 cos(pi / 64), just short of 1, so a faded frame stays below full
    // gain.
    EXPECT_NEAR(table[63], 0.9994f, 1e-4f);
    for (int k = 1; k < kAudioFadeTableLength; ++k)
        EXPECT_GT(table[k], table[k - 1]);
    EXPECT_EQ(AudioFadeLength(2), 128u);
}

// A short buffer fades over all its frames; a long one over its first (or last) 64 only.
TEST(AudioSampleHelpersTests, FadesSpanAtMostSixtyFourFrames)
{
    const float* table = GetAudioFadeTable();
    struct Case
    {
        unsigned int frames;
        unsigned int faded;
    } cases[] = {{10, 10}, {64, 64}, {1000, 64}};
    // 10 frames exercise the interpolation, 64 read whole table positions, and 1000 leave a part
    // that must not change.
    for (const Case& c : cases)
    {
        std::vector<float> in(c.frames * 2, 1.0f);
        AudioFadeIn(in.data(), c.frames, 2);
        EXPECT_EQ(in[0], 0.0f);
        EXPECT_EQ(in[1], 0.0f);
        for (unsigned int i = 1; i < c.faded; ++i)
        {
            EXPECT_GT(in[2 * i], in[2 * i - 2]) << c.frames << " frame " << i;
            EXPECT_LT(in[2 * i], 1.0f);
            EXPECT_EQ(in[2 * i], in[2 * i + 1]);
        }
        for (unsigned int i = c.faded; i < c.frames; ++i)
            EXPECT_EQ(in[2 * i], 1.0f) << "untouched after the fade, frame " << i;

        std::vector<float> ramp(c.frames * 2);
        // Frame i holds i + 1, so a fade that read from the wrong place would show, and dividing
        // by that value gives the gain back.
        for (unsigned int i = 0; i < c.frames; ++i)
            ramp[2 * i] = ramp[2 * i + 1] = float(i + 1);
        std::vector<float> out(c.faded * 2, -1.0f);
        AudioFadeOut(ramp.data(), c.frames, 2, out.data());
        // For 1000 frames first is 936, so out[0] must be 937 * table[63].
        const unsigned int first = c.frames - c.faded;
        EXPECT_EQ(out[0], float(first + 1) * table[63]);
        for (unsigned int i = 1; i < c.faded; ++i)
        {
            EXPECT_LT(out[2 * i] / float(first + i + 1), out[2 * i - 2] / float(first + i)) << "the gain falls";
            EXPECT_EQ(out[2 * i], out[2 * i + 1]);
        }
    }
    // With 64 frames the table is read entry by entry.
    std::vector<float> ones(64, 1.0f);
    // Each position is a whole number here, so the weight is 0 and the comparison can be exact.
    AudioFadeIn(ones.data(), 64, 1);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(ones[i], table[i]);
}
} // namespace
