#pragma once
// Test-only (the input field tests and the input field fuzz target): stand-ins for the engine
// calls an input field makes beyond the UI: the platform code, the platform copy buffer and one
// on-screen keyboard, each held in a variable the caller sets, and an unscaled time that stays at
// 0. Main thread.
#include "Managed/EngineApi/core/CoreModuleTouchScreenKeyboard.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Platform/Torvic/TorvicInternalCallStandIns.h"
#include "Platform/Torvic/TorvicString.h"

#include <string>

namespace Managed::InputFieldStandIns
{
struct Keyboard
{
    std::u16string text;
    // 0 shown, 2 cancelled; any other value closed.
    int32_t status = 0;
    bool active = true;
    bool canGetSelection = false;
    int32_t selectionStart = 0;
    int32_t selectionLength = 0;
    // How many keyboards were opened.
    int32_t opened = 0;
    int32_t characterLimit = 0;
};

// 2, a desktop platform, edits in place; 8, this player, edits on the keyboard.
inline int32_t g_Platform = 2;
inline std::u16string g_CopyBuffer;
inline Keyboard g_Keyboard;

inline std::u16string UnitsOf(TorvicString* s)
{
    return s == nullptr ? std::u16string() : std::u16string(s->chars, static_cast<size_t>(s->length));
}
inline TorvicString* StringOf(const std::u16string& units)
{
    return torvic_string_new_utf16(units.data(), static_cast<int32_t>(units.size()));
}

namespace Calls
{
using VorunEngine::TouchScreenKeyboard;
using Arguments = VorunEngine::TouchScreenKeyboard_InternalConstructorHelperArguments;
inline int32_t Platform() { return g_Platform; }
inline TorvicString* GetCopyBuffer() { return StringOf(g_CopyBuffer); }
inline void SetCopyBuffer(TorvicString* value) { g_CopyBuffer = UnitsOf(value); }
inline void Open(TouchScreenKeyboard* self, Arguments* arguments, TorvicString* text, TorvicString*)
{
    g_Keyboard.text = UnitsOf(text);
    g_Keyboard.status = 0;
    g_Keyboard.active = true;
    g_Keyboard.characterLimit = arguments->characterLimit;
    ++g_Keyboard.opened;
    self->nativeKeyboard = &g_Keyboard;
}
inline TorvicString* Text(TouchScreenKeyboard*) { return StringOf(g_Keyboard.text); }
inline void SetText(TouchScreenKeyboard*, TorvicString* value) { g_Keyboard.text = UnitsOf(value); }
inline int32_t Status(TouchScreenKeyboard*) { return g_Keyboard.status; }
inline bool Done(TouchScreenKeyboard*) { return g_Keyboard.status != 0; }
inline bool Canceled(TouchScreenKeyboard*) { return g_Keyboard.status == 2; }
inline bool Active(TouchScreenKeyboard*) { return g_Keyboard.active; }
inline void SetActive(TouchScreenKeyboard*, bool value) { g_Keyboard.active = value; }
inline bool CanGetSelection(TouchScreenKeyboard*) { return g_Keyboard.canGetSelection; }
inline bool CannotSetSelection(TouchScreenKeyboard*) { return false; }
inline void SetLimit(TouchScreenKeyboard*, int32_t value) { g_Keyboard.characterLimit = value; }
inline void SetHideInput(bool) {}
// The record is the shared variable: nothing to free.
inline void Destroy(TouchScreenKeyboard* self) { self->nativeKeyboard = nullptr; }
inline float Now() { return 0.0f; }
inline void GetSelection(int32_t& start, int32_t& length)
{
    start = g_Keyboard.selectionStart;
    length = g_Keyboard.selectionLength;
}
} // namespace Calls

struct StandIn
{
    const char* name;
    const void* function;
};

// Every stand-in over whatever the engine registered, each given to apply.
template <class Register> void EachStandIn(Register apply)
{
    const StandIn calls[] = {
        {"VorunEngine.Application::get_platform", reinterpret_cast<const void*>(&Calls::Platform)},
        {"VorunEngine.GUIUtility::get_systemCopyBuffer", reinterpret_cast<const void*>(&Calls::GetCopyBuffer)},
        {"VorunEngine.GUIUtility::set_systemCopyBuffer", reinterpret_cast<const void*>(&Calls::SetCopyBuffer)},
        {"VorunEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
         reinterpret_cast<const void*>(&Calls::Open)},
        {"VorunEngine.TouchScreenKeyboard::get_text", reinterpret_cast<const void*>(&Calls::Text)},
        {"VorunEngine.TouchScreenKeyboard::set_text", reinterpret_cast<const void*>(&Calls::SetText)},
        {"VorunEngine.TouchScreenKeyboard::get_status", reinterpret_cast<const void*>(&Calls::Status)},
        {"VorunEngine.TouchScreenKeyboard::get_done", reinterpret_cast<const void*>(&Calls::Done)},
        {"VorunEngine.TouchScreenKeyboard::get_wasCanceled", reinterpret_cast<const void*>(&Calls::Canceled)},
        {"VorunEngine.TouchScreenKeyboard::get_active", reinterpret_cast<const void*>(&Calls::Active)},
        {"VorunEngine.TouchScreenKeyboard::set_active", reinterpret_cast<const void*>(&Calls::SetActive)},
        {"VorunEngine.TouchScreenKeyboard::get_canGetSelection",
         reinterpret_cast<const void*>(&Calls::CanGetSelection)},
        {"VorunEngine.TouchScreenKeyboard::get_canSetSelection",
         reinterpret_cast<const void*>(&Calls::CannotSetSelection)},
        {"VorunEngine.TouchScreenKeyboard::set_characterLimit", reinterpret_cast<const void*>(&Calls::SetLimit)},
        {"VorunEngine.TouchScreenKeyboard::set_hideInput", reinterpret_cast<const void*>(&Calls::SetHideInput)},
        {"VorunEngine.TouchScreenKeyboard::GetSelectionInternal", reinterpret_cast<const void*>(&Calls::GetSelection)},
        {"VorunEngine.TouchScreenKeyboard::Destroy", reinterpret_cast<const void*>(&Calls::Destroy)},
        {"VorunEngine.Time::get_unscaledTime()", reinterpret_cast<const void*>(&Calls::Now)},
    };
    for (const StandIn& call : calls)
        apply(call);
}

// For the process: the callers that resolve the calls from now on get the stand-ins.
inline void Install()
{
    EachStandIn([](const StandIn& call) { torvic_add_internal_call(call.name, call.function); });
}

// For a test: the callers already bound get them too, until the set is restored.
inline void Install(TorvicInternalCallStandIns& standIns)
{
    EachStandIn([&standIns](const StandIn& call) { standIns.Add(call.name, call.function); });
}
} // namespace Managed::InputFieldStandIns
