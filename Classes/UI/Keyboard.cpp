/*
 * Keeps one keyboard's state behind a single owning pointer; while that is null, setters do
 * nothing and queries return defaults. Creating replaces the whole state and leaves it inactive,
 * showing activates it, and closing deactivates it but leaves text and status readable. Changes of
 * text or limit first cut the text and then pull the selection back inside it.
 */
#include "Classes/UI/Keyboard.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{
struct KeyboardView
{
    int32_t keyboardType = 0;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    std::string text;
    std::string placeholder;
    int32_t characterLimit = 0;
    bool active = false;
    bool inputHidden = false;
    int32_t status = kKeyboardVisible;
    int32_t selectionStart = 0;
    int32_t selectionLength = 0;
};

// Returned by reference so that callers can replace or reset the owner itself.
std::unique_ptr<KeyboardView>& View()
{
    static std::unique_ptr<KeyboardView> s_View;
    return s_View;
}

// Cuts the UTF-8 text after `limit` characters, never inside one.
void ApplyCharacterLimit(std::string& text, int32_t limit)
{
    if (limit <= 0)
        return;
    int32_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Bytes of the form 10xxxxxx continue a character, so only its first byte is counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // Reached at the first byte of the character beyond the limit, so the cut never splits
        // one. A text of exactly `limit` characters stays whole.
        if (characters == limit)
        {
            text.resize(i);
            return;
        }
        ++characters;
    }
}

void KeepSelectionInText(KeyboardView& view)
{
    const int32_t size = static_cast<int32_t>(view.text.size());
    // The start is clamped first because the room for the length depends on it: size 3 with start
    // 2 and length 3 becomes 2 and 1. Sizes here are in bytes, unlike the character limit.
    view.selectionStart = std::clamp(view.selectionStart, 0, size);
    view.selectionLength = std::clamp(view.selectionLength, 0, size - view.selectionStart);
}

void Close(int32_t status)
{
    if (KeyboardView* view = View().get())
    {
        view->active = false;
        view->status = status;
    }
}
} // namespace

void VorunKeyboardCreate(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                         const char* text, const char* placeholder, int32_t characterLimit)
{
    auto view = std::make_unique<KeyboardView>();
    view->keyboardType = keyboardType;
    view->autocorrection = autocorrection;
    view->multiline = multiline;
    view->secure = secure;
    view->alert = alert;
    view->text = text != nullptr ? text : "";
    view->placeholder = placeholder != nullptr ? placeholder : "";
    view->characterLimit = characterLimit;
    ApplyCharacterLimit(view->text, characterLimit);
    // The old keyboard is released only now, after the texts were copied, so `text` may point into
    // its string.
    View() = std::move(view);
}

void VorunKeyboardShow()
{
    if (KeyboardView* view = View().get())
    {
        view->active = true;
        view->status = kKeyboardVisible;
    }
}

void VorunKeyboardHide() { Close(kKeyboardLostFocus); }
void VorunKeyboardTextInputDone() { Close(kKeyboardDone); }
void VorunKeyboardTextInputCancel() { Close(kKeyboardCanceled); }
void VorunKeyboardDestroyView() { View().reset(); }

void VorunKeyboardSetText(const char* text)
{
    if (KeyboardView* view = View().get())
    {
        view->text = text != nullptr ? text : "";
        ApplyCharacterLimit(view->text, view->characterLimit);
        KeepSelectionInText(*view);
    }
}

const char* VorunKeyboardGetText()
{
    const KeyboardView* view = View().get();
    return view != nullptr ? view->text.c_str() : "";
}

bool VorunKeyboardIsActive() { return View() != nullptr && View()->active; }
int32_t VorunKeyboardGetStatus() { return View() != nullptr ? View()->status : kKeyboardCanceled; }

void VorunKeyboardSetInputHidden(bool hidden)
{
    if (KeyboardView* view = View().get())
        view->inputHidden = hidden;
}

bool VorunKeyboardIsInputHidden() { return View() != nullptr && View()->inputHidden; }

void VorunKeyboardSetCharacterLimit(int32_t limit)
{
    if (KeyboardView* view = View().get())
    {
        view->characterLimit = limit;
        // The cut is permanent: raising the limit later does not bring characters back.
        ApplyCharacterLimit(view->text, limit);
        KeepSelectionInText(*view);
    }
}

bool VorunKeyboardCanGetSelection() { return View() != nullptr; }
bool VorunKeyboardCanSetSelection() { return View() != nullptr; }

void VorunKeyboardGetSelection(int32_t* start, int32_t* length)
{
    const KeyboardView* view = View().get();
    *start = view != nullptr ? view->selectionStart : 0;
    *length = view != nullptr ? view->selectionLength : 0;
}

void VorunKeyboardSetSelection(int32_t start, int32_t length)
{
    if (KeyboardView* view = View().get())
    {
        view->selectionStart = start;
        view->selectionLength = length;
        KeepSelectionInText(*view);
    }
}
