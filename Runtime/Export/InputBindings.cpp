// The native side of the managed VorunEngine.Input: keys, mouse buttons, axes, the mouse and the
// text composition of the input manager, and the shell's touches. Key codes are 1 to 669 (0 answers false), mouse
// buttons 0 to 6 (key codes 323 to 329); other values raise System.ArgumentException. Main thread.
#include "Classes/Touches/TouchInput.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <cstring>
#include <iterator>

namespace
{
constexpr int32_t kLastKeyCode = 669;
constexpr int32_t kFirstMouseButtonKey = 323;
constexpr int32_t kLastMouseButton = 6;

// False for 0, which names no key.
bool CheckedKey(int32_t code)
{
    if (code == 0)
        return false;
    if (code < 0 || code > kLastKeyCode)
        RaiseArgumentException("Invalid KeyCode enum.");
    return true;
}

int32_t MouseButtonKey(int32_t button)
{
    if (button < 0 || button > kLastMouseButton)
        RaiseArgumentException("Invalid mouse button index.");
    return kFirstMouseButtonKey + button;
}

bool GetKeyInt(int32_t code) { return CheckedKey(code) && GetInputManager().GetKey(code); }
bool GetKeyDownInt(int32_t code) { return CheckedKey(code) && GetInputManager().GetKeyDown(code); }
bool GetMouseButton(int32_t button) { return GetInputManager().GetKey(MouseButtonKey(button)); }
bool GetMouseButtonDown(int32_t button) { return GetInputManager().GetKeyDown(MouseButtonKey(button)); }
bool GetMouseButtonUp(int32_t button) { return GetInputManager().GetKeyUp(MouseButtonKey(button)); }

float GetAxis(ScriptingStringPtr name) { return GetInputManager().GetAxis(ScriptingStringArgument(name).ToUTF8()); }
float GetAxisRaw(ScriptingStringPtr name)
{
    return GetInputManager().GetAxisRaw(ScriptingStringArgument(name).ToUTF8());
}
bool GetButtonDown(ScriptingStringPtr name)
{
    return GetInputManager().GetButtonDown(ScriptingStringArgument(name).ToUTF8());
}

void GetMousePosition(Vector3f* position)
{
    const Vector2f& mouse = GetInputManager().GetMousePosition();
    *position = Vector3f(mouse.x, mouse.y, 0.0f);
}
void GetMouseScrollDelta(Vector2f* delta) { *delta = GetInputManager().GetMouseScrollDelta(); }
// The phone has no mouse.
bool GetMousePresent() { return VorunIsMousePresent(); }
void SetSimulateMouseWithTouches(bool value) { GetInputManager().SetSimulateMouseWithTouches(value); }
bool GetTouchSupported() { return true; }

void GetTouchAt(int32_t index, void* touch)
{
    if (index < 0 || index >= GetTouchCount())
        RaiseArgumentException("Index out of bounds.");
    unsigned char record[kManagedTouchSize];
    if (!GetTouch(index, record))
        RaiseEngineException("Internal error.");
    std::memcpy(touch, record, sizeof(record));
}
int32_t GetIMECompositionMode() { return GetInputManager().GetIMECompositionMode(); }
void SetIMECompositionMode(int32_t mode) { GetInputManager().SetIMECompositionMode(mode); }
ScriptingStringPtr GetCompositionString()
{
    const EngineString& text = GetInputManager().GetCompositionString();
    return ScriptingStringNewLength(text.c_str(), text.size());
}
void GetCompositionCursorPos(Vector2f* position) { *position = GetInputManager().GetCompositionCursorPos(); }
void SetCompositionCursorPos(const Vector2f* position) { GetInputManager().SetCompositionCursorPos(*position); }

#define INPUT_CALL(member, function)                                                                                   \
    {                                                                                                                  \
        "VorunEngine.Input::" member, reinterpret_cast<const void*>(&function)                                         \
    }
const InternalCallDefinition kInputCalls[] = {
    INPUT_CALL("GetKeyInt", GetKeyInt),
    INPUT_CALL("GetKeyDownInt", GetKeyDownInt),
    INPUT_CALL("GetAxis", GetAxis),
    INPUT_CALL("GetAxisRaw", GetAxisRaw),
    INPUT_CALL("GetButtonDown", GetButtonDown),
    INPUT_CALL("GetMouseButton", GetMouseButton),
    INPUT_CALL("GetMouseButtonDown", GetMouseButtonDown),
    INPUT_CALL("GetMouseButtonUp", GetMouseButtonUp),
    INPUT_CALL("INTERNAL_get_mousePosition", GetMousePosition),
    INPUT_CALL("INTERNAL_get_mouseScrollDelta", GetMouseScrollDelta),
    INPUT_CALL("get_mousePresent", GetMousePresent),
    INPUT_CALL("set_simulateMouseWithTouches", SetSimulateMouseWithTouches),
    INPUT_CALL("INTERNAL_CALL_GetTouch", GetTouchAt),
    INPUT_CALL("get_touchCount", GetTouchCount),
    INPUT_CALL("get_touchSupported", GetTouchSupported),
    INPUT_CALL("get_imeCompositionMode", GetIMECompositionMode),
    INPUT_CALL("set_imeCompositionMode", SetIMECompositionMode),
    INPUT_CALL("get_compositionString", GetCompositionString),
    INPUT_CALL("INTERNAL_get_compositionCursorPos", GetCompositionCursorPos),
    INPUT_CALL("INTERNAL_set_compositionCursorPos", SetCompositionCursorPos),
};
#undef INPUT_CALL
const InternalCallTable g_InputCalls(0, kInputCalls, std::size(kInputCalls));
} // namespace
