/*
 * Plays the shell's part against the phone's screen manager and reads the outcome back through the
 * engine's interface. Surface reports go in through UpdateScreenSizeAndOrientation, requests
 * through GetScreenManager, and the tests check which of the two decides the size and orientation.
 * Shell requests are queued by setters and delivered by VorunProcessPendingShellRequests, so those
 * checks look before and after that call. The state outlives a single test, which is why the
 * fixture resets it on both sides.
 */
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include "Classes/EngineHooks/ShellScreenHooks.h"
#include "Classes/Services/DeviceQueries.h"
#include "Classes/Services/ViewControllerRequests.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace
{
// The reset before a test removes what other tests in the process left behind; the one after it
// keeps this test's sizes and overrides from reaching tests without the fixture.
class ScreenManagerIPhoneTest : public testing::Test
{
  protected:
    void SetUp() override { ResetScreenManagerIPhoneState(); }
    void TearDown() override { ResetScreenManagerIPhoneState(); }
};

struct SizeReport
{
    uint32_t width;
    uint32_t height;
    int32_t orientation;
    int32_t expected;
};

TEST_F(ScreenManagerIPhoneTest, AReportedOrientationIsCorrectedToTheSurfaceShape)
{
    // Wide surfaces turn portrait into landscape left and upside down into landscape right; tall
    // ones turn landscape right into portrait and landscape left into upside down. The mappings
    // are not inverses: portrait corrected to landscape left and then back ends upside down. A
    // square contradicts no orientation, so 1000 x 1000 keeps landscape left.
    const SizeReport reports[] = {
        {2048, 1536, kPortrait, kLandscapeLeft},      {2048, 1536, kPortraitUpsideDown, kLandscapeRight},
        {1536, 2048, kLandscapeRight, kPortrait},     {1125, 2436, kLandscapeLeft, kPortraitUpsideDown},
        {1000, 1000, kLandscapeLeft, kLandscapeLeft}, {1536, 2048, kPortrait, kPortrait},
    };
    for (const SizeReport& report : reports)
    {
        EXPECT_EQ(UpdateScreenSizeAndOrientation(report.width, report.height, report.orientation), report.expected)
            << report.width << "x" << report.height << " " << report.orientation;
        EXPECT_EQ(GetScreenManager().GetScreenOrientation(), report.expected);
        // No size has been requested, so each row's surface becomes the current size without a
        // reset between rows.
        EXPECT_EQ(GetScreenManager().GetWidth(), static_cast<int32_t>(report.width));
        EXPECT_EQ(GetScreenManager().GetHeight(), static_cast<int32_t>(report.height));
    }
}

TEST_F(ScreenManagerIPhoneTest, OrientationZeroKeepsTheCurrentSize)
{
    UpdateScreenSizeAndOrientation(1125, 2436, kPortrait);
    EXPECT_EQ(UpdateScreenSizeAndOrientation(640, 480, kOrientationUnknown), kOrientationUnknown);
    EXPECT_EQ(GetScreenManager().GetWidth(), 1125);
    EXPECT_EQ(GetScreenManager().GetHeight(), 2436);
    // The surface size is stored even when the orientation is zero; only the current size stays at
    // 1125 x 2436.
    EXPECT_EQ(GetSurfaceWidth(), 640u);
}

TEST_F(ScreenManagerIPhoneTest, ARequestedResolutionTakesTheShapeOfTheOrientation)
{
    ScreenManager& screen = GetScreenManager();
    UpdateScreenSizeAndOrientation(1125, 2436, kPortrait);
    // The wide request meets a portrait orientation, so its sides are swapped to 1080 x 1920.
    screen.RequestResolution(1920, 1080, 1, 60);
    int32_t width = 0;
    int32_t height = 0;
    GetRenderingResolution(&width, &height);
    EXPECT_EQ(width, 1080);
    EXPECT_EQ(height, 1920);
    // Turns the requested size at once, before a surface report confirms the orientation, so the
    // request still counts as pending below.
    screen.RequestOrientation(kLandscapeLeft);
    GetRenderingResolution(&width, &height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    EXPECT_TRUE(IsOrientationRequestPending());
    EXPECT_EQ(GetRequestedOrientation(), kLandscapeLeft);
    // The next surface report takes the requested size as the current one.
    UpdateScreenSizeAndOrientation(2436, 1125, kLandscapeLeft);
    EXPECT_EQ(screen.GetWidth(), 1920);
    EXPECT_EQ(screen.GetHeight(), 1080);
}

TEST_F(ScreenManagerIPhoneTest, TheSleepTimeoutFollowsTheIdleTimer)
{
    ScreenManager& screen = GetScreenManager();
    screen.SetSleepTimeout(-1);
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    EXPECT_FALSE(VorunIsIdleTimerEnabled());
    // The 30 is not kept: only -1 is told apart, so 30 and the 0 below both read back as 15.
    screen.SetSleepTimeout(30);
    EXPECT_EQ(screen.GetSleepTimeout(), 15);
    EXPECT_TRUE(VorunIsIdleTimerEnabled());
    // The shell's switch is the same timer.
    VorunSetIdleTimerEnabled(false);
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    screen.SetSleepTimeout(0);
    EXPECT_EQ(screen.GetSleepTimeout(), 15);
}

class RecordingReceiver final : public ViewControllerRequestReceiver
{
  public:
    void NotifyHideHomeButtonChange() override { ++hideHomeButtonChanges; }
    void NotifyDeferSystemGesturesChange() override { ++deferSystemGesturesChanges; }
    int hideHomeButtonChanges = 0;
    int deferSystemGesturesChanges = 0;
};

TEST_F(ScreenManagerIPhoneTest, ScriptOverridesAreHeldAndEachSetReachesTheControllersOnceAtTheNextFrame)
{
    InstallShellScreenHooks();
    RecordingReceiver receiver;
    SetViewControllerRequestReceiver(&receiver);
    EXPECT_FALSE(GetHideHomeButtonOverride().has_value());
    EXPECT_FALSE(GetDeferSystemGesturesModeOverride().has_value());

    SetHideHomeButtonOverride(false);
    SetDeferSystemGesturesModeOverride(5);
    // An explicit false counts as set, which the optional keeps apart from no override.
    EXPECT_EQ(GetHideHomeButtonOverride(), std::optional<bool>(false));
    EXPECT_EQ(GetDeferSystemGesturesModeOverride(), std::optional<int32_t>(5));
    // Nothing reaches the shell before its next frame.
    EXPECT_EQ(receiver.hideHomeButtonChanges, 0);
    VorunProcessPendingShellRequests();
    EXPECT_EQ(receiver.hideHomeButtonChanges, 1);
    EXPECT_EQ(receiver.deferSystemGesturesChanges, 1);
    VorunProcessPendingShellRequests();
    EXPECT_EQ(receiver.hideHomeButtonChanges, 1);
    EXPECT_EQ(receiver.deferSystemGesturesChanges, 1);

    // Two sets in one frame are one request.
    SetDeferSystemGesturesModeOverride(1);
    SetDeferSystemGesturesModeOverride(8);
    VorunProcessPendingShellRequests();
    EXPECT_EQ(receiver.hideHomeButtonChanges, 1);
    EXPECT_EQ(receiver.deferSystemGesturesChanges, 2);
    EXPECT_EQ(GetDeferSystemGesturesModeOverride(), std::optional<int32_t>(8));

    // Without a receiver the request is dropped, not kept for later.
    SetViewControllerRequestReceiver(nullptr);
    SetHideHomeButtonOverride(true);
    VorunProcessPendingShellRequests();
    SetViewControllerRequestReceiver(&receiver);
    VorunProcessPendingShellRequests();
    EXPECT_EQ(receiver.hideHomeButtonChanges, 1);
    SetViewControllerRequestReceiver(nullptr);
}

TEST_F(ScreenManagerIPhoneTest, TheShellOwnsTheOrientation)
{
    UpdateScreenSizeAndOrientation(1125, 2436, kPortrait);
    ConsoleCapture console;
    GetScreenManager().SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ(console.GetText(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(GetScreenManager().GetScreenOrientation(), kPortrait);
}

TEST_F(ScreenManagerIPhoneTest, TheCurrentResolutionIsTheSurfaceAtSixtyHertz)
{
    UpdateScreenSizeAndOrientation(1125, 2436, kPortrait);
    const Resolution current = GetScreenManager().GetCurrentResolution();
    EXPECT_EQ(current.width, 1125);
    EXPECT_EQ(current.height, 2436);
    EXPECT_EQ(current.refreshRate, 60);
    EXPECT_TRUE(GetScreenManager().SetResolutionImmediate(640, 480, 1, 60));
}

TEST_F(ScreenManagerIPhoneTest, ANewRenderingSizeIsStoredAndThenAnnounced)
{
    // Static so that the lambda can use it without a capture; only a captureless lambda converts
    // to the plain function pointer the setter takes.
    static int32_t s_AnnouncedWidth = 0;
    s_AnnouncedWidth = 0;
    // Reading the width inside the callback proves the order: 320 can be seen there only if the
    // size was stored before the announcement.
    SetScreenSizeChangedCallback([] { s_AnnouncedWidth = GetScreenManager().GetWidth(); });
    SetCurrentResolution(320, 480);
    SetScreenSizeChangedCallback(nullptr);
    EXPECT_EQ(s_AnnouncedWidth, 320);
    EXPECT_EQ(GetScreenManager().GetHeight(), 480);
}
} // namespace
