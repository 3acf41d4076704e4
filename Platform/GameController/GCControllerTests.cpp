/*
 * Two tests of the controller layer. One attaches and detaches controllers and checks the list
 * shared by the whole process after each change; the other builds a controller directly and drives
 * its stick, button and pause inputs.
 */
#include "Platform/GameController/GCController.h"

#include <gtest/gtest.h>

namespace
{
TEST(GCController, ControllersAreAbsentUntilAttachedAndGoneOnceDetached)
{
    // The list outlives a single test, so it is emptied first; a controller left over would fail
    // the next check.
    GCController::DetachAll();
    EXPECT_TRUE(GCController::Controllers().empty());
    GCController& extended = GCController::Attach(GCControllerProfile::Extended, GCMotionKind::None);
    GCController& standard = GCController::Attach(GCControllerProfile::Standard, GCMotionKind::GravityOnly);
    ASSERT_EQ(GCController::Controllers().size(), 2u);
    EXPECT_NE(extended.GetExtendedGamepad(), nullptr);
    EXPECT_EQ(extended.GetGamepad(), extended.GetExtendedGamepad());
    EXPECT_EQ(extended.GetMotion(), nullptr);
    EXPECT_EQ(standard.GetExtendedGamepad(), nullptr);
    ASSERT_NE(standard.GetMotion(), nullptr);
    EXPECT_FALSE(standard.GetMotion()->hasAttitudeAndRotationRate);
    GCController::Detach(&extended);
    ASSERT_EQ(GCController::Controllers().size(), 1u);
    EXPECT_EQ(GCController::Controllers()[0], &standard);
    GCController::DetachAll();
}

TEST(GCController, DirectionsAndButtonsFollowTheirValuesAndThePauseRunsItsHandler)
{
    GCController controller(GCControllerProfile::Extended, GCMotionKind::None);
    GCExtendedGamepad& pad = *controller.GetExtendedGamepad();
    // The 3.0 is cut to 1.0 and presses up. The 0.2 is above zero yet does not press right, so a
    // direction needs more than a slight push.
    pad.leftThumbstick.SetValue(0.2f, 3.0f);
    EXPECT_EQ(pad.leftThumbstick.yAxis.value, 1.0f);
    EXPECT_TRUE(pad.leftThumbstick.up.pressed);
    EXPECT_FALSE(pad.leftThumbstick.right.pressed);
    EXPECT_FALSE(pad.leftThumbstick.down.pressed);
    pad.buttonA.SetValue(0.75f);
    EXPECT_TRUE(pad.buttonA.pressed);
    // No handler is set yet, so this press must pass without effect and must not be kept for
    // later: only the second press is counted.
    controller.PressPause();
    int presses = 0;
    controller.SetControllerPausedHandler([&](GCController& pressed) { presses += &pressed == &controller; });
    controller.PressPause();
    EXPECT_EQ(presses, 1);
}
} // namespace
