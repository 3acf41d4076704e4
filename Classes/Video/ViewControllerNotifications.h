#pragma once
// The names of the notifications the root view controllers post (the view controller as their
// object), and the listeners, such as the full-screen movie player, that observe them.
#include "Platform/Foundation/NSNotificationCenter.h"

#include <functional>

inline constexpr const char* kVorunViewWillLayoutSubviews = "kVorunViewWillLayoutSubviews";
inline constexpr const char* kVorunViewDidLayoutSubviews = "kVorunViewDidLayoutSubviews";
inline constexpr const char* kVorunViewWillDisappear = "kVorunViewWillDisappear";
inline constexpr const char* kVorunViewDidDisappear = "kVorunViewDidDisappear";
inline constexpr const char* kVorunViewWillAppear = "kVorunViewWillAppear";
inline constexpr const char* kVorunViewDidAppear = "kVorunViewDidAppear";
// Defined for listeners; nothing posts them.
inline constexpr const char* kVorunInterfaceWillChangeOrientation = "kVorunInterfaceWillChangeOrientation";
inline constexpr const char* kVorunInterfaceDidChangeOrientation = "kVorunInterfaceDidChangeOrientation";

// A listener of the view-controller notifications (the video views). Every handler is optional:
// AddViewControllerObserver observes only the names whose handler is set, from any sender. A
// listener is removed before it goes.
struct VorunViewControllerListener
{
    using Handler = std::function<void(const NSNotification& notification)>;
    Handler viewWillLayoutSubviews;
    Handler viewDidLayoutSubviews;
    Handler viewWillDisappear;
    Handler viewDidDisappear;
    Handler viewWillAppear;
    Handler viewDidAppear;
    Handler interfaceWillChangeOrientation;
    Handler interfaceDidChangeOrientation;
};

// On the default notification centre; main thread.
void AddViewControllerObserver(VorunViewControllerListener& listener);
// Every name the listener observes.
void RemoveViewControllerObserver(VorunViewControllerListener& listener);
