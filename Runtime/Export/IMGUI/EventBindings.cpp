// The engine side of VorunEngine.Event: the native GUI event record its constructors create and
// its finaliser frees, the record's fields, and draining the engine's GUI event queue into it. An
// event whose record is missing raises System.NullReferenceException "GetRef". Main thread
// (constructors, fields, queue) and the runtime's finaliser thread (Cleanup).
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Input/GUIEvent.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
namespace Api = Managed::VorunEngine;
using Obj = ScriptingObjectPtr;

Api::Event* Wrapper(Obj self) { return reinterpret_cast<Api::Event*>(self); }
GUIEvent& E(Obj self) { return *GetNativeHandleOrRaise<GUIEvent>(self); }

void Init(Obj self, int32_t displayIndex)
{
    Wrapper(self)->nativePtr = VORUN_NEW(GUIEvent, kMemScriptingNativeRuntime)(displayIndex);
}
// Null-safe; the record is gone afterwards.
void Cleanup(Obj self)
{
    auto* event = static_cast<GUIEvent*>(Wrapper(self)->nativePtr);
    Wrapper(self)->nativePtr = nullptr;
    if (event != nullptr)
        DeleteWithLabel(event, kMemScriptingNativeRuntime);
}
int32_t GetRawType(Obj self) { return E(self).type; }
// No GUI pass filters an event outside one: the stored type.
int32_t GetType(Obj self) { return E(self).type; }
int32_t GetModifiers(Obj self) { return E(self).modifiers; }
char16_t GetCharacter(Obj self) { return static_cast<char16_t>(E(self).character); }
ScriptingStringPtr GetCommandName(Obj self)
{
    const char* name = E(self).commandName;
    return ScriptingStringNew(name != nullptr ? name : "");
}
int32_t GetKeyCode(Obj self) { return E(self).keyCode; }
bool PopEvent(Obj event) { return GetGUIEventManager().GetNextEvent(E(event)); }

#define VORUN_EVENT_CALL(member, function)                                                                             \
    {                                                                                                                  \
        "VorunEngine.Event::" member, reinterpret_cast<const void*>(&function)                                         \
    }
const InternalCallDefinition kEventCalls[] = {
    VORUN_EVENT_CALL("Init", Init),
    VORUN_EVENT_CALL("Cleanup", Cleanup),
    VORUN_EVENT_CALL("get_rawType", GetRawType),
    VORUN_EVENT_CALL("get_type", GetType),
    VORUN_EVENT_CALL("get_modifiers", GetModifiers),
    VORUN_EVENT_CALL("get_character", GetCharacter),
    VORUN_EVENT_CALL("get_commandName", GetCommandName),
    VORUN_EVENT_CALL("get_keyCode", GetKeyCode),
    VORUN_EVENT_CALL("PopEvent", PopEvent),
};
#undef VORUN_EVENT_CALL
const InternalCallTable g_EventCalls(0, kEventCalls, std::size(kEventCalls));
} // namespace
