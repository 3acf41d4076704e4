#pragma once
// The names of the notifications the root view controllers post (the view controller as their
// object), which listeners such as the full-screen movie player observe.
inline constexpr const char* kVorunViewWillLayoutSubviews = "kVorunViewWillLayoutSubviews";
inline constexpr const char* kVorunViewDidLayoutSubviews = "kVorunViewDidLayoutSubviews";
inline constexpr const char* kVorunViewWillDisappear = "kVorunViewWillDisappear";
inline constexpr const char* kVorunViewDidDisappear = "kVorunViewDidDisappear";
inline constexpr const char* kVorunViewWillAppear = "kVorunViewWillAppear";
inline constexpr const char* kVorunViewDidAppear = "kVorunViewDidAppear";
// Defined for listeners; nothing posts them.
inline constexpr const char* kVorunInterfaceWillChangeOrientation = "kVorunInterfaceWillChangeOrientation";
inline constexpr const char* kVorunInterfaceDidChangeOrientation = "kVorunInterfaceDidChangeOrientation";
