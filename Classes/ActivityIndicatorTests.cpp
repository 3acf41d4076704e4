/*
 * Takes the global indicator through a refused style, a first show, a second show that is ignored
 * and a double dismissal.
 */
#include "Classes/ActivityIndicator.h"

#include <gtest/gtest.h>

namespace
{
TEST(ActivityIndicator, OneIndicatorAtATimeCentredInItsParent)
{
    UIView parent(CGRectMake(0, 0, 320, 480));
    PresentLoadingIndicator(&parent, -1);
    EXPECT_EQ(CurrentLoadingIndicator(), nullptr) << "a negative style shows nothing";
    PresentLoadingIndicator(&parent, 2);
    ActivityIndicator* shown = CurrentLoadingIndicator();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsAnimating());
    EXPECT_EQ(shown->GetStyle(), 2);
    ASSERT_EQ(parent.GetSubviews().size(), 1u);
    const CGRect& frame = shown->GetFrame();
    // The 20-point frame starts at 150, 230, so its centre lies at 160, 240, half of 320 x 480.
    EXPECT_EQ(frame.origin.x + frame.size.width / 2.0, 160.0);
    EXPECT_EQ(frame.origin.y + frame.size.height / 2.0, 240.0);
    PresentLoadingIndicator(&parent, 0);
    EXPECT_EQ(CurrentLoadingIndicator(), shown) << "a second call changes nothing";
    DismissLoadingIndicator();
    EXPECT_EQ(CurrentLoadingIndicator(), nullptr);
    EXPECT_TRUE(parent.GetSubviews().empty());
    // With nothing shown, a dismissal must return without touching anything.
    DismissLoadingIndicator();
}
} // namespace
