// The native side of the managed VorunEngine.Input: keys, mouse buttons, axes, the mouse and the
// text composition of the input manager, and the shell's touches. Key codes are 1 to 669 (0 answers false), mouse
// buttons 0 to 6 (key codes 323 to 329); other values raise System.ArgumentException. Main thread.
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/Touch.h"
#include "Runtime/Input/TouchSource.h"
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
// Highest accepted button index, inclusive: 323 + 6 gives key code 329.
constexpr int32_t kLastMouseButton = 6;

// False for 0, which names no key.
bool CheckedKey(int32_t code)
{
    if (code == 0)
        return false;
    // The raise must not return, or a bad code would fall through to true. 669 passes; -1 and 670
    // raise.
    if (code < 0 || code > kLastKeyCode)
        RaiseArgumentException("Invalid KeyCode enum.");
    return true;
}

// Maps a button index to the key code under which the input manager tracks it, so buttons share
// the key queries: button 2 becomes 323 + 2 = 325. The range check comes first, so an index such
// as 7 cannot alias the next key code, 330.
int32_t MouseButtonKey(int32_t button)
{
    if (button < 0 || button > kLastMouseButton)
        RaiseArgumentException("Invalid mouse button index.");
    return kFirstMouseButtonKey + button;
}

// A data folder need not hold an input manager; without one scripts read idle input (no key or
// button held, zero axes and positions, no composition) and what they set is dropped. Arguments
// are still checked.
template <class Read, class Result> Result ReadInput(Read read, Result idle)
{
    // The manager is fetched anew on each call and not kept. The type of idle fixes the return
    // type, so an axis needs 0.0f: a plain 0 would make Result an int and cut 0.5 down to 0.
    const InputManager* manager = GetInputManagerPtr();
    return manager != nullptr ? read(*manager) : idle;
}

// The callback runs before this returns, if it runs at all, so it may capture pointers to the
// caller's arguments.
template <class Write> void WriteInput(Write write)
{
    if (InputManager* manager = GetInputManagerPtr())
        write(*manager);
}

// Takes a key code that was already checked; both GetKeyInt and GetMouseButton end here.
bool KeyHeld(int32_t key)
{
    return ReadInput([key](const InputManager& input) { return input.GetKey(key); }, false);
}
bool KeyDown(int32_t key)
{
    return ReadInput([key](const InputManager& input) { return input.GetKeyDown(key); }, false);
}
bool KeyUp(int32_t key)
{
    return ReadInput([key](const InputManager& input) { return input.GetKeyUp(key); }, false);
}

// The && stops at code 0, so the manager is not asked about it, while an out-of-range code raises
// inside CheckedKey before any query.
bool GetKeyInt(int32_t code) { return CheckedKey(code) && KeyHeld(code); }
bool GetKeyDownInt(int32_t code) { return CheckedKey(code) && KeyDown(code); }
bool GetMouseButton(int32_t button) { return KeyHeld(MouseButtonKey(button)); }
bool GetMouseButtonDown(int32_t button) { return KeyDown(MouseButtonKey(button)); }
bool GetMouseButtonUp(int32_t button) { return KeyUp(MouseButtonKey(button)); }

float GetAxis(ScriptingStringPtr name)
{
    // Converted outside the callback, so the name is processed even when there is no input
    // manager. Capturing it by reference is fine because ReadInput finishes with it before
    // returning.
    const EngineString axis = ScriptingStringArgument(name).ToUTF8();
    return ReadInput([&axis](const InputManager& input) { return input.GetAxis(axis); }, 0.0f);
}
float GetAxisRaw(ScriptingStringPtr name)
{
    const EngineString axis = ScriptingStringArgument(name).ToUTF8();
    return ReadInput([&axis](const InputManager& input) { return input.GetAxisRaw(axis); }, 0.0f);
}
bool GetButtonDown(ScriptingStringPtr name)
{
    const EngineString axis = ScriptingStringArgument(name).ToUTF8();
    return ReadInput([&axis](const InputManager& input) { return input.GetButtonDown(axis); }, false);
}

void GetMousePosition(Vector3f* position)
{
    // Screen positions are two-dimensional here; the managed side receives a three-part vector
    // whose z is set to 0.
    const Vector2f mouse =
        ReadInput([](const InputManager& input) { return input.GetMousePosition(); }, Vector2f(0.0f, 0.0f));
    *position = Vector3f(mouse.x, mouse.y, 0.0f);
}
void GetMouseScrollDelta(Vector2f* delta)
{
    *delta = ReadInput([](const InputManager& input) { return input.GetMouseScrollDelta(); }, Vector2f(0.0f, 0.0f));
}
// The phone has no mouse.
bool GetMousePresent() { return IsInputMousePresent(); }
void SetSimulateMouseWithTouches(bool value)
{
    WriteInput([value](InputManager& input) { input.SetSimulateMouseWithTouches(value); });
}
bool GetTouchSupported() { return true; }

// Copies one touch into the caller's buffer, which must have room for kManagedTouchSize bytes.
// With two touches, indices 0 and 1 are accepted and 2 raises; with none, every index raises.
void GetTouchAt(int32_t index, void* touch)
{
    if (index < 0 || index >= GetInputTouchCount())
        RaiseArgumentException("Index out of bounds.");
    // Filled locally first, so the caller's touch is not written when GetInputTouch reports
    // failure.
    unsigned char record[kManagedTouchSize];
    if (!GetInputTouch(index, record))
        RaiseEngineException("Internal error.");
    std::memcpy(touch, record, sizeof(record));
}
int32_t GetIMECompositionMode()
{
    return ReadInput([](const InputManager& input) { return input.GetIMECompositionMode(); }, 0);
}
void SetIMECompositionMode(int32_t mode)
{
    WriteInput([mode](InputManager& input) { input.SetIMECompositionMode(mode); });
}
ScriptingStringPtr GetCompositionString()
{
    // Does not go through ReadInput: the text is borrowed by reference from the manager and turned
    // into a managed string directly, with no EngineString copy in between.
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return ScriptingStringNewLength("", 0);
    const EngineString& text = input->GetCompositionString();
    // The length is passed along, so the string's size does not depend on finding a terminator.
    return ScriptingStringNewLength(text.c_str(), text.size());
}
void GetCompositionCursorPos(Vector2f* position)
{
    *position =
        ReadInput([](const InputManager& input) { return input.GetCompositionCursorPos(); }, Vector2f(0.0f, 0.0f));
}
void SetCompositionCursorPos(const Vector2f* position)
{
    // The pointer is dereferenced only inside the callback, so without a manager it is not read.
    WriteInput([position](InputManager& input) { input.SetCompositionCursorPos(*position); });
}

// Builds one table row; the adjacent literals join into a full name such as
// "VorunEngine.Input::GetAxis". The cast drops the function's type, so the compiler cannot notice
// a signature that differs from the managed declaration.
#define INPUT_CALL(member, function)                                                                                   \
    {                                                                                                                  \
        "VorunEngine.Input::" member, reinterpret_cast<const void*>(&function)                                         \
    }
// The INTERNAL_ rows exchange vectors and touches through pointers, the others pass plain values
// or strings. get_touchCount is bound straight to the touch source's function, with no wrapper
// here.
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
    INPUT_CALL("get_touchCount", GetInputTouchCount),
    INPUT_CALL("get_touchSupported", GetTouchSupported),
    INPUT_CALL("get_imeCompositionMode", GetIMECompositionMode),
    INPUT_CALL("set_imeCompositionMode", SetIMECompositionMode),
    INPUT_CALL("get_compositionString", GetCompositionString),
    INPUT_CALL("INTERNAL_get_compositionCursorPos", GetCompositionCursorPos),
    INPUT_CALL("INTERNAL_set_compositionCursorPos", SetCompositionCursorPos),
};
#undef INPUT_CALL
// Must stay below the array, whose address and row count it takes; std::size keeps the count right
// when rows are added.
const InternalCallTable g_InputCalls(0, kInputCalls, std::size(kInputCalls));
} // namespace
