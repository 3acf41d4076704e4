/*
 * Reads mouse, key, axis, touch and text-composition input by forwarding each query to the engine,
 * then registers the input types with the runtime. Every method owns a static slot for its native
 * function and passes it to one shared helper with the signature text. Plain values come back
 * directly, while vectors and touches are written by the engine through a pointer to a local that
 * is then returned. Nothing read is kept between calls; only the slots persist.
 */
#include "Managed/EngineApi/core/CoreModuleInput.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
// The result and argument types are deduced from the slot and again from the arguments, and the
// two must agree exactly, so a wrong argument type fails to compile. The signature text has no
// such check and must be kept in step by hand.
template <class R, class... A> R Forward(std::atomic<R (*)(A...)>& slot, const char* signature, A... arguments)
{
    return TorvicInternalCall(slot, signature)(arguments...);
}
} // namespace

bool Input::GetKeyInt(int32_t key)
{
    // The slot belongs to the method and not to Forward. GetKeyInt, GetKeyDownInt and the three
    // mouse button queries all use the same instance of that template, so a static inside it would
    // be shared and they would call one another's native function.
    static std::atomic<bool (*)(int32_t)> slot;
    return Forward(slot, "VorunEngine.Input::GetKeyInt(System.Int32)", key);
}

bool Input::GetKeyDownInt(int32_t key)
{
    static std::atomic<bool (*)(int32_t)> slot;
    return Forward(slot, "VorunEngine.Input::GetKeyDownInt(System.Int32)", key);
}

// The name goes to the engine unchanged; GetAxisRaw has the same shape but a different signature,
// and so a separate native function.
float Input::GetAxis(TorvicString* axisName)
{
    static std::atomic<float (*)(TorvicString*)> slot;
    return Forward(slot, "VorunEngine.Input::GetAxis(System.String)", axisName);
}

float Input::GetAxisRaw(TorvicString* axisName)
{
    static std::atomic<float (*)(TorvicString*)> slot;
    return Forward(slot, "VorunEngine.Input::GetAxisRaw(System.String)", axisName);
}

bool Input::GetButtonDown(TorvicString* buttonName)
{
    static std::atomic<bool (*)(TorvicString*)> slot;
    return Forward(slot, "VorunEngine.Input::GetButtonDown(System.String)", buttonName);
}

bool Input::GetMouseButton(int32_t button)
{
    static std::atomic<bool (*)(int32_t)> slot;
    return Forward(slot, "VorunEngine.Input::GetMouseButton(System.Int32)", button);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    static std::atomic<bool (*)(int32_t)> slot;
    return Forward(slot, "VorunEngine.Input::GetMouseButtonDown(System.Int32)", button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    static std::atomic<bool (*)(int32_t)> slot;
    return Forward(slot, "VorunEngine.Input::GetMouseButtonUp(System.Int32)", button);
}

// The managed method returns a vector, but the native one returns nothing and fills a pointer,
// hence the INTERNAL_ name and the trailing ampersand in the text.
Vector3 Input::get_mousePosition()
{
    static std::atomic<void (*)(Vector3*)> slot;
    // Value-initialised, so the result is not indeterminate even if the native side leaves it
    // unwritten.
    Vector3 value{};
    Forward(slot, "VorunEngine.Input::INTERNAL_get_mousePosition(VorunEngine.Vector3&)", &value);
    return value;
}

Vector2 Input::get_mouseScrollDelta()
{
    static std::atomic<void (*)(Vector2*)> slot;
    Vector2 value{};
    Forward(slot, "VorunEngine.Input::INTERNAL_get_mouseScrollDelta(VorunEngine.Vector2&)", &value);
    return value;
}

// With no arguments the pack is empty and the result type is deduced from the slot alone.
bool Input::get_mousePresent()
{
    static std::atomic<bool (*)()> slot;
    return Forward(slot, "VorunEngine.Input::get_mousePresent()");
}

void Input::set_simulateMouseWithTouches(bool value)
{
    static std::atomic<void (*)(bool)> slot;
    Forward(slot, "VorunEngine.Input::set_simulateMouseWithTouches(System.Boolean)", value);
}

// The index is passed on without a range check here; get_touchCount is the matching query for how
// many touches there are.
Touch Input::GetTouch(int32_t index)
{
    static std::atomic<void (*)(int32_t, Touch*)> slot;
    Touch touch{};
    // The index crosses by value and the touch by address, in the order the slot type and the
    // signature both give.
    Forward(slot, "VorunEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,VorunEngine.Touch&)", index, &touch);
    return touch;
}

int32_t Input::get_touchCount()
{
    static std::atomic<int32_t (*)()> slot;
    return Forward(slot, "VorunEngine.Input::get_touchCount()");
}

bool Input::get_touchSupported()
{
    static std::atomic<bool (*)()> slot;
    return Forward(slot, "VorunEngine.Input::get_touchSupported()");
}

// The slot returns the enum itself, so no cast from an integer is needed on the way back.
IMECompositionMode Input::get_imeCompositionMode()
{
    static std::atomic<IMECompositionMode (*)()> slot;
    return Forward(slot, "VorunEngine.Input::get_imeCompositionMode()");
}

void Input::set_imeCompositionMode(IMECompositionMode value)
{
    static std::atomic<void (*)(IMECompositionMode)> slot;
    Forward(slot, "VorunEngine.Input::set_imeCompositionMode(VorunEngine.IMECompositionMode)", value);
}

TorvicString* Input::get_compositionString()
{
    static std::atomic<TorvicString* (*)()> slot;
    return Forward(slot, "VorunEngine.Input::get_compositionString()");
}

Vector2 Input::get_compositionCursorPos()
{
    static std::atomic<void (*)(Vector2*)> slot;
    Vector2 value{};
    Forward(slot, "VorunEngine.Input::INTERNAL_get_compositionCursorPos(VorunEngine.Vector2&)", &value);
    return value;
}

// The setter also passes a pointer, here to its own parameter copy, which lives only until the
// call returns. The caller's vector is therefore never exposed to native code.
void Input::set_compositionCursorPos(Vector2 value)
{
    static std::atomic<void (*)(Vector2*)> slot;
    Forward(slot, "VorunEngine.Input::INTERNAL_set_compositionCursorPos(VorunEngine.Vector2&)", &value);
}

// Names None and the seven mouse buttons, Mouse0 to Mouse6. The native key queries take a plain
// int32_t, so they are not limited to the values named here.
TORVIC_CLASS(kCoreModuleAssembly, KeyCode, System::Enum, "VorunEngine", "KeyCode", kCoreModuleClass | kTorvicTypeSealed)
{
    Value("None", KeyCode::None);
    Value("Mouse0", KeyCode::Mouse0);
    Value("Mouse1", KeyCode::Mouse1);
    Value("Mouse2", KeyCode::Mouse2);
    Value("Mouse3", KeyCode::Mouse3);
    Value("Mouse4", KeyCode::Mouse4);
    Value("Mouse5", KeyCode::Mouse5);
    Value("Mouse6", KeyCode::Mouse6);
}

TORVIC_CLASS(kCoreModuleAssembly, IMECompositionMode, System::Enum, "VorunEngine", "IMECompositionMode",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Value("Auto", IMECompositionMode::Auto);
    Value("On", IMECompositionMode::On);
    Value("Off", IMECompositionMode::Off);
}

// All fourteen fields are registered as private, and five of them have a registered accessor.
// GetTouch lets native code fill the whole struct through a bare pointer, so the order and types
// of the fields must match what that code writes.
TORVIC_CLASS(kCoreModuleAssembly, Touch, System::ValueType, "VorunEngine", "Touch", kCoreModuleStruct)
{
    Field("touchId", &Touch::touchId, kTorvicFieldPrivate);
    Field("position", &Touch::position, kTorvicFieldPrivate);
    Field("viewPosition", &Touch::viewPosition, kTorvicFieldPrivate);
    Field("positionDelta", &Touch::positionDelta, kTorvicFieldPrivate);
    Field("timeDelta", &Touch::timeDelta, kTorvicFieldPrivate);
    Field("tapCount", &Touch::tapCount, kTorvicFieldPrivate);
    Field("phase", &Touch::phase, kTorvicFieldPrivate);
    Field("kind", &Touch::kind, kTorvicFieldPrivate);
    Field("force", &Touch::force, kTorvicFieldPrivate);
    Field("maximumForce", &Touch::maximumForce, kTorvicFieldPrivate);
    Field("radius", &Touch::radius, kTorvicFieldPrivate);
    Field("radiusTolerance", &Touch::radiusTolerance, kTorvicFieldPrivate);
    Field("altitudeAngle", &Touch::altitudeAngle, kTorvicFieldPrivate);
    Field("azimuthAngle", &Touch::azimuthAngle, kTorvicFieldPrivate);
    Method<&Touch::get_touchId>("get_touchId", kCoreModuleAccessor);
    Method<&Touch::get_position>("get_position", kCoreModuleAccessor);
    Method<&Touch::get_positionDelta>("get_positionDelta", kCoreModuleAccessor);
    Method<&Touch::get_phase>("get_phase", kCoreModuleAccessor);
    Method<&Touch::get_kind>("get_kind", kCoreModuleAccessor);
}

// The integer key queries are private, and GetKey and GetKeyDown are their public counterparts.
// The INTERNAL_ functions behind the vector and touch methods have no entries, because they exist
// only as names in the signature texts above.
TORVIC_CLASS(kCoreModuleAssembly, Input, System::Object, "VorunEngine", "Input", kCoreModuleClass)
{
    Method<&Input::GetKeyInt>("GetKeyInt", kTorvicMethodPrivate);
    Method<&Input::GetKey>("GetKey");
    Method<&Input::GetKeyDownInt>("GetKeyDownInt", kTorvicMethodPrivate);
    Method<&Input::GetKeyDown>("GetKeyDown");
    Method<&Input::GetAxis>("GetAxis");
    Method<&Input::GetAxisRaw>("GetAxisRaw");
    Method<&Input::GetButtonDown>("GetButtonDown");
    Method<&Input::GetMouseButton>("GetMouseButton");
    Method<&Input::GetMouseButtonDown>("GetMouseButtonDown");
    Method<&Input::GetMouseButtonUp>("GetMouseButtonUp");
    Method<&Input::get_mousePosition>("get_mousePosition", kCoreModuleAccessor);
    Method<&Input::get_mouseScrollDelta>("get_mouseScrollDelta", kCoreModuleAccessor);
    Method<&Input::get_mousePresent>("get_mousePresent", kCoreModuleAccessor);
    Method<&Input::set_simulateMouseWithTouches>("set_simulateMouseWithTouches", kCoreModuleAccessor);
    Method<&Input::GetTouch>("GetTouch");
    Method<&Input::get_touchCount>("get_touchCount", kCoreModuleAccessor);
    Method<&Input::get_touchSupported>("get_touchSupported", kCoreModuleAccessor);
    Method<&Input::get_imeCompositionMode>("get_imeCompositionMode", kCoreModuleAccessor);
    Method<&Input::set_imeCompositionMode>("set_imeCompositionMode", kCoreModuleAccessor);
    Method<&Input::get_compositionString>("get_compositionString", kCoreModuleAccessor);
    Method<&Input::get_compositionCursorPos>("get_compositionCursorPos", kCoreModuleAccessor);
    Method<&Input::set_compositionCursorPos>("set_compositionCursorPos", kCoreModuleAccessor);
}
} // namespace Managed::VorunEngine
