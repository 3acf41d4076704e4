// The engine side of VorunEngine.GUIUtility's control ids, hot and keyboard control and GUI depth,
// of GUI's flags, tint and control names, of GUIStyle's mouse tooltip and caret blink offset, of
// GUISettings and GUILayoutUtility's window queries, and of GUIClip: each reads or changes the GUI state of the current
// display. While the module is not loaded getters give their defaults and setters do nothing. Main thread.
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/Module/GUIControls.h"
#include "Modules/IMGUI/Module/GUIEventDispatcher.h"
#include "Modules/IMGUI/Module/GUITextureDrawing.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Platform/Torvic/TorvicString.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Utilities/LogAssert.h"

#include <iterator>

namespace
{
DisplayGUIState* State() { return GetCurrentDisplayGUIState(); }

int32_t GetControlID(int32_t hint, int32_t focusType)
{
    DisplayGUIState* state = State();
    return state != nullptr ? state->GetControlID(hint, focusType, nullptr) : 0;
}
int32_t GetNextControlID2(int32_t hint, int32_t focusType, const Rectf* rect)
{
    DisplayGUIState* state = State();
    return state != nullptr ? state->GetControlID(hint, focusType, rect) : 0;
}
int32_t GetHotControl()
{
    DisplayGUIState* state = State();
    return state != nullptr ? state->shared.hotControl : 0;
}
// The managed side hears of the capture before the id is stored.
void SetHotControlOfState(int32_t id)
{
    if (DisplayGUIState* state = State())
        SetHotControl(*state, id);
}
int32_t GetKeyboardControl()
{
    DisplayGUIState* state = State();
    return state != nullptr ? state->GetKeyboardControl() : 0;
}
void SetKeyboardControl(int32_t id)
{
    if (DisplayGUIState* state = State())
        state->SetKeyboardControl(id);
}
int32_t GetGUIDepth()
{
    DisplayGUIState* state = State();
    return state != nullptr ? state->nestingDepth : 0;
}
float GetPixelsPerPoint()
{
    DisplayGUIState* state = State();
    return state != nullptr ? state->pixelsPerPoint : 1.0f;
}
void SetMouseUsed(bool used)
{
    if (DisplayGUIState* state = State())
        state->mouseUsed = used ? 1 : 0;
}
void SetTextFieldInput(bool input) { GetInputManager().SetTextFieldInput(input); }
// The managed side ends the pass itself.
void ExitGUI() {}
// The built-in skin's managed object, whatever the mode; null after an error when it is missing.
ScriptingObjectPtr GetDefaultSkin(int32_t)
{
    auto* skin = static_cast<MonoBehaviour*>(GetBuiltinGUISkin());
    ScriptingObjectPtr instance = skin != nullptr ? skin->GetInstance() : nullptr;
    if (instance == nullptr)
        ErrorString("Failed to find default skin in editor resources!");
    return instance;
}

// The tooltip is kept by the state; the rectangle is not used.
void SetMouseTooltip(ScriptingStringPtr tooltip, const Rectf*)
{
    DisplayGUIState* state = State();
    if (state == nullptr)
        return;
    UTF16String text;
    text.AssignFromScriptingString(reinterpret_cast<const TorvicString*>(tooltip));
    state->mouseTooltip.assign(text);
}
// The current display's last press, release or key press, which the caret blinks from.
float GetCursorFlashOffset()
{
    GUIEventDispatcher* dispatcher = GetGUIEventDispatcher();
    return dispatcher != nullptr ? dispatcher->GetLastInputTime(dispatcher->GetCurrentDisplay()) : 0.0f;
}

void SetColor(const ColorRGBAf* color)
{
    if (DisplayGUIState* state = State())
        state->color = *color;
}
void SetChanged(bool changed)
{
    if (DisplayGUIState* state = State())
        state->changed = changed ? 1 : 0;
}
bool GetEnabled()
{
    DisplayGUIState* state = State();
    return state == nullptr || state->enabled != 0;
}
void SetEnabled(bool enabled)
{
    if (DisplayGUIState* state = State())
        state->enabled = enabled ? 1 : 0;
}
void SetNextControlName(ScriptingStringPtr name)
{
    DisplayGUIState* state = State();
    if (state == nullptr)
        return;
    ScriptingStringArgument text(name);
    state->SetNextControlName(text.ToUTF8().c_str());
}
bool GetUsePageScrollbars() { return true; }
void RepaintEditorWindow() {}

float GetCursorFlashSpeed() { return 2.0f; }
// No operation of the player makes windows: every window rectangle is empty and moves do nothing.
void GetWindowRect(int32_t, Rectf* rect) { *rect = Rectf(0.0f, 0.0f, 0.0f, 0.0f); }
void MoveWindow(int32_t, const Rectf*) {}

void PushClip(const Rectf* rect, Vector2f* scrollOffset, const Vector2f* renderOffset, bool resetOffset)
{
    if (DisplayGUIState* state = State())
        state->clip.Push(state->CurrentEvent(), *rect, *scrollOffset, *renderOffset, resetOffset);
}
void PopClip()
{
    if (DisplayGUIState* state = State())
        state->clip.Pop(state->CurrentEvent());
}

#define VORUN_GUI_CALL(name, function)                                                                                 \
    {                                                                                                                  \
        "VorunEngine." name, reinterpret_cast<const void*>(&function)                                                  \
    }
const InternalCallDefinition kGUIStateCalls[] = {
    VORUN_GUI_CALL("GUIUtility::GetControlID", GetControlID),
    VORUN_GUI_CALL("GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2", GetNextControlID2),
    VORUN_GUI_CALL("GUIUtility::Internal_GetHotControl", GetHotControl),
    VORUN_GUI_CALL("GUIUtility::Internal_SetHotControl", SetHotControlOfState),
    VORUN_GUI_CALL("GUIUtility::Internal_GetKeyboardControl", GetKeyboardControl),
    VORUN_GUI_CALL("GUIUtility::Internal_SetKeyboardControl", SetKeyboardControl),
    VORUN_GUI_CALL("GUIUtility::Internal_GetGUIDepth", GetGUIDepth),
    VORUN_GUI_CALL("GUIUtility::Internal_GetPixelsPerPoint", GetPixelsPerPoint),
    VORUN_GUI_CALL("GUIUtility::set_mouseUsed", SetMouseUsed),
    VORUN_GUI_CALL("GUIUtility::set_textFieldInput", SetTextFieldInput),
    VORUN_GUI_CALL("GUIUtility::Internal_ExitGUI", ExitGUI),
    VORUN_GUI_CALL("GUIUtility::Internal_GetDefaultSkin", GetDefaultSkin),
    VORUN_GUI_CALL("GUIStyle::INTERNAL_CALL_SetMouseTooltip", SetMouseTooltip),
    VORUN_GUI_CALL("GUIStyle::Internal_GetCursorFlashOffset", GetCursorFlashOffset),
    VORUN_GUI_CALL("GUI::INTERNAL_set_color", SetColor),
    VORUN_GUI_CALL("GUI::set_changed", SetChanged),
    VORUN_GUI_CALL("GUI::get_enabled", GetEnabled),
    VORUN_GUI_CALL("GUI::set_enabled", SetEnabled),
    VORUN_GUI_CALL("GUI::SetNextControlName", SetNextControlName),
    VORUN_GUI_CALL("GUI::get_usePageScrollbars", GetUsePageScrollbars),
    VORUN_GUI_CALL("GUI::InternalRepaintEditorWindow", RepaintEditorWindow),
    VORUN_GUI_CALL("GUISettings::Internal_GetCursorFlashSpeed", GetCursorFlashSpeed),
    VORUN_GUI_CALL("GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect", GetWindowRect),
    VORUN_GUI_CALL("GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow", MoveWindow),
    VORUN_GUI_CALL("GUIClip::INTERNAL_CALL_Internal_Push", PushClip),
    VORUN_GUI_CALL("GUIClip::Internal_Pop", PopClip),
};
#undef VORUN_GUI_CALL
const InternalCallTable g_GUIStateCalls(0, kGUIStateCalls, std::size(kGUIStateCalls));
} // namespace
