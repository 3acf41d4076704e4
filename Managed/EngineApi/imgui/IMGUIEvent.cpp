#include "Managed/EngineApi/imgui/IMGUIEvent.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleFinalization.h"
#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <atomic>
#include <cstring>

namespace Managed::VorunEngine
{
void Event::Construct() { Init(0); }

void Event::ConstructForDisplay(int32_t displayIndex) { Init(displayIndex); }

void Event::Finalize()
{
    ReleaseThenFinalize(*this, [this] { Cleanup(); });
}

void Event::Internal_MakeMasterEventCurrent(int32_t displayIndex)
{
    if (s_MasterEvent == nullptr)
    {
        s_MasterEvent = reinterpret_cast<Event*>(torvic_object_new(TorvicClassOf<Event>()));
        s_MasterEvent->ConstructForDisplay(displayIndex);
    }
    s_MasterEvent->set_displayIndex(displayIndex);
    s_Current = s_MasterEvent;
    Internal_SetNativeEvent(s_MasterEvent->nativePtr);
}

void Event::Internal_SetNativeEvent(void* native)
{
    static std::atomic<void (*)(void*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::Internal_SetNativeEvent(System.IntPtr)")(native);
}

EventType Event::get_rawType()
{
    static std::atomic<EventType (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_rawType()")(this);
}

EventType Event::get_type()
{
    static std::atomic<EventType (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_type()")(this);
}

void Event::set_type(EventType type)
{
    static std::atomic<void (*)(Event*, EventType)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::set_type(VorunEngine.EventType)")(this, type);
}

EventType Event::GetTypeForControl(int32_t controlID)
{
    static std::atomic<EventType (*)(Event*, int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::GetTypeForControl(System.Int32)")(this, controlID);
}

Vector2 Event::get_mousePosition()
{
    Vector2 position{};
    Internal_GetMousePosition(position);
    return position;
}

Vector2 Event::get_delta()
{
    Vector2 delta{};
    Internal_GetMouseDelta(delta);
    return delta;
}

void Event::Internal_GetMousePosition(Vector2& position)
{
    static std::atomic<void (*)(Event*, Vector2*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::Internal_GetMousePosition(VorunEngine.Vector2&)")(this, &position);
}

void Event::Internal_GetMouseDelta(Vector2& delta)
{
    static std::atomic<void (*)(Event*, Vector2*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::Internal_GetMouseDelta(VorunEngine.Vector2&)")(this, &delta);
}

void Event::set_modifiers(EventModifiers modifiers)
{
    static std::atomic<void (*)(Event*, EventModifiers)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::set_modifiers(VorunEngine.EventModifiers)")(this, modifiers);
}

bool Event::get_shift() { return (static_cast<int32_t>(get_modifiers()) & 1) != 0; }

bool Event::get_alt() { return (static_cast<int32_t>(get_modifiers()) & 4) != 0; }

int32_t Event::get_clickCount()
{
    static std::atomic<int32_t (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_clickCount()")(this);
}

void Event::set_character(char16_t character)
{
    static std::atomic<void (*)(Event*, char16_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::set_character(System.Char)")(this, character);
}

void Event::set_keyCode(KeyCode keyCode)
{
    static std::atomic<void (*)(Event*, KeyCode)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::set_keyCode(VorunEngine.KeyCode)")(this, keyCode);
}

void Event::set_displayIndex(int32_t displayIndex)
{
    static std::atomic<void (*)(Event*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::set_displayIndex(System.Int32)")(this, displayIndex);
}

void Event::Use()
{
    const EventType type = get_type();
    if (type == EventType::Repaint || type == EventType::Layout)
    {
        const char* text = type == EventType::Repaint ? "Event.Use() should not be called for events of type Repaint"
                                                      : "Event.Use() should not be called for events of type Layout";
        Debug::LogWarning(reinterpret_cast<System::Object*>(torvic_string_new_utf8(text, std::strlen(text))));
    }
    Internal_Use();
}

void Event::Internal_Use()
{
    static std::atomic<void (*)(Event*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::Internal_Use()")(this);
}

EventModifiers Event::get_modifiers()
{
    static std::atomic<EventModifiers (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_modifiers()")(this);
}

char16_t Event::get_character()
{
    static std::atomic<char16_t (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_character()")(this);
}

TorvicString* Event::get_commandName()
{
    static std::atomic<TorvicString* (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_commandName()")(this);
}

KeyCode Event::get_keyCode()
{
    static std::atomic<KeyCode (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::get_keyCode()")(this);
}

bool Event::PopEvent(Event* outEvent)
{
    static std::atomic<bool (*)(Event*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Event::PopEvent(VorunEngine.Event)")(outEvent);
}

void Event::Init(int32_t displayIndex)
{
    static std::atomic<void (*)(Event*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::Init(System.Int32)")(this, displayIndex);
}

void Event::Cleanup()
{
    static std::atomic<void (*)(Event*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Event::Cleanup()")(this);
}

TORVIC_CLASS(kIMGUIAssembly, EventType, System::Enum, "VorunEngine", "EventType", kIMGUIClass | kTorvicTypeSealed)
{
    Value("MouseDown", EventType::MouseDown);
    Value("MouseUp", EventType::MouseUp);
    Value("MouseMove", EventType::MouseMove);
    Value("MouseDrag", EventType::MouseDrag);
    Value("KeyDown", EventType::KeyDown);
    Value("KeyUp", EventType::KeyUp);
    Value("ScrollWheel", EventType::ScrollWheel);
    Value("Repaint", EventType::Repaint);
    Value("Layout", EventType::Layout);
    Value("DragUpdated", EventType::DragUpdated);
    Value("DragPerform", EventType::DragPerform);
    Value("Ignore", EventType::Ignore);
    Value("Used", EventType::Used);
}

TORVIC_CLASS(kIMGUIAssembly, EventModifiers, System::Enum, "VorunEngine", "EventModifiers",
             kIMGUIClass | kTorvicTypeSealed)
{
    Value("None", EventModifiers::None);
    Value("Shift", EventModifiers::Shift);
    Value("Control", EventModifiers::Control);
    Value("Alt", EventModifiers::Alt);
    Value("Command", EventModifiers::Command);
    Value("Numeric", EventModifiers::Numeric);
    Value("CapsLock", EventModifiers::CapsLock);
    Value("FunctionKey", EventModifiers::FunctionKey);
}

TORVIC_CLASS(kIMGUIAssembly, Event, System::Object, "VorunEngine", "Event",
             kIMGUIClass | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    using T = Event;
    Field("nativePtr", &T::nativePtr, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    Constructor<&T::ConstructForDisplay>();
    Finalizer<&T::Finalize>();
    StaticField("s_Current", &T::s_Current, kTorvicFieldPrivate);
    StaticField("s_MasterEvent", &T::s_MasterEvent, kTorvicFieldPrivate);
    Method<&T::get_current>("get_current", kIMGUIAccessor);
    Method<&T::Internal_MakeMasterEventCurrent>("Internal_MakeMasterEventCurrent", kTorvicMethodPrivate);
    Method<&T::get_rawType>("get_rawType", kIMGUIAccessor);
    Method<&T::get_type>("get_type", kIMGUIAccessor);
    Method<&T::set_type>("set_type", kIMGUIAccessor);
    Method<&T::GetTypeForControl>("GetTypeForControl", kTorvicMethodPublic);
    Method<&T::get_mousePosition>("get_mousePosition", kIMGUIAccessor);
    Method<&T::get_delta>("get_delta", kIMGUIAccessor);
    Method<&T::get_modifiers>("get_modifiers", kIMGUIAccessor);
    Method<&T::set_modifiers>("set_modifiers", kIMGUIAccessor);
    Method<&T::get_shift>("get_shift", kIMGUIAccessor);
    Method<&T::get_alt>("get_alt", kIMGUIAccessor);
    Method<&T::get_clickCount>("get_clickCount", kIMGUIAccessor);
    Method<&T::get_character>("get_character", kIMGUIAccessor);
    Method<&T::set_character>("set_character", kIMGUIAccessor);
    Method<&T::get_commandName>("get_commandName", kIMGUIAccessor);
    Method<&T::get_keyCode>("get_keyCode", kIMGUIAccessor);
    Method<&T::set_keyCode>("set_keyCode", kIMGUIAccessor);
    Method<&T::set_displayIndex>("set_displayIndex", kIMGUIAccessor);
    Method<&T::Use>("Use", kTorvicMethodPublic);
    Method<&T::PopEvent>("PopEvent", kTorvicMethodPublic);
    Method<&T::Init>("Init", kTorvicMethodPrivate);
    Method<&T::Cleanup>("Cleanup", kTorvicMethodPrivate);
    Method<&T::Internal_GetMousePosition>("Internal_GetMousePosition", kTorvicMethodPrivate);
    Method<&T::Internal_GetMouseDelta>("Internal_GetMouseDelta", kTorvicMethodPrivate);
    Method<&T::Internal_Use>("Internal_Use", kTorvicMethodPrivate);
    Method<&T::Internal_SetNativeEvent>("Internal_SetNativeEvent", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
