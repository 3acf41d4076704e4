/*
 * Checks the platform-independent screen manager through a fake platform that writes hook calls to
 * a log. The tests set requests, cursor state or orientation masks on the base class, then compare
 * its getters and the logged calls. Managers are made fresh inside each test, and in several loops
 * for each row, because requests and cursor state stay in the object. The object model is set up
 * once for the whole run, for the test that creates a texture.
 */
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ScreenManagerEnvironment : public testing::Environment
{
  public:
    void SetUp() override { InitializeObjectModel(&RegisterTextureClasses); }
    void TearDown() override { CleanupObjectModel(); }
};
// The initializer registers the environment before main runs the tests; GoogleTest takes
// ownership, so nothing here deletes it.
testing::Environment* const g_ScreenManagerEnvironment =
    testing::AddGlobalTestEnvironment(new ScreenManagerEnvironment);

// A platform of 800 x 600 at 50 Hz that logs the hooks the base class calls.
class LoggingScreenManager final : public ScreenManager
{
  public:
    int32_t GetWidth() const override
    {
        log.push_back("width");
        return 800;
    }
    int32_t GetHeight() const override
    {
        log.push_back("height");
        return 600;
    }
    Resolution GetCurrentResolutionImpl() const override { return {800, 600, 50}; }
    bool SetResolutionImmediate(int32_t width, int32_t height, int32_t mode, int32_t refreshRate) override
    {
        log.push_back("immediate " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(mode) +
                      " " + std::to_string(refreshRate));
        return true;
    }
    void SetShowCursor(bool show) override { log.push_back(show ? "show" : "hide"); }
    void ApplyCursorLockState(int32_t state) override { log.push_back("lock " + std::to_string(state)); }

    mutable std::vector<std::string> log;
};

TEST(ScreenManager, ApplyingWithoutARequestCallsNothing)
{
    LoggingScreenManager screen;
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    EXPECT_TRUE(screen.log.empty());
}

TEST(ScreenManager, ARequestIsCompletedFromTheCurrentResolutionAndClearedWhenApplied)
{
    struct Case
    {
        int32_t width, height, mode, refreshRate;
        const char* applied;
    };
    // A -1 asks for the current value: 1024 x -1 at -1 Hz is completed to 1024 x 600 at 50 Hz. The
    // mode is not completed and is passed on as -1. The first row shows that a refresh rate alone
    // already counts as a request.
    const Case cases[] = {
        {-1, -1, -1, 30, "immediate 800 600 -1 30"},
        {1024, -1, 3, -1, "immediate 1024 600 3 50"},
        {320, 240, 1, 60, "immediate 320 240 1 60"},
    };
    for (const Case& c : cases)
    {
        LoggingScreenManager screen;
        screen.RequestResolution(c.width, c.height, c.mode, c.refreshRate);
        EXPECT_TRUE(screen.ApplyRequestedResolution());
        EXPECT_EQ(screen.log.back(), c.applied);
        EXPECT_EQ(screen.GetRequestedWidth(), -1);
        EXPECT_EQ(screen.GetRequestedHeight(), -1);
        EXPECT_EQ(screen.GetRequestedFullscreenMode(), -1);
        EXPECT_EQ(screen.GetRequestedRefreshRate(), -1);
        screen.log.clear();
        EXPECT_FALSE(screen.ApplyRequestedResolution());
        EXPECT_TRUE(screen.log.empty());
    }
}

TEST(ScreenManager, TheCurrentResolutionWithModeIsRequestedFullScreenOrWindowed)
{
    LoggingScreenManager screen;
    screen.RequestCurrentResolutionWithMode();
    EXPECT_EQ(screen.GetRequestedWidth(), 800);
    EXPECT_EQ(screen.GetRequestedHeight(), 600);
    EXPECT_EQ(screen.GetRequestedFullscreenMode(), 1);
    EXPECT_EQ(screen.GetRequestedRefreshRate(), 50);
    // With no mode requested the result above was 1; a mode already requested, here 3, is kept.
    screen.RequestResolution(-1, -1, 3, -1);
    screen.RequestCurrentResolutionWithMode();
    EXPECT_EQ(screen.GetRequestedFullscreenMode(), 3);
}

TEST(ScreenManager, SuppressionAppliesLockNoneUntilCleared)
{
    LoggingScreenManager screen;
    // False puts the reason in force and true lifts it. The wanted state stays 1 while the applied
    // one is 0, and as 0 was applied already, the platform is not called.
    screen.SetCursorLockSuppressed(false, ScreenManager::kSuppressedUnfocused);
    screen.SetCursorLockState(1);
    EXPECT_EQ(screen.GetCursorLockState(), 1);
    EXPECT_EQ(screen.GetAppliedCursorLockState(), 0);
    EXPECT_TRUE(screen.log.empty());
    screen.SetCursorLockSuppressed(false, ScreenManager::kSuppressedPaused);
    screen.SetCursorLockSuppressed(true, ScreenManager::kSuppressedUnfocused);
    EXPECT_EQ(screen.GetAppliedCursorLockState(), 0);
    // Reasons are tracked separately: lifting the first left the lock at 0, and only with the
    // second gone is 1 applied, in a single call.
    screen.SetCursorLockSuppressed(true, ScreenManager::kSuppressedPaused);
    EXPECT_EQ(screen.GetAppliedCursorLockState(), 1);
    EXPECT_EQ(screen.log, (std::vector<std::string>{"lock 1"}));
    screen.ReleaseCursor();
    EXPECT_EQ(screen.log.back(), "lock 0");
    EXPECT_FALSE(screen.GetCursorVisibilityRequested());
}

TEST(ScreenManager, TheCursorIsInsideOnlyWithinTheScreen)
{
    struct Case
    {
        float x, y;
        bool inside;
    };
    // The edges are half open: on a width of 800, x of 0 and 799.5 are inside while 800 is
    // outside, and likewise for y with 600.
    const Case cases[] = {{0, 0, true},     {799.5f, 599, true}, {800, 10, false},
                          {10, 600, false}, {-1, 10, false},     {10, -0.5f, false}};
    for (const Case& c : cases)
    {
        LoggingScreenManager screen;
        screen.UpdateCursorInsideWindow(c.x, c.y);
        EXPECT_EQ(screen.GetCursorInsideWindow(), c.inside) << c.x << " " << c.y;
    }
    LoggingScreenManager screen;
    // A negative x settles the answer before the width is read, so the log holds just the cursor
    // being shown.
    screen.UpdateCursorInsideWindow(-5, 10);
    EXPECT_EQ(screen.log, (std::vector<std::string>{"show"})) << "a negative x asks for no size";
}

TEST(ScreenManager, ALockedCursorIsHiddenWhileInsideAndTheRequestIsKept)
{
    LoggingScreenManager screen;
    screen.SetCursorLockState(1);
    screen.log.clear();
    // This call and the next together give one hide: the lock overrides the wish to show the
    // cursor, but the wish itself is still stored.
    screen.SetCursorVisibilityRequested(true);
    screen.SetCursorInsideWindow(true);
    EXPECT_EQ(screen.log, (std::vector<std::string>{"hide"}));
    EXPECT_TRUE(screen.GetCursorVisibilityRequested());
}

TEST(ScreenManager, OrientationsFollowTheirMasks)
{
    LoggingScreenManager screen;
    AutorotationSettings settings;
    settings.portraitUpsideDown = false;
    settings.landscapeLeft = false;
    screen.EnableOrientationsFromPlayerSettings(settings);
    EXPECT_EQ(screen.GetEnabledOrientations(), kPortraitMask | kLandscapeRightMask);
    EXPECT_TRUE(screen.IsOrientationEnabled(kLandscapeRight));
    EXPECT_FALSE(screen.IsOrientationEnabled(kLandscapeLeft));
    // A mask may carry several bits; setting them leaves the rest alone, so after landscape left
    // is cleared again upside down stays on beside the first two.
    screen.SetIsOrientationEnabled(kLandscapeLeftMask | kPortraitUpsideDownMask, true);
    screen.SetIsOrientationEnabled(kLandscapeLeftMask, false);
    EXPECT_EQ(screen.GetEnabledOrientations(), kPortraitMask | kPortraitUpsideDownMask | kLandscapeRightMask);
}

TEST(ScreenManager, DefaultOrientationIndicesMapToOrientations)
{
    const int32_t expected[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    for (int32_t index = 0; index < 4; ++index)
    {
        // A new manager per index, so a row cannot pass on the orientation requested by the one
        // before.
        LoggingScreenManager screen;
        screen.RequestDefaultOrientation(index);
        EXPECT_EQ(screen.GetRequestedOrientation(), expected[index]);
    }
    for (int32_t index : {-1, 4, 7})
    {
        LoggingScreenManager screen;
        screen.RequestDefaultOrientation(index);
        EXPECT_EQ(screen.GetRequestedOrientation(), kOrientationUnknown) << index;
    }
}

TEST(ScreenManager, BaseDefaults)
{
    LoggingScreenManager screen;
    EXPECT_TRUE(screen.IsFullscreen());
    EXPECT_EQ(screen.GetFullscreenMode(), -1);
    EXPECT_EQ(screen.GetScreenOrientation(), kPortrait);
    EXPECT_FALSE(screen.IsStereoscopic());
    EXPECT_EQ(screen.GetDPI(), 0.0f);
    EXPECT_EQ(screen.GetScreenAreaRect(), Rectf(0, 0, 800, 600));
    EXPECT_EQ(screen.GetDisplayRect(0), Rectf(0, 0, 800, 600));
    dynamic_array<Resolution> resolutions(kMemTempAlloc);
    // A stale entry, so that the empty result proves the list is cleared rather than left
    // untouched.
    resolutions.push_back({1, 2, 3});
    screen.GetResolutions(resolutions);
    EXPECT_TRUE(resolutions.empty());
}

TEST(ScreenManager, TheLowerResolutionBlitTextureIsMadeOnceAndHidden)
{
    // Declared first and so destroyed last, after the manager and the texture cleanup below.
    ScopedMainRecordingDevice device;
    LoggingScreenManager screen;
    LowerResBlitTexture* texture = screen.GetLowerResBlitTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(screen.GetLowerResBlitTexture(), texture);
    EXPECT_EQ(texture->GetHideFlags(), 61);
    EXPECT_EQ(texture->GetDimension(), 2);
    texture->SetSize(400, 200, true);
    EXPECT_EQ(texture->GetDataWidth(), 400);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), -1.0f / 200.0f);
    // The test ends the texture's life itself, cleanup first and then destruction; the manager is
    // not asked for it afterwards.
    texture->CleanupOnMainThread();
    DestroySingleObject(texture);
}
} // namespace
