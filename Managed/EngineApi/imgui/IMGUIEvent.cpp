#include "Managed/EngineApi/imgui/IMGUIEvent.h"

#include "Managed/EngineApi/core/CoreModuleFinalization.h"
#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <atomic>

namespace Managed::VorunEngine
{
void Event::Construct() { Init(0); }

void Event::ConstructForDisplay(int32_t displayIndex) { Init(displayIndex); }

void Event::Finalize()
{
    ReleaseThenFinalize(*this, [this] { Cleanup(); });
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
    Method<&T::get_rawType>("get_rawType", kIMGUIAccessor);
    Method<&T::get_type>("get_type", kIMGUIAccessor);
    Method<&T::get_modifiers>("get_modifiers", kIMGUIAccessor);
    Method<&T::get_character>("get_character", kIMGUIAccessor);
    Method<&T::get_commandName>("get_commandName", kIMGUIAccessor);
    Method<&T::get_keyCode>("get_keyCode", kIMGUIAccessor);
    Method<&T::PopEvent>("PopEvent", kTorvicMethodPublic);
    Method<&T::Init>("Init", kTorvicMethodPrivate);
    Method<&T::Cleanup>("Cleanup", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
