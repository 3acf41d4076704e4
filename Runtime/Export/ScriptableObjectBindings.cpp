// The native side of the managed VorunEngine.ScriptableObject. Main thread.
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
// The constructor's call for an object made with `new`.
void CreateScriptableObject(ScriptingObjectPtr self) { CreateNativeForManagedScriptableObject(self); }

ScriptingObjectPtr CreateScriptableObjectInstanceFromType(ScriptingObjectPtr type)
{
    return CreateScriptableObjectInstance(type, true);
}

const InternalCallDefinition kScriptableObjectCalls[] = {
    {"VorunEngine.ScriptableObject::CreateScriptableObject", reinterpret_cast<const void*>(&CreateScriptableObject)},
    {"VorunEngine.ScriptableObject::CreateScriptableObjectInstanceFromType",
     reinterpret_cast<const void*>(&CreateScriptableObjectInstanceFromType)},
};
const InternalCallTable g_ScriptableObjectCalls(0, kScriptableObjectCalls, std::size(kScriptableObjectCalls));
} // namespace
