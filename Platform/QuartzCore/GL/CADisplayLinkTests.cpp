/*
 * Runs a display link on a run loop driven by a scripted clock, and checks its rate, its
 * timestamps, and that pausing or invalidating it stops the callback.
 */
#include "Platform/QuartzCore/GL/CADisplayLink.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(CADisplayLink, FiresAtThePreferredRateAndSkipsWhilePaused)
{
    ScriptedShellClock clock;
    RunLoop loop(clock);
    std::vector<double> stamps;
    CADisplayLink link([&](CADisplayLink& fired) { stamps.push_back(fired.GetTimestamp()); }, 60);
    EXPECT_EQ(link.GetFramesPerSecond(), 60);
    link.SetPreferredFramesPerSecond(30);
    link.AddToRunLoop(loop);
    EXPECT_EQ(link.GetFramesPerSecond(), 30);
    for (int turn = 0; turn < 3; ++turn)
        loop.RunOneTurn();
    link.SetPaused(true);
    loop.RunOneTurn();
    link.SetPaused(false);
    link.SetPreferredFramesPerSecond(120);
    EXPECT_EQ(link.GetFramesPerSecond(), 60) << "capped at the screen's maximum";
    loop.RunOneTurn();
    ASSERT_EQ(stamps.size(), 4u);
    EXPECT_NEAR(stamps[0], 1.0 / 30, 1e-5);
    EXPECT_NEAR(stamps[2], 3.0 / 30, 1e-5);
    // Three turns at 30 reach 3/30 s, the paused turn moves the clock by another 1/30 without a
    // stamp, and the turn at 60 adds 1/60.
    EXPECT_NEAR(stamps[3], 4.0 / 30 + 1.0 / 60, 1e-5);
    link.Invalidate();
    EXPECT_FALSE(link.IsValid());
    EXPECT_FALSE(loop.RunOneTurn()) << "no timer is left";
}
} // namespace
