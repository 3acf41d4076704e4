#pragma once
// The shell's one on-screen keyboard view as the engine drives it (the keyboard records and the
// screen's pending show request), installed by the shell at start-up. Without a view nothing is
// shown: the text is empty, the keyboard inactive, its status 2 and its selection zeros. Main
// thread.
#include <cstdint>

struct KeyboardView
{
    void (*create)(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                   const char* placeholder, int32_t characterLimit);
    void (*show)();
    void (*hide)();
    void (*setText)(const char* text);
    // The current UTF-8 text; valid until the next call.
    const char* (*getText)();
    bool (*isActive)();
    // 0 visible, 1 done, 2 canceled, 3 lost focus.
    int32_t (*getStatus)();
    void (*setInputHidden)(bool hidden);
    void (*setCharacterLimit)(int32_t limit);
    bool (*canGetSelection)();
    bool (*canSetSelection)();
    void (*getSelection)(int32_t* start, int32_t* length);
    void (*setSelection)(int32_t start, int32_t length);
};

// Borrowed; null removes the view.
void SetKeyboardView(const KeyboardView* view);
const KeyboardView* GetKeyboardView();
