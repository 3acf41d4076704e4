// The native side of the managed VorunEngine.Playables.PlayableHandle: a handle is valid while
// its graph node lives with the handle's version. Main thread.
#include "Runtime/Director/Core/HPlayable.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
bool IsValid(const HPlayable* handle) { return handle->IsValid(); }

// The managed type of a valid handle's playable. No playable carries a managed class until the
// playable graph is built, so no handle names one yet.
ScriptingObjectPtr GetPlayableType(const HPlayable*) { return nullptr; }

const InternalCallDefinition kPlayableHandleCalls[] = {
    {"VorunEngine.Playables.PlayableHandle::IsValid_Injected", reinterpret_cast<const void*>(&IsValid)},
    {"VorunEngine.Playables.PlayableHandle::GetPlayableType_Injected", reinterpret_cast<const void*>(&GetPlayableType)},
};
const InternalCallTable g_PlayableHandleCalls(0, kPlayableHandleCalls, std::size(kPlayableHandleCalls));
} // namespace
