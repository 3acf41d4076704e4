/*
 * Checks the splash arithmetic against results worked out by hand, without a device, clock or
 * settings. Each test calls one or two of the layout functions directly, so the order of the tests
 * does not matter. Rectangles are compared through a shared helper, and several tests keep their
 * cases in a table and loop over it. Exact comparison is kept for results that a clamp, an early
 * answer or exact arithmetic gives, and a small tolerance covers rounded ones.
 */
#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreenLayout.h"

#include "Runtime/Math/ColorSpaceConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Compares field by field, so a failure names the side that is off. The tolerance is absolute: a
// thousandth of a pixel for screen rectangles, a thousandth of the texture for UV rectangles.
void ExpectRect(const Rectf& actual, const Rectf& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

TEST(SplashScreenLayout, EveryLogoShowsAtLeastTwoSecondsAndOddDurationsShowTwo)
{
    const float kInfinity = std::numeric_limits<float>::infinity();
    const struct
    {
        float duration;
        float seconds;
    } cases[] = {{1.0f, 2.0f}, {5.0f, 5.0f},          {0.5f, 2.0f},      {-3.0f, 2.0f},
                 {2.0f, 2.0f}, {std::nanf(""), 2.0f}, {kInfinity, 2.0f}, {-kInfinity, 2.0f}};
    // The results are compared exactly because 2 and 5 pass through a maximum unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(SplashLogoSeconds(c.duration), c.seconds) << c.duration;
}

TEST(SplashScreenLayout, TheLogoAreaIsTheShorterSideWidenedByHalfTheDifference)
{
    // Shorter side 1000, half the difference 500: the width becomes 1500, and the 500 left over is
    // split into 250 on each side.
    ExpectRect(SplashLogoArea(2000, 1000), Rectf(250, 0, 1500, 1000));
    ExpectRect(SplashLogoArea(1000, 2000), Rectf(0, 250, 1000, 1500));
    ExpectRect(SplashLogoArea(800, 800), Rectf(0, 0, 800, 800));
}

TEST(SplashScreenLayout, TheOverlayDarkensForStyleOneAndLightensOtherwise)
{
    // Darkening scales all channels by the same 1 - t, which keeps the hue: in the second case t =
    // 0.375 x 0.5 = 0.1875, so 0.8, 0.4 and 0.2 are multiplied by 0.8125. Lightening moves each
    // channel towards 1 by t, taken from the darkest channel: with t = 0.375, 0.6 becomes 0.6 +
    // 0.4 x 0.375 = 0.75.
    const struct
    {
        ColorRGBAf color;
        int32_t style;
        float opacity;
        ColorRGBAf expected;
    } cases[] = {
        // t = (1 - 0.5 / 0.8) x 1 = 0.375 darkens 0.8 to 0.5.
        {{0.8f, 0.8f, 0.8f, 0.3f}, 1, 1.0f, {0.5f, 0.5f, 0.5f, 1.0f}},
        {{0.8f, 0.4f, 0.2f, 1.0f}, 1, 0.5f, {0.65f, 0.325f, 0.1625f, 1.0f}},
        // Nothing brighter than 0.5: no darkening.
        {{0.5f, 0.2f, 0.1f, 1.0f}, 1, 1.0f, {0.5f, 0.2f, 0.1f, 1.0f}},
        // t = (1 - 0.5 / 0.8) = 0.375 lightens 0.2 to 0.5.
        {{0.2f, 0.2f, 0.2f, 1.0f}, 0, 1.0f, {0.5f, 0.5f, 0.5f, 1.0f}},
        {{0.2f, 0.6f, 0.9f, 1.0f}, 2, 1.0f, {0.5f, 0.75f, 0.9375f, 1.0f}},
        {{0.6f, 0.7f, 0.9f, 1.0f}, 0, 1.0f, {0.6f, 0.7f, 0.9f, 1.0f}},
        // Opacity at or below 0 changes nothing (but the alpha).
        {{0.8f, 0.8f, 0.8f, 0.5f}, 1, -1.0f, {0.8f, 0.8f, 0.8f, 1.0f}},
        {{0.2f, 0.2f, 0.2f, 1.0f}, 0, 0.0f, {0.2f, 0.2f, 0.2f, 1.0f}},
    };
    for (const auto& c : cases)
    {
        const ColorRGBAf color = SplashOverlayColor(c.color, c.style, c.opacity);
        EXPECT_NEAR(color.r, c.expected.r, 1e-5f);
        EXPECT_NEAR(color.g, c.expected.g, 1e-5f);
        EXPECT_NEAR(color.b, c.expected.b, 1e-5f);
        // Alpha is compared exactly: it is set to 1 even where the input has 0.3 or 0.5.
        EXPECT_EQ(color.a, 1.0f);
    }
}

TEST(SplashScreenLayout, LogosFadeOverTheirFirstAndLastPointEightSeconds)
{
    // The logo shows from 10 to 13. At 10.4 it is 0.4 s in, half of the 0.8 s fade; 12.6 is the
    // mirror case, 0.4 s before the end.
    const struct
    {
        double now;
        float alpha;
    } cases[] = {{9.0, 0.0f},  {10.0, 0.0f}, {10.4, 0.5f}, {10.8, 1.0f},
                 {12.0, 1.0f}, {12.6, 0.5f}, {13.0, 0.0f}, {14.0, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(SplashLogoFadeAlpha(c.now, 10.0, 13.0), c.alpha, 1e-5f) << c.now;
}

TEST(SplashScreenLayout, TheFadeOutIsASmoothStepOverHalfASecond)
{
    EXPECT_EQ(SplashFadeOutRemaining(-1.0), 1.0f);
    EXPECT_EQ(SplashFadeOutRemaining(0.0), 1.0f);
    // 0.125 s is a quarter of the fade: 3 x 0.25^2 - 2 x 0.25^3 = 0.15625 has gone.
    EXPECT_NEAR(SplashFadeOutRemaining(0.125), 1.0f - 0.15625f, 1e-6f);
    EXPECT_NEAR(SplashFadeOutRemaining(0.25), 0.5f, 1e-6f);
    EXPECT_EQ(SplashFadeOutRemaining(0.5), 0.0f);
    EXPECT_EQ(SplashFadeOutRemaining(3.0), 0.0f);
}

TEST(SplashScreenLayout, ZoomsShrinkTowardsTheEndAndStayFiniteForOddAmounts)
{
    // The divisor is 2 x 0.6 x 0.05 + 1 = 1.06.
    EXPECT_NEAR(SplashLogoZoom(2.0, 0.6f), 1.0f / 1.06f, 1e-6f);
    EXPECT_EQ(SplashLogoZoom(0.0, 0.6f), 1.0f);
    EXPECT_EQ(SplashLogoZoom(2.0, 0.0f), 1.0f);
    // A negative zoom that would divide by zero or turn the logo over keeps it at its size.
    EXPECT_EQ(SplashLogoZoom(20.0, -1.0f), 1.0f);
    // The divisor is 40 x -0.05 + 1 = -1 here and exactly 0 in the call above.
    EXPECT_EQ(SplashLogoZoom(40.0, -1.0f), 1.0f);

    // z = 0.01 over 7 s: (7 - 2) x 0.01 + 1 over 0.07 + 1.
    EXPECT_NEAR(SplashBackgroundZoom(7.0f, 2.0, 0.2f), 1.05f / 1.07f, 1e-6f);
    EXPECT_NEAR(SplashBackgroundZoom(7.0f, 7.0, 0.2f), 1.0f / 1.07f, 1e-6f);
    EXPECT_EQ(SplashBackgroundZoom(7.0f, 2.0, 0.0f), 1.0f);
    // The numerator is (7 - 1000) x 0.01 + 1 = -8.93, so the clamp answers.
    EXPECT_EQ(SplashBackgroundZoom(7.0f, 1000.0, 0.2f), 0.0f) << "never below 0 however long the splash waits";
    // z is -1, which makes the divisor -6. The plain quotient would be -4 / -6, a plausible 0.67,
    // yet a divisor that is not positive has to give no zoom at all.
    EXPECT_EQ(SplashBackgroundZoom(7.0f, 2.0, -20.0f), 1.0f);
}

TEST(SplashScreenLayout, LogosFitTheirAspectInsideTheScaledBox)
{
    // This is the logo area of a 2000 x 1000 screen. At size 0.8 the box starts at (400, 100), and
    // a logo 600 high is moved down by half of the spare 200, to y = 200.
    const Rectf area(250, 0, 1500, 1000);
    // 1200 x 800 box; an aspect of 2 is limited by the width.
    ExpectRect(SplashFitLogo(area, 1.0f, 0.8f, false, 2.0f), Rectf(400, 200, 1200, 600));
    // An aspect of 1 is limited by the height.
    ExpectRect(SplashFitLogo(area, 1.0f, 0.8f, false, 1.0f), Rectf(600, 100, 800, 800));
    // Bottom-aligned in the upper half: the box starts at the half's bottom edge.
    ExpectRect(SplashFitLogo(Rectf(250, 500, 1500, 500), 1.0f, 0.8f, true, 2.0f), Rectf(600, 500, 800, 400));
    // A zoom of 0.5 halves the box about its centre.
    ExpectRect(SplashFitLogo(area, 0.5f, 0.8f, false, 1.0f), Rectf(800, 300, 400, 400));
}

TEST(SplashScreenLayout, BackgroundImagesAreCroppedToTheScreenAndZoomedAboutTheirCentre)
{
    // A square image on a 2:1 screen keeps its width and half its height.
    ExpectRect(SplashCropBackgroundUVs(Rectf(0, 0, 1, 1), 1.0f, 2000, 1000, 1.0f), Rectf(0, 0.25f, 1, 0.5f));
    // A 4:1 image on a 2:1 screen keeps half its width.
    ExpectRect(SplashCropBackgroundUVs(Rectf(0, 0, 1, 1), 4.0f, 2000, 1000, 1.0f), Rectf(0.25f, 0, 0.5f, 1));
    // The image already has the screen's shape, so only the zoom acts: 0.6 halves to 0.3 around
    // the centre 0.5, which starts at 0.35.
    ExpectRect(SplashCropBackgroundUVs(Rectf(0.2f, 0.2f, 0.6f, 0.6f), 2.0f, 2000, 1000, 0.5f),
               Rectf(0.35f, 0.35f, 0.3f, 0.3f));
}

TEST(SplashScreenLayout, DrawnColoursAreLinearisedOnlyInALinearProject)
{
    // Red lies on the power part of the sRGB curve and blue on the straight part near black, so
    // both branches are covered; green checks that 1 stays exactly 1.
    const ColorRGBAf color(0.5f, 1.0f, 0.02f, 0.5f);
    const ColorRGBAf gamma = SplashDrawnColor(color, kGammaColorSpace);
    EXPECT_EQ(gamma.r, 0.5f);
    const ColorRGBAf linear = SplashDrawnColor(color, kLinearColorSpace);
    EXPECT_NEAR(linear.r, std::pow((0.5f + 0.055f) / 1.055f, 2.4f), 1e-6f);
    EXPECT_EQ(linear.g, 1.0f);
    EXPECT_NEAR(linear.b, 0.02f / 12.92f, 1e-7f);
    EXPECT_EQ(linear.a, 0.5f);
}
} // namespace
