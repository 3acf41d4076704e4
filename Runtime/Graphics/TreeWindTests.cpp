/*
 * Checks that a TreeWind keeps the wind target it was given and the time of its latest update,
 * whether that update ran enabled or disabled.
 */
#include "Runtime/Graphics/TreeWind.h"

#include <gtest/gtest.h>

TEST(TreeWind, KeepsTheTargetAndTheTimeLine)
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
    // The target set before both updates outlives the switch to disabled.
    EXPECT_EQ(wind.GetTargetStrength(), 2.0f);
}
