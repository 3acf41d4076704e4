// The native side of the managed VorunEngine.Playables.PlayableHandle: a handle is valid while
// its graph node lives with the handle's version. Main thread.
#include "Runtime/Director/Core/HPlayable.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableHandle.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <iterator>

namespace
{
bool IsValid(const HPlayable* handle) { return handle->IsValid(); }

// The managed type of the playable's class; raises for a handle that does not name a playable.
ScriptingObjectPtr GetPlayableType(const HPlayable* handle)
{
    ValidatePlayableHandle(*handle, false);
    return ScriptingClassGetSystemType(handle->Resolve()->GetScriptClass());
}

const InternalCallDefinition kPlayableHandleCalls[] = {
    {"VorunEngine.Playables.PlayableHandle::IsValid_Injected", reinterpret_cast<const void*>(&IsValid)},
    {"VorunEngine.Playables.PlayableHandle::GetPlayableType_Injected", reinterpret_cast<const void*>(&GetPlayableType)},
};
const InternalCallTable g_PlayableHandleCalls(0, kPlayableHandleCalls, std::size(kPlayableHandleCalls));
} // namespace
