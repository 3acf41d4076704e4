#pragma once
// VorunEngine.GUIUtility: the managed hub of a GUI pass. The engine opens and closes each pass
// through it, ends a pass a managed exception interrupted and hands mouse capture to it; controls
// get control ids, the hot control (the control that owns the mouse), the keyboard control of
// the current display, per-control state objects and the platform copy buffer the GUI and the UI
// input fields copy to and paste from. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct GUISkin;

// Whether a control takes the keyboard focus: Keyboard and Passive by value.
enum class FocusType : int32_t
{
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};

struct GUIUtility : System::Object
{
    static inline int32_t skinMode = 0;
    static inline int32_t originalId = 0;
    static inline System::Action* takeCaptureHandler = nullptr;
    static inline System::Action* removeCaptureHandler = nullptr;
    // (instance id, native event pointer) -> whether the event was taken.
    static inline System::Func_3* processEventHandler = nullptr;
    // (exception) -> whether the container took it.
    static inline System::Func_2* endContainerHandler = nullptr;
    static inline bool guiIsExiting = false;

    // Called by the engine around each pass.
    static void BeginGUI(int32_t skinMode, int32_t instanceId, int32_t useLayout);
    static void EndGUI(int32_t layoutType);
    // Whether the exception is the exit-GUI exception, also inside target-invocation wrappers.
    static bool EndGUIFromException(System::Exception* exception);
    static bool EndContainerGUIFromException(System::Exception* exception);
    static bool ProcessEvent(int32_t instanceId, void* nativeEventPtr);
    static void TakeCapture();
    static void RemoveCapture();

    // Leaves the running pass at once, quietly.
    [[noreturn]] static void ExitGUI();
    // System.ArgumentException outside a GUI pass.
    static void CheckOnGUI();
    static System::Object* GetStateObject(System::Type* type, int32_t controlID);
    static void set_guiIsExiting(bool value) { guiIsExiting = value; }

    static float get_pixelsPerPoint();
    static int32_t GetControlID(int32_t hint, FocusType focus);
    static int32_t GetControlIDForFocus(FocusType focus) { return GetControlID(0, focus); }
    static int32_t GetControlIDForRect(int32_t hint, FocusType focus, Rect rect);
    static int32_t get_hotControl();
    static void set_hotControl(int32_t id);
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t id);
    static GUISkin* GetDefaultSkin();
    static int32_t get_guiDepth();
    static void set_mouseUsed(bool value);
    static void set_textFieldInput(bool value);

    static TorvicString* get_systemCopyBuffer();
    static void set_systemCopyBuffer(TorvicString* value);

    static void Internal_ExitGUI();
    static int32_t Internal_GetNextControlID2(int32_t hint, FocusType focus, Rect& rect);
    static GUISkin* Internal_GetDefaultSkin(int32_t skinMode);
};
} // namespace Managed::VorunEngine
