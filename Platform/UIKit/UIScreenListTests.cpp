/*
 * Checks the list of screens, the notifications around it, key windows, the parsing of screen
 * lines and UIScreen::IsScreen. The fixture observes both notifications and records for each
 * whether its screen was listed at that moment. External screens live in a list shared by the
 * whole process, so TearDown empties it for the next test. The parsing test needs no fixture, as
 * it connects no screen.
 */
#include "Platform/UIKit/UIScreenList.h"

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/Views/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class UIScreenListTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        for (const char* name : {kUIScreenDidConnectNotification, kUIScreenDidDisconnectNotification})
            m_Tokens.push_back(NSNotificationCenter::DefaultCenter().AddObserver(
                name,
                [this](const NSNotification& notification)
                {
                    // The screen is still listed while its connection is announced, and no longer
                    // while its disconnection is.
                    const std::vector<UIScreen*> screens = UIScreenScreens();
                    const bool listed = std::find(screens.begin(), screens.end(), notification.object) != screens.end();
                    m_Posted.push_back(notification.name + (listed ? " listed" : " unlisted"));
                }));
    }
    void TearDown() override
    {
        // The observers capture this, so they must be removed before the fixture is destroyed.
        for (int token : m_Tokens)
            NSNotificationCenter::DefaultCenter().RemoveObserver(token);
        UIScreenDisconnectAllForTesting();
    }
    std::vector<int> m_Tokens;
    std::vector<std::string> m_Posted;
};

TEST_F(UIScreenListTest, ScreensConnectAfterTheMainScreenAndDisconnectWithANotification)
{
    ASSERT_EQ(UIScreenScreens(), std::vector<UIScreen*>{&UIScreen::MainScreen()});
    UIScreen& tv = UIScreenConnect(1920, 1080, 1.0f);
    UIScreen& projector = UIScreenConnect(2560, 1440, 2.0f);
    EXPECT_EQ(UIScreenScreens(), (std::vector<UIScreen*>{&UIScreen::MainScreen(), &tv, &projector}));
    // 1280 by 720 points at scale 2 give back the 2560 by 1440 pixels the screen was connected
    // with.
    EXPECT_EQ(projector.PreferredMode().size.width, 2560.0);
    EXPECT_EQ(projector.PreferredMode().size.height, 1440.0);
    EXPECT_EQ(projector.Bounds().size.width, 1280.0) << "points are pixels over the scale";

    // The main screen is not in the external list, and tv has left it by the second call, which
    // only compares the old address with the list. Both refusals post nothing, so m_Posted holds
    // two connections and one disconnection.
    EXPECT_FALSE(UIScreenDisconnect(&UIScreen::MainScreen()));
    EXPECT_TRUE(UIScreenDisconnect(&tv));
    EXPECT_FALSE(UIScreenDisconnect(&tv)) << "no longer connected";
    EXPECT_EQ(UIScreenScreens(), (std::vector<UIScreen*>{&UIScreen::MainScreen(), &projector}));
    EXPECT_EQ(m_Posted, (std::vector<std::string>{"UIScreenDidConnectNotification listed",
                                                  "UIScreenDidConnectNotification listed",
                                                  "UIScreenDidDisconnectNotification unlisted"}));
}

TEST_F(UIScreenListTest, AWindowIsKeyOnItsScreenUntilItLeaves)
{
    UIScreen& screen = UIScreenConnect(640, 480, 1.0f);
    {
        // The inner scope ends the window's life while the screen is still connected, so the last
        // check reads a live screen.
        UIWindow window(screen.Bounds());
        window.SetScreen(&screen);
        EXPECT_FALSE(window.IsKeyWindow());
        window.MakeKeyAndVisible();
        EXPECT_TRUE(window.IsKeyWindow());
        EXPECT_FALSE(window.hidden);
        EXPECT_EQ(screen.keyWindow, &window);
    }
    EXPECT_EQ(screen.keyWindow, nullptr) << "a freed window is no screen's key window";
}

TEST(ShellEventScriptScreens, ScreenLinesTakeAnIdAWholeSizeAndAScale)
{
    std::vector<ShellEvent> events;
    std::string error;
    ASSERT_TRUE(ParseShellEvents("1 screen-connect 7 1280 720\n2 screen-connect 8 1920 1080 2\n3 screen-disconnect 7\n",
                                 events, error))
        << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, ShellEventKind::ScreenConnect);
    EXPECT_EQ(events[0].id, 7);
    EXPECT_EQ(events[0].x, 1280.0f);
    EXPECT_EQ(events[0].y, 720.0f);
    // The first line gives no scale, so 1 is taken; x, y and z carry the width, height and scale.
    EXPECT_EQ(events[0].z, 1.0f);
    EXPECT_EQ(events[1].z, 2.0f);
    EXPECT_EQ(events[2].kind, ShellEventKind::ScreenDisconnect);
    EXPECT_EQ(events[2].id, 7);
    const std::string message = "line 1: screen-connect takes ID, WIDTH and HEIGHT in whole pixels from 1 to 16384, "
                                "and optionally a SCALE from 1 to 4";
    // In turn: no height, a zero width, a fraction, a scale above 4, a negative ID, and a width
    // above 16384. One message serves for them all.
    for (const char* bad :
         {"1 screen-connect 7 1280\n", "1 screen-connect 7 0 720\n", "1 screen-connect 7 12.5 720\n",
          "1 screen-connect 7 1280 720 5\n", "1 screen-connect -1 1280 720\n", "1 screen-connect 7 20000 720\n"})
    {
        EXPECT_FALSE(ParseShellEvents(bad, events, error)) << bad;
        EXPECT_EQ(error, message) << bad;
    }
    EXPECT_FALSE(ParseShellEvents("1 screen-disconnect\n", events, error));
    ASSERT_TRUE(ParseShellEvents("1 device-orientation 3\n", events, error)) << error;
    // The vector is reused, so index 0 is the orientation line only because a parse does not
    // append to earlier results.
    EXPECT_EQ(events[0].kind, ShellEventKind::DeviceOrientation);
    EXPECT_EQ(events[0].id, 3);
    EXPECT_FALSE(ParseShellEvents("1 device-orientation 5\n", events, error));
    EXPECT_EQ(error, "line 1: device-orientation takes 1, 2, 3 or 4");
}
TEST_F(UIScreenListTest, OnlyLiveScreensAnswerAsScreens)
{
    UIScreen& external = UIScreenConnect(1280, 720, 1.0f);
    // The address is kept apart, since the reference may not be used once the disconnection has
    // freed the screen.
    const void* externalAddress = &external;
    EXPECT_TRUE(UIScreen::IsScreen(&UIScreen::MainScreen()));
    EXPECT_TRUE(UIScreen::IsScreen(externalAddress));
    {
        // A copy counts as a screen while it lives, though it was never connected, so IsScreen
        // answers for more than the list of screens.
        const UIScreen copy = external;
        EXPECT_TRUE(UIScreen::IsScreen(&copy));
    }
    const UIWindow window;
    EXPECT_FALSE(UIScreen::IsScreen(&window));
    EXPECT_FALSE(UIScreen::IsScreen(nullptr));
    ASSERT_TRUE(UIScreenDisconnect(&external));
    EXPECT_FALSE(UIScreen::IsScreen(externalAddress)) << "freed with its disconnection";
}
} // namespace
