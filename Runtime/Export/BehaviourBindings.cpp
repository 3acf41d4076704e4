// The native side of the managed VorunEngine.Behaviour. A null or destroyed behaviour raises
// System.NullReferenceException with an empty message. Main thread.
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
bool GetEnabled(ScriptingObjectPtr self) { return GetNativeObjectOrRaise<Vorun::Component>(self)->GetEnabled(); }
void SetEnabled(ScriptingObjectPtr self, bool enabled)
{
    GetNativeObjectOrRaise<Vorun::Component>(self)->SetEnabled(enabled);
}
// Registered with its managers: enabled on a game object active in the hierarchy.
bool GetIsActiveAndEnabled(ScriptingObjectPtr self)
{
    return GetNativeObjectOrRaise<Behaviour>(self)->IsManagerRegistered();
}

const InternalCallDefinition kBehaviourCalls[] = {
    {"VorunEngine.Behaviour::get_enabled", reinterpret_cast<const void*>(&GetEnabled)},
    {"VorunEngine.Behaviour::set_enabled", reinterpret_cast<const void*>(&SetEnabled)},
    {"VorunEngine.Behaviour::get_isActiveAndEnabled", reinterpret_cast<const void*>(&GetIsActiveAndEnabled)},
};
const InternalCallTable g_BehaviourCalls(0, kBehaviourCalls, std::size(kBehaviourCalls));
} // namespace
