/*
 * Forwards managed requests to start and stop coroutines to the native MonoBehaviour. A coroutine
 * can be stopped by method name, by enumerator or by its native record, or together with the
 * behaviour's others. The functions that take a behaviour resolve it before they touch their other
 * arguments, so a dead behaviour raises first. Releasing a coroutine works on the native handle
 * alone. The table at the end binds the functions to their managed names.
 */
#include "Runtime/Export/MonoBehaviourCoroutineBindings.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

ScriptingObjectPtr MonoBehaviourStartCoroutineManaged(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                      ScriptingObjectPtr value)
{
    MonoBehaviour* behaviour = GetNativeObjectOrRaise<MonoBehaviour>(self);
    ScriptingStringArgument methodName(name);
    // The converted name is passed within this one expression, and the value goes on as the
    // managed object it is.
    return behaviour->StartCoroutineManaged(methodName.ToUTF8().c_str(), value);
}

ScriptingObjectPtr MonoBehaviourStartCoroutineManaged2(ScriptingObjectPtr self, ScriptingObjectPtr enumerator)
{
    return GetNativeObjectOrRaise<MonoBehaviour>(self)->StartCoroutineManaged2(enumerator);
}

void MonoBehaviourStopCoroutine(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    MonoBehaviour* behaviour = GetNativeObjectOrRaise<MonoBehaviour>(self);
    ScriptingStringArgument methodName(name);
    behaviour->StopCoroutineByName(methodName.ToUTF8().c_str());
}

void MonoBehaviourStopCoroutineFromEnumeratorManaged(ScriptingObjectPtr self, ScriptingObjectPtr enumerator)
{
    GetNativeObjectOrRaise<MonoBehaviour>(self)->StopCoroutineByEnumerator(enumerator);
}

void MonoBehaviourStopCoroutineManaged(ScriptingObjectPtr self, ScriptingObjectPtr coroutine)
{
    MonoBehaviour* behaviour = GetNativeObjectOrRaise<MonoBehaviour>(self);
    // The managed coroutine's cached pointer is its native record. The cast from an untyped
    // pointer is not checked, so the argument has to be a managed coroutine.
    behaviour->StopCoroutineByRecord(static_cast<Coroutine*>(ScriptingObjectGetCachedPtr(coroutine)));
}

void MonoBehaviourStopAllCoroutines(ScriptingObjectPtr self)
{
    GetNativeObjectOrRaise<MonoBehaviour>(self)->StopAllCoroutines();
}

// No behaviour is looked up, so a destroyed one cannot make this raise. As the finaliser thread
// can be the caller, work that needs the main thread must not be added here.
void CoroutineReleaseCoroutine(void* nativeHandle)
{
    Coroutine::ReleaseManagedReference(static_cast<Coroutine*>(nativeHandle));
}

namespace
{
// The last row belongs to VorunEngine.Coroutine, so the rows spell out their whole names instead
// of sharing one prefix. The casts drop the signatures: a changed parameter list must be matched
// by hand on the managed side.
const InternalCallDefinition kMonoBehaviourCoroutineCalls[] = {
    {"VorunEngine.MonoBehaviour::StartCoroutineManaged",
     reinterpret_cast<const void*>(&MonoBehaviourStartCoroutineManaged)},
    {"VorunEngine.MonoBehaviour::StartCoroutineManaged2",
     reinterpret_cast<const void*>(&MonoBehaviourStartCoroutineManaged2)},
    {"VorunEngine.MonoBehaviour::StopCoroutine", reinterpret_cast<const void*>(&MonoBehaviourStopCoroutine)},
    {"VorunEngine.MonoBehaviour::StopCoroutineFromEnumeratorManaged",
     reinterpret_cast<const void*>(&MonoBehaviourStopCoroutineFromEnumeratorManaged)},
    {"VorunEngine.MonoBehaviour::StopCoroutineManaged",
     reinterpret_cast<const void*>(&MonoBehaviourStopCoroutineManaged)},
    {"VorunEngine.MonoBehaviour::StopAllCoroutines", reinterpret_cast<const void*>(&MonoBehaviourStopAllCoroutines)},
    {"VorunEngine.Coroutine::ReleaseCoroutine", reinterpret_cast<const void*>(&CoroutineReleaseCoroutine)},
};
const InternalCallTable g_MonoBehaviourCoroutineCalls(0, kMonoBehaviourCoroutineCalls,
                                                      std::size(kMonoBehaviourCoroutineCalls));
} // namespace
