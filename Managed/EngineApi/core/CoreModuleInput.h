#pragma once
// VorunEngine.Input and the 68-byte VorunEngine.Touch record the engine fills whole. Input keeps
// no state of its own: every member forwards to the engine's input manager or touch table through
// one internal call. Main thread.
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstddef>
#include <cstdint>

namespace Managed::VorunEngine
{
// Codes 0 to 669; the mouse buttons 0 to 6 are 323 to 329.
enum class KeyCode : int32_t
{
    None = 0,
    Mouse0 = 323,
    Mouse1 = 324,
    Mouse2 = 325,
    Mouse3 = 326,
    Mouse4 = 327,
    Mouse5 = 328,
    Mouse6 = 329,
};

enum class IMECompositionMode : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};

struct Touch
{
    int32_t touchId;
    Vector2 position;
    Vector2 viewPosition;
    Vector2 positionDelta;
    float timeDelta;
    int32_t tapCount;
    // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled.
    int32_t phase;
    // 2 is a stylus.
    int32_t kind;
    float force;
    float maximumForce;
    float radius;
    float radiusTolerance;
    float altitudeAngle;
    float azimuthAngle;

    int32_t get_touchId() { return touchId; }
    Vector2 get_position() { return position; }
    Vector2 get_positionDelta() { return positionDelta; }
    int32_t get_phase() { return phase; }
    int32_t get_kind() { return kind; }
};
static_assert(sizeof(Touch) == 68 && offsetof(Touch, phase) == 36 && offsetof(Touch, azimuthAngle) == 64);

struct Input : System::Object
{
    static bool GetKeyInt(int32_t key);
    static bool GetKey(KeyCode key) { return GetKeyInt(static_cast<int32_t>(key)); }
    static bool GetKeyDownInt(int32_t key);
    static bool GetKeyDown(KeyCode key) { return GetKeyDownInt(static_cast<int32_t>(key)); }
    static float GetAxis(TorvicString* axisName);
    static float GetAxisRaw(TorvicString* axisName);
    static bool GetButtonDown(TorvicString* buttonName);
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static Vector3 get_mousePosition();
    static Vector2 get_mouseScrollDelta();
    static bool get_mousePresent();
    static void set_simulateMouseWithTouches(bool value);
    // No range check here: the engine raises System.ArgumentException "Index out of bounds.".
    static Touch GetTouch(int32_t index);
    static int32_t get_touchCount();
    static bool get_touchSupported();
    static IMECompositionMode get_imeCompositionMode();
    static void set_imeCompositionMode(IMECompositionMode value);
    static TorvicString* get_compositionString();
    static Vector2 get_compositionCursorPos();
    static void set_compositionCursorPos(Vector2 value);
};
} // namespace Managed::VorunEngine
