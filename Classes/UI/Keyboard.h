#pragma once
// The shell's one on-screen keyboard view, shared by every engine keyboard record. Its status:
// 0 visible, 1 done, 2 canceled, 3 lost focus. The host has no system keyboard; the view keeps
// the state the engine reads and the Done and Cancel buttons are pressed through the two
// text-input functions below. Main thread.
#include <cstdint>

inline constexpr int32_t kKeyboardVisible = 0;
inline constexpr int32_t kKeyboardDone = 1;
inline constexpr int32_t kKeyboardCanceled = 2;
inline constexpr int32_t kKeyboardLostFocus = 3;

// Creates (or re-creates) the keyboard with these parameters; it is shown by VorunKeyboardShow.
void VorunKeyboardCreate(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                         const char* text, const char* placeholder, int32_t characterLimit);
// Nothing without a keyboard.
void VorunKeyboardShow();
// Tells an existing keyboard that text input lost focus.
void VorunKeyboardHide();
void VorunKeyboardSetText(const char* text);
// The current UTF-8 text; "" without a keyboard. Valid until the next change.
const char* VorunKeyboardGetText();
bool VorunKeyboardIsActive();
// 2 without a keyboard.
int32_t VorunKeyboardGetStatus();
void VorunKeyboardSetInputHidden(bool hidden);
bool VorunKeyboardIsInputHidden();
// At most this many characters (0: no limit); a longer text is cut.
void VorunKeyboardSetCharacterLimit(int32_t limit);
bool VorunKeyboardCanGetSelection();
bool VorunKeyboardCanSetSelection();
// Zeros without a keyboard.
void VorunKeyboardGetSelection(int32_t* start, int32_t* length);
void VorunKeyboardSetSelection(int32_t start, int32_t length);

// The toolbar's Done and Cancel buttons: the keyboard closes with status 1 or 2.
void VorunKeyboardTextInputDone();
void VorunKeyboardTextInputCancel();
// Forgets the keyboard (the shell's tear-down, and tests).
void VorunKeyboardDestroyView();
