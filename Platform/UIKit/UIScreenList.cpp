/*
 * Keeps the external screens in one static list that owns them. UIScreenScreens puts the main
 * screen, which that list never holds, in front of them. Connecting adds to the list and then
 * posts, and disconnecting removes and then posts, so observers see the list already changed.
 */
#include "Platform/UIKit/UIScreenList.h"

#include "Platform/Foundation/NSNotificationCenter.h"

#include <algorithm>
#include <memory>

namespace
{
std::vector<std::unique_ptr<UIScreen>>& ExternalScreens()
{
    static std::vector<std::unique_ptr<UIScreen>> s_Screens;
    return s_Screens;
}
} // namespace

std::vector<UIScreen*> UIScreenScreens()
{
    std::vector<UIScreen*> screens{&UIScreen::MainScreen()};
    for (const std::unique_ptr<UIScreen>& screen : ExternalScreens())
        screens.push_back(screen.get());
    return screens;
}

// The scale must not be zero. 2560 by 1440 pixels at scale 2 become 1280 by 720 points. The
// reference holds until the screen is disconnected, since the list owns the screen through a
// pointer.
UIScreen& UIScreenConnect(uint32_t widthPixels, uint32_t heightPixels, float scale)
{
    auto screen = std::make_unique<UIScreen>();
    screen->scale = scale;
    screen->widthPoints = static_cast<float>(widthPixels) / scale;
    screen->heightPoints = static_cast<float>(heightPixels) / scale;
    // An external screen has no orientation of its own: its bounds are its size as it stands.
    screen->interfaceOrientation = 1;
    screen->dpi = 96.0f;
    UIScreen& connected = *screen;
    ExternalScreens().push_back(std::move(screen));
    NSNotificationCenter::DefaultCenter().Post(NSNotification{kUIScreenDidConnectNotification, &connected, {}});
    return connected;
}

bool UIScreenDisconnect(UIScreen* screen)
{
    std::vector<std::unique_ptr<UIScreen>>& screens = ExternalScreens();
    const auto found = std::find_if(screens.begin(), screens.end(),
                                    [screen](const std::unique_ptr<UIScreen>& s) { return s.get() == screen; });
    if (screen == nullptr || found == screens.end())
        return false;
    // Ownership moves out first, because erase would otherwise free the screen that the
    // notification still names.
    std::unique_ptr<UIScreen> leaving = std::move(*found);
    screens.erase(found);
    NSNotificationCenter::DefaultCenter().Post(NSNotification{kUIScreenDidDisconnectNotification, leaving.get(), {}});
    return true;
}

void UIScreenDisconnectAllForTesting() { ExternalScreens().clear(); }
