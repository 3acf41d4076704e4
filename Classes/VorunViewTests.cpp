/*
 * Checks how the view turns its size, insets and rotations in points into the pixel values and
 * content orientation the engine works with. The surface size and safe area are read back from the
 * global screen manager state, which the fixture resets before and after each test.
 */
#include "Classes/VorunView.h"

#include "Platform/UIKit/Views/UIScreen.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

namespace
{
class VorunViewTest : public testing::Test
{
  protected:
    void SetUp() override { ResetScreenManagerIPhoneState(); }
    void TearDown() override { ResetScreenManagerIPhoneState(); }
};

TEST_F(VorunViewTest, TheSafeAreaIsReportedInPixelsFromTheBottomLeft)
{
    VorunView view(CGRectMake(0, 0, 375, 812), 3.0);
    // The insets run top, left, bottom, right. At scale 3 the surface is 1125 by 2436 pixels, the
    // bottom inset of 34 puts y at 102, and the height is 2436 - 132 - 102 = 2202.
    view.SetSafeAreaInsets({44.0, 0.0, 34.0, 0.0});
    const SafeArea area = GetScreenManager().GetSafeArea();
    EXPECT_EQ(area.x, 0.0f);
    EXPECT_EQ(area.y, 102.0f);
    EXPECT_EQ(area.width, 1125.0f);
    EXPECT_EQ(area.height, 2202.0f);
    EXPECT_EQ(GetSurfaceWidth(), 1125u);
    EXPECT_EQ(GetSurfaceHeight(), 2436u);
    EXPECT_TRUE(view.multipleTouchEnabled);
    EXPECT_TRUE(view.exclusiveTouch);
    EXPECT_NE(view.accessibilityTraits & UIAccessibilityTraitAllowsDirectInteraction, 0u);
}

TEST_F(VorunViewTest, OnlyALayoutOfANewSizeAsksForANewSurface)
{
    VorunView view(CGRectMake(0, 0, 32, 48), 2.0);
    view.LayoutIfNeeded();
    EXPECT_FALSE(view.ShouldRecreateView()) << "the size it was made with";
    // Swapping the sides gives a width of 48 points, which is 96 pixels at scale 2.
    view.SetBounds(CGRectMake(0, 0, 48, 32));
    view.LayoutIfNeeded();
    EXPECT_TRUE(view.ShouldRecreateView());
    EXPECT_EQ(view.GetWidth(), 96u);
    EXPECT_EQ(GetSurfaceWidth(), 96u);
    // Before graphics exist a recreation only clears the request.
    view.RecreateRenderingSurfaceIfNeeded();
    EXPECT_FALSE(view.ShouldRecreateView());
    EXPECT_EQ(view.GetSurfaceRecreations(), 0);
}

TEST_F(VorunViewTest, ARotationTurnsTheContentOrientation)
{
    VorunView view(CGRectMake(0, 0, 32, 48), 1.0);
    EXPECT_EQ(view.ContentOrientation(), 1) << "the screen's";
    // The new orientation comes first, the old one second.
    view.WillRotateToOrientation(3, 1);
    EXPECT_EQ(view.ContentOrientation(), 3);
    EXPECT_TRUE(view.IsRotating());
    view.DidRotate();
    EXPECT_FALSE(view.IsRotating());
    view.WillRotateToOrientation(2, 0);
    EXPECT_EQ(view.ContentOrientation(), 2) << "from no orientation it is simply set";
    view.WillRotateToOrientation(7, 3);
    EXPECT_EQ(view.ContentOrientation(), 3) << "7 is portrait: the turn from 3 to 1 takes 2 to 3";
}
} // namespace
