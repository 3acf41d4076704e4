#pragma once
// The screens the platform knows: the main screen first, then every connected external screen in
// the order it connected. Connecting and disconnecting post "UIScreenDidConnectNotification" and
// "UIScreenDidDisconnectNotification" with the screen as the object; a disconnected screen stays
// valid while its notification is delivered and is freed afterwards. Main thread.
#include "Platform/UIKit/Views/UIScreen.h"

#include <cstdint>
#include <vector>

inline constexpr char kUIScreenDidConnectNotification[] = "UIScreenDidConnectNotification";
inline constexpr char kUIScreenDidDisconnectNotification[] = "UIScreenDidDisconnectNotification";

std::vector<UIScreen*> UIScreenScreens();
// An external screen of that size in pixels at the scale (its size in points is the pixels over
// the scale), in landscape with no window.
UIScreen& UIScreenConnect(uint32_t widthPixels, uint32_t heightPixels, float scale);
// False, with nothing posted, for the main screen or a screen that is not connected.
bool UIScreenDisconnect(UIScreen* screen);
// Test support: every external screen goes, without notifications.
void UIScreenDisconnectAllForTesting();
