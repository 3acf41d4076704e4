#pragma once
// Managed wrappers of native engine objects: each Object has at most one, bound through its
// ScriptingGCHandle (strong) and pointing back through m_CachedPtr. Binding runs under the
// object-creation lock, so racing creators end up with one bound wrapper.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"

#include <cstdint>

struct RuntimeType;

// The managed class that wraps a native type, or null (the script manager's class-id table).
using ScriptingClassForNativeType = ScriptingClassPtr (*)(const RuntimeType* type);
void SetScriptingClassForNativeTypeLookup(ScriptingClassForNativeType lookup);

// Binds a new instance of the class that wraps the object's type (or its nearest base that has
// one); null when the object prevents automatic wrappers or no class wraps it. An object bound
// meanwhile keeps the wrapper it has.
ScriptingObjectPtr NewScriptingWrapperForObject(Object* object);

// The object's bound wrapper, else a new one (NewScriptingWrapperForObject); null for null.
// Inline: internal calls return wrappers this way.
inline ScriptingObjectPtr ScriptingWrapperForObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObjectPtr existing = object->GetGCHandle().Resolve())
        return existing;
    return NewScriptingWrapperForObject(object);
}
// 0 gives null without touching the persistent manager.
ScriptingObjectPtr ScriptingWrapperForInstanceID(int32_t instanceID);
// Returns the wrapper bound afterwards: the given one, or the one another thread bound first.
ScriptingObjectPtr ConnectScriptingWrapperToObject(ScriptingObjectPtr wrapper, Object* object);
// A new instance bound to the native object; no constructor runs.
ScriptingObjectPtr ScriptingObjectNewForObject(ScriptingClassPtr klass, Object* object);
// Binds first, then runs the parameterless constructor; an exception lands in *exception.
ScriptingObjectPtr ScriptingObjectNewForObjectAndConstruct(ScriptingClassPtr klass, Object* object,
                                                           ScriptingExceptionPtr* exception);
int32_t GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper);
// The record's live target, else a new instance (no constructor) held strongly by the record,
// whose m_CachedPtr is the record's address.
ScriptingObjectPtr GetOrCreateScriptingObjectForHandle(ScriptingGCHandle& handle, ScriptingClassPtr klass);

// After the parameterless constructor; an exception is logged (instance id 0) and the object still returned.
ScriptingObjectPtr ScriptingObjectNewAndConstructLogged(ScriptingClassPtr klass);
// Null does nothing; an exception is logged the same way.
void RunScriptingObjectConstructor(ScriptingObjectPtr object);

// Attaches the calling thread when it is not the main thread and not yet attached. Never detaches.
class ScopedScriptingThreadAttach
{
  public:
    explicit ScopedScriptingThreadAttach(ScriptingDomainPtr domain);
    ~ScopedScriptingThreadAttach();
};

// One pointer per thread for the persistent manager; dropped for every thread at each runtime clean-up.
void SetThreadLocalPointer(void* value);
void* GetThreadLocalPointer();
