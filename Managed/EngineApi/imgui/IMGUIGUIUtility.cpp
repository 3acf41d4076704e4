/*
 * Brackets each GUI pass and gives controls access to the native GUI state. BeginGUI resets the
 * per-pass state; EndGUI runs the layout and closes the pass, or EndGUIFromException does so when
 * an exception ended it. ExitGUI leaves a pass early by throwing an exception that
 * EndGUIFromException recognises. Hot control, keyboard control, depth and clipboard are not
 * stored here but read and written through internal calls, whereas skin mode, pass id and handlers
 * are static fields.
 */
#include "Managed/EngineApi/imgui/IMGUIGUIUtility.h"

#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIExitGUIException.h"
#include "Managed/EngineApi/imgui/IMGUIGUI.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutUtility.h"
#include "Managed/EngineApi/imgui/IMGUIGUISkin.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStateCache.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <atomic>

namespace Managed::VorunEngine
{
// Clears what the previous pass left behind: the chosen skin, the exiting flag and the changed
// flag. The mode is kept for GetDefaultSkin and the id for EndGUI, so both must be stored before
// any control runs.
void GUIUtility::BeginGUI(int32_t mode, int32_t instanceId, int32_t useLayout)
{
    skinMode = mode;
    originalId = instanceId;
    GUI::s_Skin = nullptr;
    guiIsExiting = false;
    GUI::set_changed(false);
    if (useLayout != 0)
        GUILayoutUtility::Begin(instanceId);
}

// Closes a pass that ran to its end. Layout is computed only during the Layout event: type 1 uses
// Layout, type 2 LayoutUnclamped, and other values, including 0, compute nothing.
void GUIUtility::EndGUI(int32_t layoutType)
{
    try
    {
        Event* current = Event::get_current();
        if (layoutType != 0 && current != nullptr && current->get_type() == EventType::Layout)
        {
            if (layoutType == 1)
                GUILayoutUtility::Layout();
            else if (layoutType == 2)
                GUILayoutUtility::LayoutUnclamped();
        }
        // Goes back to the id list of the pass itself, as the code in between may have selected
        // another one.
        GUILayoutUtility::SelectIDList(originalId, false);
        GUIContent::ClearStaticCache();
    }
    catch (const TorvicManagedException&)
    {
        // Stands in for a finally block: the native side must be told that the pass is over even
        // if the layout raised, and the exception then continues to the caller.
        Internal_ExitGUI();
        throw;
    }
    Internal_ExitGUI();
}

// Returns true when the exception is only the signal sent by ExitGUI, and false for a real error
// or for null.
bool GUIUtility::EndGUIFromException(System::Exception* exception)
{
    // Comes before the exception is examined, so the native pass is closed whatever its type.
    Internal_ExitGUI();
    // Methods called through reflection have their exceptions wrapped, possibly several times. The
    // wrappers are peeled off until another type appears or there is no inner exception left.
    while (exception != nullptr && exception->klass == TorvicClassOf<System::Reflection::TargetInvocationException>() &&
           exception->get_InnerException() != nullptr)
        exception = exception->get_InnerException();
    return exception != nullptr && exception->klass == TorvicClassOf<ExitGUIException>();
}

// Without a registered handler the answer is false, meaning that the exception was not dealt with.
// ProcessEvent follows the same rule for events.
bool GUIUtility::EndContainerGUIFromException(System::Exception* exception)
{
    return endContainerHandler != nullptr && System::TorvicInvokeDelegate<bool>(endContainerHandler, exception);
}

bool GUIUtility::ProcessEvent(int32_t instanceId, void* nativeEventPtr)
{
    return processEventHandler != nullptr &&
           System::TorvicInvokeDelegate<bool>(processEventHandler, instanceId, nativeEventPtr);
}

// The handler is optional, so without one this does nothing; RemoveCapture behaves alike.
void GUIUtility::TakeCapture()
{
    if (takeCaptureHandler != nullptr)
        System::TorvicInvokeDelegate(takeCaptureHandler);
}

void GUIUtility::RemoveCapture()
{
    if (removeCaptureHandler != nullptr)
        System::TorvicInvokeDelegate(removeCaptureHandler);
}

void GUIUtility::ExitGUI()
{
    // The flag must be set before the throw, as nothing after it runs. It stays set until it is
    // reset, which BeginGUI does for the next pass.
    guiIsExiting = true;
    TorvicThrow(TorvicClassOf<ExitGUIException>(), nullptr);
}

// Guards GUI calls by nesting depth: a depth of 1 or more passes, while 0 or less raises an
// argument exception.
void GUIUtility::CheckOnGUI()
{
    if (get_guiDepth() <= 0)
        TorvicThrow(TorvicClassOf<System::ArgumentException>(), "You can only call GUI functions from inside OnGUI.");
}

// The cache looks the object up by type and control id, so a control has to keep the same id
// between events to find its state again.
System::Object* GUIUtility::GetStateObject(System::Type* type, int32_t controlID)
{
    return GUIStateCache::GetStateObject(type, controlID);
}

float GUIUtility::get_pixelsPerPoint()
{
    static std::atomic<float (*)()> slot;
    // The name looked up is that of the internal getter, not of this property; the hot control and
    // keyboard control accessors below differ from their strings in the same way.
    return TorvicInternalCall(slot, "VorunEngine.GUIUtility::Internal_GetPixelsPerPoint()")();
}

int32_t GUIUtility::GetControlID(int32_t hint, FocusType focus)
{
    static std::atomic<int32_t (*)(int32_t, FocusType)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIUtility::GetControlID(System.Int32,VorunEngine.FocusType)")(hint,
                                                                                                                focus);
}

// rect is a by-value copy here, which gives the next method something to refer to without exposing
// the caller's rectangle.
int32_t GUIUtility::GetControlIDForRect(int32_t hint, FocusType focus, Rect rect)
{
    return Internal_GetNextControlID2(hint, focus, rect);
}

int32_t GUIUtility::Internal_GetNextControlID2(int32_t hint, FocusType focus, Rect& rect)
{
    static std::atomic<int32_t (*)(int32_t, FocusType, Rect*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,"
                                    "VorunEngine.FocusType,VorunEngine.Rect&)")(hint, focus, &rect);
}

int32_t GUIUtility::get_hotControl()
{
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIUtility::Internal_GetHotControl()")();
}

// The control named here receives the drag and release events of the text fields, which write 0 to
// let go of the mouse.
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

// Depends on the mode stored by the latest BeginGUI, so the result can differ from one pass to the
// next.
GUISkin* GUIUtility::GetDefaultSkin() { return Internal_GetDefaultSkin(skinMode); }

GUISkin* GUIUtility::Internal_GetDefaultSkin(int32_t mode)
{
    static std::atomic<GUISkin* (*)(int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)")(mode);
}

int32_t GUIUtility::get_guiDepth()
{
    static std::atomic<int32_t (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.GUIUtility::Internal_GetGUIDepth()")();
}

void GUIUtility::set_mouseUsed(bool value)
{
    static std::atomic<void (*)(bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIUtility::set_mouseUsed(System.Boolean)")(value);
}

// The desktop text field sets this to true after handling an event while it holds the keyboard.
void GUIUtility::set_textFieldInput(bool value)
{
    static std::atomic<void (*)(bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIUtility::set_textFieldInput(System.Boolean)")(value);
}

void GUIUtility::Internal_ExitGUI()
{
    static std::atomic<void (*)()> slot;
    TorvicInternalCall(slot, "VorunEngine.GUIUtility::Internal_ExitGUI()")();
}

// Reads the system clipboard on each call; no copy is kept on the managed side, so changes made by
// other programs are seen.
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

// Registers the enum's names with their values, so managed code sees the same constants as the C++
// callers.
TORVIC_CLASS(kIMGUIAssembly, FocusType, System::Enum, "VorunEngine", "FocusType", kIMGUIClass | kTorvicTypeSealed)
{
    Value("Native", FocusType::Native);
    Value("Keyboard", FocusType::Keyboard);
    Value("Passive", FocusType::Passive);
}

// Exposes the static state and methods to the runtime under their managed names. A method renamed
// in C++ must keep its string here, because managed callers are bound to the string.
TORVIC_CLASS(kIMGUIAssembly, GUIUtility, System::Object, "VorunEngine", "GUIUtility", kIMGUIClass)
{
    using T = GUIUtility;
    StaticField("skinMode", &T::skinMode, kIMGUIInternalField);
    StaticField("originalId", &T::originalId, kIMGUIInternalField);
    StaticField("takeCaptureHandler", &T::takeCaptureHandler, kIMGUIInternalField);
    StaticField("removeCaptureHandler", &T::removeCaptureHandler, kIMGUIInternalField);
    StaticField("processEventHandler", &T::processEventHandler, kIMGUIInternalField);
    StaticField("endContainerHandler", &T::endContainerHandler, kIMGUIInternalField);
    StaticField("guiIsExiting", &T::guiIsExiting, kTorvicFieldPrivate);
    Method<&T::BeginGUI>("BeginGUI", kIMGUIInternal);
    Method<&T::EndGUI>("EndGUI", kIMGUIInternal);
    Method<&T::EndGUIFromException>("EndGUIFromException", kIMGUIInternal);
    Method<&T::EndContainerGUIFromException>("EndContainerGUIFromException", kIMGUIInternal);
    Method<&T::ProcessEvent>("ProcessEvent", kIMGUIInternal);
    Method<&T::TakeCapture>("TakeCapture", kIMGUIInternal);
    Method<&T::RemoveCapture>("RemoveCapture", kIMGUIInternal);
    Method<&T::ExitGUI>("ExitGUI", kTorvicMethodPublic);
    Method<&T::CheckOnGUI>("CheckOnGUI", kIMGUIInternal);
    Method<&T::GetStateObject>("GetStateObject", kTorvicMethodPublic);
    Method<&T::set_guiIsExiting>("set_guiIsExiting", kIMGUIInternal | kTorvicMethodSpecialName);
    Method<&T::get_pixelsPerPoint>("get_pixelsPerPoint", kIMGUIAccessor);
    Method<&T::GetControlID>("GetControlID", kTorvicMethodPublic);
    // Three C++ methods share the managed name GetControlID. They are overloads there, told apart
    // by their parameters alone, so no two of them may end up with the same parameter list.
    Method<&T::GetControlIDForFocus>("GetControlID", kTorvicMethodPublic);
    Method<&T::GetControlIDForRect>("GetControlID", kTorvicMethodPublic);
    Method<&T::get_hotControl>("get_hotControl", kIMGUIAccessor);
    Method<&T::set_hotControl>("set_hotControl", kIMGUIAccessor);
    Method<&T::get_keyboardControl>("get_keyboardControl", kIMGUIAccessor);
    Method<&T::set_keyboardControl>("set_keyboardControl", kIMGUIAccessor);
    Method<&T::GetDefaultSkin>("GetDefaultSkin", kIMGUIInternal);
    Method<&T::get_guiDepth>("get_guiDepth", kIMGUIInternal | kTorvicMethodSpecialName);
    Method<&T::set_mouseUsed>("set_mouseUsed", kIMGUIInternal | kTorvicMethodSpecialName);
    Method<&T::set_textFieldInput>("set_textFieldInput", kIMGUIInternal | kTorvicMethodSpecialName);
    Method<&T::get_systemCopyBuffer>("get_systemCopyBuffer", kIMGUIAccessor);
    Method<&T::set_systemCopyBuffer>("set_systemCopyBuffer", kIMGUIAccessor);
    Method<&T::Internal_ExitGUI>("Internal_ExitGUI", kTorvicMethodPrivate);
    Method<&T::Internal_GetNextControlID2>("Internal_GetNextControlID2", kTorvicMethodPrivate);
    Method<&T::Internal_GetDefaultSkin>("Internal_GetDefaultSkin", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
