#pragma once
// The keyboard's input on this host, from the event file: typed text goes into the text input
// that holds the keyboard focus (as the keyboard's own insertion: the input's delegate may refuse
// or change it), the return key asks a one-line field's delegate and types a line break into a
// multi-line view, and the toolbar buttons are those of the focused input's toolbar (its
// accessory view, or the bar it sits in). Without a focused input nothing happens. The keyboard's
// frame and its going down are posted to the default notification center as the system posts
// them, focused input or not. Main thread.
#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/UIKit/ShellEventScript.h"

#include <string>

// The keyboard notifications; the frame notifications carry the frame, in window points, under
// the end-frame key as the string `KeyboardFrameString` writes.
inline constexpr const char* kUIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kUIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kUIKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* kUIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
// Posted, with the field as its object, when a one-line field loses the keyboard focus.
inline constexpr const char* kUITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

// From now on the one-line fields post their end of editing to the default notification center.
void UIPostTextFieldEndEditing();

// "{{x, y}, {w, h}}".
std::string KeyboardFrameString(const CGRect& frame);
// False, leaving the frame, for text that is not such a string.
bool ParseKeyboardFrameString(const std::string& text, CGRect& frame);

// KeyboardType, KeyboardReturn, KeyboardToolbar, KeyboardFrame and KeyboardHide events; false
// when nothing took it.
bool DeliverKeyboardEvent(const ShellEvent& event);
