#include "Runtime/Graphics/ScreenManager/KeyboardRecord.h"

#include "Classes/Services/Keyboard.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

KeyboardRecord::~KeyboardRecord() { VorunKeyboardHide(); }

void KeyboardRecord::Init(const char* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                          bool alert, const char* placeholder, int32_t characterLimit)
{
    m_KeyboardType = keyboardType;
    m_Placeholder = placeholder != nullptr ? placeholder : "";
    m_Autocorrection = autocorrection;
    m_Multiline = multiline;
    m_Secure = secure;
    m_Alert = alert;
    m_CharacterLimit = characterLimit;
    VorunKeyboardCreate(keyboardType, autocorrection, multiline, secure, alert, text, m_Placeholder.c_str(),
                        characterLimit);
    SetKeyboardShowPending();
}

EngineString KeyboardRecord::GetText() const { return EngineString(VorunKeyboardGetText()); }
void KeyboardRecord::SetText(const char* text) { VorunKeyboardSetText(text); }
bool KeyboardRecord::IsActive() const { return VorunKeyboardIsActive(); }

void KeyboardRecord::SetActive(bool active)
{
    if (active)
        VorunKeyboardShow();
    else
        VorunKeyboardHide();
}

int32_t KeyboardRecord::GetStatus() const { return VorunKeyboardGetStatus(); }

void KeyboardRecord::SetCharacterLimit(int32_t limit)
{
    m_CharacterLimit = limit;
    VorunKeyboardSetCharacterLimit(limit);
}

void KeyboardRecord::SetInputHidden(bool hidden) { VorunKeyboardSetInputHidden(hidden); }
bool KeyboardRecord::CanGetSelection() { return VorunKeyboardCanGetSelection(); }
bool KeyboardRecord::CanSetSelection() { return VorunKeyboardCanSetSelection(); }
void KeyboardRecord::GetSelection(int32_t* start, int32_t* length) { VorunKeyboardGetSelection(start, length); }
void KeyboardRecord::SetSelection(int32_t start, int32_t length) { VorunKeyboardSetSelection(start, length); }
void KeyboardRecord::Hide() { VorunKeyboardHide(); }
