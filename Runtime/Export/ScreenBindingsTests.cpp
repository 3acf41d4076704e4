/*
 * Sets a screen size and a cursor lock state on the native side and reads them back through the
 * internal calls. Both live in the global screen manager, so the test sets them to zero again when
 * it is done.
 */
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

namespace
{
using ScreenBindingsTest = BindingTest;

TEST_F(ScreenBindingsTest, TheScreenIsTheSizeTheShellReportedAtSixtyHertz)
{
    SetCurrentResolution(1125, 2436);
    EXPECT_EQ(Icall<int32_t()>("VorunEngine.Screen::get_width()")(), 1125);
    EXPECT_EQ(Icall<int32_t()>("VorunEngine.Screen::get_height()")(), 2436);
    // SetCurrentResolution takes only a width and a height; the density stays 0.
    EXPECT_EQ(Icall<float()>("VorunEngine.Screen::get_dpi()")(), 0.0f);
    Resolution resolution = {};
    Icall<void(Resolution*)>("VorunEngine.Screen::get_currentResolution_Injected(VorunEngine.Resolution&)")(
        &resolution);
    EXPECT_EQ(resolution.width, 1125);
    EXPECT_EQ(resolution.height, 2436);
    EXPECT_EQ(resolution.refreshRate, 60);
    SetCurrentResolution(0, 0);

    GetScreenManager().SetCursorLockState(2);
    EXPECT_EQ(Icall<int32_t()>("VorunEngine.Cursor::get_lockState()")(), 2);
    GetScreenManager().SetCursorLockState(0);
}
} // namespace
