/*
 * Checks the shell's accessors against a PlayerSettings object registered in the manager context,
 * then against script overrides laid over it. Context, overrides and frame rate are global to the
 * process, so each test puts back what it changed, and the first relies on starting with no
 * settings and no override.
 */
#include "Classes/ShellSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"

#include <gtest/gtest.h>

namespace
{
TEST(ShellSettings, TheShellReadsThePlayersSettingsAndTheFrameRate)
{
    EXPECT_FALSE(VorunUseOSAutorotation()) << "no settings";
    EXPECT_EQ(VorunAccelerometerFrequency(), 0);
    PlayerSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.useOSAutorotation = true;
    settings.accelerometerFrequency = 100;
    settings.iosAppInBackgroundBehavior = 2;
    // The mask is 5, so edge bits 1 and 4 answer true while 2 and 8 answer false.
    settings.deferSystemGesturesMode = 1 | 4;
    settings.hideHomeButton = true;
    SetManagerPtrInContext(kPlayerSettings, &settings);
    EXPECT_TRUE(VorunUseOSAutorotation());
    EXPECT_EQ(VorunAccelerometerFrequency(), 100);
    EXPECT_EQ(VorunAppInBackgroundBehavior(), 2);
    EXPECT_TRUE(VorunDeferSystemGesturesOnEdge(1));
    EXPECT_FALSE(VorunDeferSystemGesturesOnEdge(2));
    EXPECT_TRUE(VorunDeferSystemGesturesOnEdge(4));
    EXPECT_FALSE(VorunDeferSystemGesturesOnEdge(8));
    EXPECT_TRUE(VorunHideHomeIndicator());
    // The settings object lives on this test's stack, so the context must let go of it before the
    // test returns.
    SetManagerPtrInContext(kPlayerSettings, nullptr);

    const int32_t before = GetTargetFrameRate();
    SetTargetFrameRate(-1);
    // A rate of -1 is not above 0, so the default of 30 is given.
    EXPECT_EQ(VorunTargetFrameRate(), 30);
    SetTargetFrameRate(45);
    EXPECT_EQ(VorunTargetFrameRate(), 45);
    SetTargetFrameRate(before);
}

TEST(ShellSettings, AScriptsValueReplacesThePlayerSettingOnceSet)
{
    PlayerSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.deferSystemGesturesMode = 2;
    settings.hideHomeButton = true;
    SetManagerPtrInContext(kPlayerSettings, &settings);
    // Both overrides contradict the settings: false against true, and mask 9 against mask 2, so
    // any answer taken from the settings would fail the checks below.
    SetHideHomeButtonOverride(false);
    SetDeferSystemGesturesModeOverride(1 | 8);
    EXPECT_FALSE(VorunHideHomeIndicator());
    EXPECT_TRUE(VorunDeferSystemGesturesOnEdge(1));
    EXPECT_FALSE(VorunDeferSystemGesturesOnEdge(2));
    EXPECT_TRUE(VorunDeferSystemGesturesOnEdge(8));
    // A script's value holds without player settings too.
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    SetHideHomeButtonOverride(true);
    EXPECT_TRUE(VorunHideHomeIndicator());
    EXPECT_TRUE(VorunDeferSystemGesturesOnEdge(8));
    // With the overrides cleared and no settings registered, neither source is left and both
    // answers drop to false.
    ResetScreenManagerIPhoneState();
    EXPECT_FALSE(VorunHideHomeIndicator());
    EXPECT_FALSE(VorunDeferSystemGesturesOnEdge(8));
}
} // namespace
