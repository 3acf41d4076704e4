/*
 * Checks the scalar conversions against tables of expected values, the colour overloads against
 * the scalar ones, and the published colour space through its setter and getter. The table tests
 * share one helper that takes the conversion as a function pointer. The last test changes
 * process-wide state and puts it back at the end.
 */
#include "Runtime/Math/ColorSpaceConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace
{
struct ConversionCase
{
    float input;
    float expected;
};

// Expected values come from the sRGB transfer function evaluated in double precision.
void ExpectConversions(float (*convert)(float), const ConversionCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const ConversionCase& c = cases[i];
        // Absolute up to an expected value of 1 and relative above it: 21.11 is allowed an error
        // of about 4.2e-5.
        const float tolerance = 2e-6f * std::fmax(1.0f, std::fabs(c.expected));
        EXPECT_NEAR(convert(c.input), c.expected, tolerance) << "input " << c.input;
    }
}

TEST(ColorSpaceConversionTests, GammaToLinearFollowsTheSRGBCurveAndPower22AboveOne)
{
    const ConversionCase cases[] = {
        {-0.5f, -0.0386996904f},    {0.0f, 0.0f},           {0.02f, 0.00154798762f},
        {0.04045f, 0.00313080495f}, {0.05f, 0.0039359395f}, {0.2f, 0.0331047666f},
        {0.5f, 0.21404114f},        {0.9f, 0.787412289f},   {1.0f, 1.0f},
        {1.5f, 2.44006149f},        {4.0f, 21.1121266f},
    };
    ExpectConversions(static_cast<float (*)(float)>(GammaToLinearSpace), cases, std::size(cases));
    // The table row for 1.0 allows an error of 2e-6; white has to map to white exactly.
    EXPECT_EQ(GammaToLinearSpace(1.0f), 1.0f);
}

TEST(ColorSpaceConversionTests, LinearToGammaFollowsTheSRGBCurveAndPowerInverse22AboveOne)
{
    const ConversionCase cases[] = {
        {-0.5f, 0.0f},          {0.0f, 0.0f},         {0.002f, 0.02584f},   {0.0031308f, 0.040449936f},
        {0.01f, 0.0998528227f}, {0.2f, 0.484529204f}, {0.5f, 0.735356983f}, {0.9f, 0.954687172f},
        {1.0f, 1.0f},           {1.5f, 1.20237927f},  {4.0f, 1.87786182f},
    };
    ExpectConversions(static_cast<float (*)(float)>(LinearToGammaSpace), cases, std::size(cases));
    EXPECT_EQ(LinearToGammaSpace(1.0f), 1.0f);
}

TEST(ColorSpaceConversionTests, RoundTripsStayCloseAcrossTheRangeAndLeaveAlphaAlone)
{
    // Steps of 0.01 from 0 to 4 cross the switch from curve to power at 1. Negative input is left
    // out because LinearToGammaSpace returns 0 for it.
    for (int i = 0; i <= 400; ++i)
    {
        const float v = i / 100.0f;
        EXPECT_NEAR(LinearToGammaSpace(GammaToLinearSpace(v)), v, 2e-4f * std::fmax(1.0f, v)) << v;
    }

    const ColorRGBAf gamma(0.5f, 0.2f, 1.5f, 0.3f);
    const ColorRGBAf linear = GammaToLinearSpace(gamma);
    EXPECT_EQ(linear.r, GammaToLinearSpace(0.5f));
    EXPECT_EQ(linear.g, GammaToLinearSpace(0.2f));
    EXPECT_EQ(linear.b, GammaToLinearSpace(1.5f));
    EXPECT_EQ(linear.a, 0.3f);
    EXPECT_EQ(LinearToGammaSpace(linear).a, 0.3f);
}

TEST(ColorSpaceConversionTests, ActiveColorSpaceIsUninitializedUntilSettingsPublishIt)
{
    EXPECT_EQ(GetActiveColorSpace(), kUninitializedColorSpace);
    SetActiveColorSpace(kLinearColorSpace);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    SetActiveColorSpace(kGammaColorSpace);
    EXPECT_EQ(GetActiveColorSpace(), 0);
    // Restores the starting value, so the first expectation also holds when the test is repeated
    // in one process.
    SetActiveColorSpace(kUninitializedColorSpace);
    EXPECT_EQ(GetActiveColorSpace(), -1);
}
} // namespace
