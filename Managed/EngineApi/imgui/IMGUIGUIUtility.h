#pragma once
// VorunEngine.GUIUtility: control ids, the hot control (the control that owns the mouse) and the
// keyboard control of the current display, and the platform copy buffer the GUI and the UI input
// fields copy to and paste from. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// Whether a control takes the keyboard focus: Keyboard and Passive by value.
enum class FocusType : int32_t
{
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};

struct GUIUtility : System::Object
{
    static int32_t GetControlID(int32_t hint, FocusType focus);
    static int32_t GetControlIDForFocus(FocusType focus) { return GetControlID(0, focus); }
    static int32_t get_hotControl();
    static void set_hotControl(int32_t id);
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t id);

    static TorvicString* get_systemCopyBuffer();
    static void set_systemCopyBuffer(TorvicString* value);
};
} // namespace Managed::VorunEngine
