// The engine side of VorunEngine.Event: the native GUI event record its constructors create and
// its finaliser frees, the record's fields, and draining the engine's GUI event queue into it. An
// event whose record is missing raises System.NullReferenceException "GetRef". Main thread
// (constructors, fields, queue) and the runtime's finaliser thread (Cleanup).
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Modules/IMGUI/Bindings/GUINativeRecords.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Runtime/Input/GUIEvent.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
namespace Api = Managed::VorunEngine;
using Obj = ScriptingObjectPtr;

// An unchecked view of the managed object. Init and Cleanup use it to reach nativePtr itself,
// which may be null there.
Api::Event* Wrapper(Obj self) { return reinterpret_cast<Api::Event*>(self); }
// Raises when the record is missing, so the accessors built on it need no null check of their own.
GUIEvent& E(Obj self) { return *GetNativeHandleOrRaise<GUIEvent>(self); }

void Init(Obj self, int32_t displayIndex) { Wrapper(self)->nativePtr = NewGUINativeRecord<GUIEvent>(displayIndex); }
// Null-safe; the record is gone afterwards.
void Cleanup(Obj self)
{
    auto* event = static_cast<GUIEvent*>(Wrapper(self)->nativePtr);
    // Cleared before the record is deleted, so a later accessor raises instead of reading freed
    // memory, and a second Cleanup only passes null on.
    Wrapper(self)->nativePtr = nullptr;
    DeleteGUINativeRecord(event);
}
int32_t GetRawType(Obj self) { return E(self).type; }
// As GUI code of the event's display sees it; the stored type while the module is not loaded.
int32_t GetType(Obj self)
{
    // Fetched first, so a missing record raises whether or not the display has a state.
    const GUIEvent& event = E(self);
    // The event's own display index picks the state, so set_displayIndex can change the type that
    // is reported afterwards.
    const DisplayGUIState* state = GetDisplayGUIState(event.displayIndex);
    return state != nullptr ? state->FilterEventType(event.type) : event.type;
}
void SetType(Obj self, int32_t type) { E(self).type = type; }
// Like GetType, but filtered for one control; with no display state the control ID has no effect.
int32_t GetTypeForControl(Obj self, int32_t controlID)
{
    const GUIEvent& event = E(self);
    const DisplayGUIState* state = GetDisplayGUIState(event.displayIndex);
    return state != nullptr ? state->FilterTypeForControl(event.type, controlID) : event.type;
}
void GetMousePosition(Obj self, Vector2f* position) { *position = E(self).mousePosition; }
void GetMouseDelta(Obj self, Vector2f* delta) { *delta = E(self).delta; }
int32_t GetModifiers(Obj self) { return E(self).modifiers; }
void SetModifiers(Obj self, int32_t modifiers) { E(self).modifiers = modifiers; }
int32_t GetClickCount(Obj self) { return E(self).clickCount; }
char16_t GetCharacter(Obj self) { return static_cast<char16_t>(E(self).character); }
void SetCharacter(Obj self, char16_t character) { E(self).character = static_cast<uint16_t>(character); }
// Only the low 16 bits are kept: 65537 reads back as 1.
void SetKeyCode(Obj self, int32_t keyCode) { E(self).keyCode = static_cast<uint16_t>(keyCode); }
// Does not move an event that is already current; the new index counts the next time the display
// is looked up.
void SetDisplayIndex(Obj self, int32_t displayIndex) { E(self).displayIndex = displayIndex; }
// Overwrites the stored type, so get_rawType also reports kUsed and the former type is lost.
void Use(Obj self) { E(self).type = GUIEvent::kUsed; }
// The record becomes the current event of its display; its wrapper keeps it alive.
void SetNativeEvent(void* native)
{
    // Takes the record's pointer, not the wrapper, so null is ignored here instead of raising.
    auto* event = static_cast<GUIEvent*>(native);
    if (event == nullptr)
        return;
    // With no state for the display, the call does nothing.
    if (DisplayGUIState* state = GetDisplayGUIState(event->displayIndex))
        state->SetCurrentEvent(*event);
}
ScriptingStringPtr GetCommandName(Obj self)
{
    // A record without a command gives scripts an empty string, not null.
    const char* name = E(self).commandName;
    return ScriptingStringNew(name != nullptr ? name : "");
}
int32_t GetKeyCode(Obj self) { return E(self).keyCode; }
// The event's record is overwritten in place, so a script can drain the queue with one Event
// object. A missing record raises before the queue is asked.
bool PopEvent(Obj event) { return GetGUIEventManager().GetNextEvent(E(event)); }

// Adjacent literals join into the full name, such as "VorunEngine.Event::Init". The cast drops the
// function's type, so the compiler cannot check parameters or result against the managed
// declaration; the two must be kept matching by hand.
#define VORUN_EVENT_CALL(member, function)                                                                             \
    {                                                                                                                  \
        "VorunEngine.Event::" member, reinterpret_cast<const void*>(&function)                                         \
    }
const InternalCallDefinition kEventCalls[] = {
    VORUN_EVENT_CALL("Init", Init),
    VORUN_EVENT_CALL("Cleanup", Cleanup),
    VORUN_EVENT_CALL("get_rawType", GetRawType),
    VORUN_EVENT_CALL("get_type", GetType),
    VORUN_EVENT_CALL("set_type", SetType),
    VORUN_EVENT_CALL("GetTypeForControl", GetTypeForControl),
    VORUN_EVENT_CALL("Internal_GetMousePosition", GetMousePosition),
    VORUN_EVENT_CALL("Internal_GetMouseDelta", GetMouseDelta),
    VORUN_EVENT_CALL("get_modifiers", GetModifiers),
    VORUN_EVENT_CALL("set_modifiers", SetModifiers),
    VORUN_EVENT_CALL("get_clickCount", GetClickCount),
    VORUN_EVENT_CALL("get_character", GetCharacter),
    VORUN_EVENT_CALL("set_character", SetCharacter),
    VORUN_EVENT_CALL("set_keyCode", SetKeyCode),
    VORUN_EVENT_CALL("set_displayIndex", SetDisplayIndex),
    VORUN_EVENT_CALL("Internal_Use", Use),
    VORUN_EVENT_CALL("Internal_SetNativeEvent", SetNativeEvent),
    VORUN_EVENT_CALL("get_commandName", GetCommandName),
    VORUN_EVENT_CALL("get_keyCode", GetKeyCode),
    VORUN_EVENT_CALL("PopEvent", PopEvent),
};
#undef VORUN_EVENT_CALL
// The count comes from the array, so a new entry above needs no other change here.
const InternalCallTable g_EventCalls(0, kEventCalls, std::size(kEventCalls));
} // namespace
