/*
 * Compares tints with precomputed values on both sides of the 6570 K switch, then checks input
 * below, above and outside the number range. The table rows cover the ratios themselves, while the
 * later tests compare one call with another or with black.
 */
#include "Runtime/Math/ColorTemperature.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct TemperatureCase
{
    float kelvin;
    float r, g, b;
};

// Expected tints from the fitted ratios evaluated in double precision.
TEST(ColorTemperatureTests, TintsAcrossTheRange)
{
    const TemperatureCase cases[] = {
        {1000.0f, 1.0f, 0.04161165f, 0.003336698f},
        {1900.0f, 1.0f, 0.2325506f, 0.006281985f},
        {2700.0f, 1.0f, 0.3989093f, 0.09633338f},
        {4000.0f, 1.0f, 0.6348557f, 0.3667194f},
        {6500.0f, 1.0f, 0.9433625f, 0.9827903f},
        // At exactly 6.57 thousand: red and green from the hot formulas, blue still from its ratio.
        {6570.0f, 1.0f, 0.9517204f, 0.9983156f},
        {6600.0f, 0.996894f, 0.9477433f, 1.0f},
        {10000.0f, 0.6028888f, 0.7100564f, 1.0f},
        {40000.0f, 0.3291131f, 0.502752f, 1.0f},
    };
    for (const TemperatureCase& c : cases)
    {
        const ColorRGBAf tint = ColorTemperatureToRGB(c.kelvin);
        // The tolerance is absolute, which suits channels that never exceed 1.
        EXPECT_NEAR(tint.r, c.r, 2e-6f) << c.kelvin;
        EXPECT_NEAR(tint.g, c.g, 2e-6f) << c.kelvin;
        EXPECT_NEAR(tint.b, c.b, 2e-6f) << c.kelvin;
        EXPECT_EQ(tint.a, 1.0f) << c.kelvin;
    }
}

TEST(ColorTemperatureTests, TemperaturesOutsideTheFitClampToItsEnds)
{
    // Exact equality is right here: both temperatures become t = 1 before the fit, so the same
    // arithmetic runs.
    EXPECT_EQ(ColorTemperatureToRGB(500.0f), ColorTemperatureToRGB(1000.0f));
    EXPECT_EQ(ColorTemperatureToRGB(-20.0f), ColorTemperatureToRGB(1000.0f));
    EXPECT_EQ(ColorTemperatureToRGB(50000.0f), ColorTemperatureToRGB(40000.0f));
    EXPECT_EQ(ColorTemperatureToRGB(std::numeric_limits<float>::infinity()), ColorTemperatureToRGB(40000.0f));
}

TEST(ColorTemperatureTests, NaNGivesBlackInsteadOfANaNTint)
{
    // Alpha stays 1 because it is a constant that does not pass through the ratios.
    EXPECT_EQ(ColorTemperatureToRGB(std::numeric_limits<float>::quiet_NaN()), ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
}
} // namespace
