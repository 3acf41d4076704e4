#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"

#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <atomic>

namespace Managed::VorunEngine
{
int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus)
{
    static std::atomic<int32_t (*)(int32_t, FocusType)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIUtility::GetControlID(System.Int32,VorunEngine.FocusType)")(hint,
                                                                                                                focus);
}

int32_t GUIUtility::get_hotControl()
{
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIUtility::Internal_GetHotControl()")();
}

void GUIUtility::set_hotControl(int32_t id)
{
    static std::atomic<void (*)(int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIUtility::Internal_SetHotControl(System.Int32)")(id);
}

int32_t GUIUtility::get_keyboardControl()
{
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIUtility::Internal_GetKeyboardControl()")();
}

void GUIUtility::set_keyboardControl(int32_t id)
{
    static std::atomic<void (*)(int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIUtility::Internal_SetKeyboardControl(System.Int32)")(id);
}

TorvicString* GUIUtility::get_systemCopyBuffer()
{
    static std::atomic<TorvicString* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIUtility::get_systemCopyBuffer()")();
}

void GUIUtility::set_systemCopyBuffer(TorvicString* value)
{
    static std::atomic<void (*)(TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIUtility::set_systemCopyBuffer(System.String)")(value);
}

TORVIC_CLASS(kIMGUIAssembly, FocusType, System::Enum, "VorunEngine", "FocusType", kIMGUIClass | kTorvicTypeSealed)
{
    Value("Native", FocusType::Native);
    Value("Keyboard", FocusType::Keyboard);
    Value("Passive", FocusType::Passive);
}

TORVIC_CLASS(kIMGUIAssembly, GUIUtility, System::Object, "VorunEngine", "GUIUtility", kIMGUIClass)
{
    Method<&GUIUtility::GetControlID>("GetControlID", kTorvicMethodPublic);
    Method<&GUIUtility::GetControlIDForFocus>("GetControlID", kTorvicMethodPublic);
    Method<&GUIUtility::get_hotControl>("get_hotControl", kIMGUIAccessor);
    Method<&GUIUtility::set_hotControl>("set_hotControl", kIMGUIAccessor);
    Method<&GUIUtility::get_keyboardControl>("get_keyboardControl", kIMGUIAccessor);
    Method<&GUIUtility::set_keyboardControl>("set_keyboardControl", kIMGUIAccessor);
    Method<&GUIUtility::get_systemCopyBuffer>("get_systemCopyBuffer", kIMGUIAccessor);
    Method<&GUIUtility::set_systemCopyBuffer>("set_systemCopyBuffer", kIMGUIAccessor);
}
} // namespace Managed::VorunEngine
