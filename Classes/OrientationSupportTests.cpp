/*
 * Checks the orientation numbers against a simulated screen, the rotation table against its own
 * copy of the expected values, and the view's bounds and transform after turning there and back.
 * The cases share no state; each builds its own screen, view and transforms.
 */
#include "Classes/OrientationSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
TEST(OrientationSupport, TheScreensGeometryGivesItsOrientation)
{
    UIScreen screen;
    for (int32_t orientation : {1, 2, 3, 4})
    {
        screen.interfaceOrientation = orientation;
        EXPECT_EQ(ViewControllerOrientation(screen), orientation);
    }
    // 5 is the first value above the range and becomes portrait, while 0 and 4 pass through.
    EXPECT_EQ(ClampScreenOrientation(5), 1);
    EXPECT_EQ(ClampScreenOrientation(0), 0);
    EXPECT_EQ(ClampScreenOrientation(4), 4);
}

TEST(OrientationSupport, RotationTransitionsFollowTheTable)
{
    const CGAffineTransform quarter = CGAffineTransformMakeRotation(std::numbers::pi / 2.0);
    const CGAffineTransform minusQuarter = CGAffineTransformMakeRotation(-std::numbers::pi / 2.0);
    const CGAffineTransform half = CGAffineTransformMakeRotation(std::numbers::pi);
    // Written out again instead of derived, so a changed entry in the table shows up here. Entry o
    // - 1 belongs to orientation o.
    const int32_t after90[] = {3, 4, 2, 1};
    const int32_t afterMinus90[] = {4, 3, 1, 2};
    const int32_t after180[] = {2, 1, 4, 3};
    for (int32_t o = 1; o <= 4; ++o)
    {
        EXPECT_EQ(OrientationAfterTransform(o, quarter), after90[o - 1]) << o;
        EXPECT_EQ(OrientationAfterTransform(o, minusQuarter), afterMinus90[o - 1]) << o;
        EXPECT_EQ(OrientationAfterTransform(o, half), after180[o - 1]) << o;
        EXPECT_EQ(OrientationAfterTransform(o, CGAffineTransformIdentity), o) << o;
        // Undoing and reapplying the same rotation may leave rounding residue, which must still
        // round to 0 degrees.
        EXPECT_EQ(OrientationAfterTransform(o, TransformBetweenOrientations(o, o)), o) << o;
    }
    testing::internal::CaptureStdout();
    // Orientation 0 has no table column, so it must come back unchanged, with the message carrying
    // the rounded degrees.
    EXPECT_EQ(OrientationAfterTransform(0, quarter), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rotation unhandled: 90\n");
}

TEST(OrientationSupport, AnAngleThatIsNoQuarterTurnFailsItsAssertion)
{
    try
    {
        // 0.5 radians is about 28.6 degrees and rounds to 29, which is no quarter turn. The test
        // relies on the assertion handler throwing.
        OrientationAfterTransform(1, CGAffineTransformMakeRotation(0.5));
        FAIL() << "no assertion";
    }
    catch (const std::exception& failure)
    {
        EXPECT_NE(std::string(failure.what())
                      .find("rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180"),
                  std::string::npos)
            << failure.what();
    }
}

TEST(OrientationSupport, AViewTurnedToLandscapeSwapsItsBounds)
{
    UIScreen screen;
    UIView view(CGRectMake(0, 0, 320, 480));
    OrientViewForOrientation(screen, view, 3);
    EXPECT_NEAR(view.GetBounds().size.width, 480.0, 1e-9);
    EXPECT_NEAR(view.GetBounds().size.height, 320.0, 1e-9);
    const CGAffineTransform& t = view.GetTransform();
    EXPECT_NEAR(std::atan2(t.b, t.a), std::numbers::pi / 2.0, 1e-12);
    // Back to portrait from the turned view.
    OrientViewForOrientation(screen, view, 1);
    // The turn back is worked out from the view's own quarter turn, so 480 by 320 becomes 320 by
    // 480 again. The transform is replaced, not accumulated, so it can be compared with the exact
    // identity.
    EXPECT_NEAR(view.GetBounds().size.width, 320.0, 1e-9);
    EXPECT_TRUE(CGAffineTransformIsIdentity(view.GetTransform()));
}
} // namespace
