/*
 * Creates managed wrappers for native objects and keeps the two sides pointing at each other. A
 * request first looks for a bound wrapper, then walks the native type's bases for a managed class,
 * allocates an instance and binds it under the object-creation lock. The lookup that maps types to
 * classes is installed from outside, and until then no automatic wrapper is made. The rest gives
 * handle records a managed face, attaches worker threads and stores one pointer per thread.
 */
#include "Runtime/Scripting/ScriptingWrappers.h"

#include "Platform/System/PlatformThreadLocal.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <atomic>

namespace
{
std::atomic<ScriptingClassForNativeType> g_ClassLookup{nullptr};
} // namespace

void SetScriptingClassForNativeTypeLookup(ScriptingClassForNativeType lookup)
{
    // Pairs with the acquire load in NewScriptingWrapperForObject: a thread that sees the function
    // also sees what was written before it was installed.
    g_ClassLookup.store(lookup, std::memory_order_release);
}

ScriptingObjectPtr NewScriptingWrapperForObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // Comes before the refusal check, so an object that prevents automatic wrappers still returns
    // one that was bound explicitly.
    if (ScriptingObjectPtr existing = object->GetGCHandle().Resolve())
        return existing;
    if (object->PreventsAutomaticScriptingWrapper())
        return nullptr;
    ScriptingClassForNativeType lookup = g_ClassLookup.load(std::memory_order_acquire);
    if (lookup == nullptr)
        return nullptr;
    const RuntimeType* root = Object::GetClassType();
    // The nearest type with a class wins, and the walk stops before Object itself, which is never
    // looked up.
    for (const RuntimeType* type = object->GetTypeDescriptor(); type != nullptr && type != root; type = type->base)
        if (ScriptingClassPtr klass = lookup(type))
            return ScriptingObjectNewForObject(klass, object);
    return nullptr;
}

ScriptingObjectPtr ScriptingWrapperForInstanceID(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return ScriptingWrapperForObject(ResolvePPtr(instanceID));
}

ScriptingObjectPtr ConnectScriptingWrapperToObject(ScriptingObjectPtr wrapper, Object* object)
{
    LockObjectCreation();
    // Checked inside the lock, since another thread may have bound a wrapper after the caller
    // looked. The losing wrapper is left without a cached pointer.
    ScriptingObjectPtr bound = object->GetGCHandle().Resolve();
    if (bound == nullptr)
    {
        ScriptingObjectSetCachedPtr(wrapper, object);
        object->BindManagedObject(wrapper);
        bound = wrapper;
    }
    UnlockObjectCreation();
    return bound;
}

ScriptingObjectPtr ScriptingObjectNewForObject(ScriptingClassPtr klass, Object* object)
{
    ScriptingObjectPtr wrapper = ScriptingObjectNew(klass);
    if (wrapper == nullptr)
        return nullptr;
    return ConnectScriptingWrapperToObject(wrapper, object);
}

ScriptingObjectPtr ScriptingObjectNewForObjectAndConstruct(ScriptingClassPtr klass, Object* object,
                                                           ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    // Binding first lets the constructor reach the native object through the cached pointer. The
    // wrapper is returned even if the constructor throws.
    ScriptingObjectPtr wrapper = ScriptingObjectNewForObject(klass, object);
    if (wrapper != nullptr)
        ScriptingRunParameterlessConstructor(wrapper, exception);
    return wrapper;
}

int32_t GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper)
{
    Object* object = static_cast<Object*>(ScriptingObjectGetCachedPtr(wrapper));
    // A wrapper that has lost its native object reports 0, the id that
    // ScriptingWrapperForInstanceID maps to null.
    return object == nullptr ? 0 : object->GetInstanceID();
}

ScriptingObjectPtr GetOrCreateScriptingObjectForHandle(ScriptingGCHandle& handle, ScriptingClassPtr klass)
{
    if (ScriptingObjectPtr live = handle.Resolve())
        return live;
    // The record may still hold a handle whose target is gone; it is given up before a new one is
    // acquired.
    handle.Release();
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    handle.AcquireStrong(object);
    // The managed object stores the record's address, so the record must stay in place while that
    // object uses it.
    ScriptingObjectSetCachedPtr(object, &handle);
    return object;
}

ScopedScriptingThreadAttach::ScopedScriptingThreadAttach(ScriptingDomainPtr domain)
{
    if (!CurrentThread::IsMainThread() && !ScriptingThreadIsAttached())
        ScriptingThreadAttach(domain);
}

ScopedScriptingThreadAttach::~ScopedScriptingThreadAttach() = default;

namespace
{
Platform::ThreadLocalKey g_PersistentManagerKey;
const bool g_PersistentManagerKeyCreated = Platform::CreateThreadLocalKey(g_PersistentManagerKey);

// Each runtime clean-up drops every thread's value by re-creating the key.
void RecreatePersistentManagerKey(void*)
{
    // After this each thread reads null until it stores a pointer again.
    Platform::DeleteThreadLocalKey(g_PersistentManagerKey);
    Platform::CreateThreadLocalKey(g_PersistentManagerKey);
}
RegisterRuntimeInitializeAndCleanup g_PersistentManagerKeyCleanup(nullptr, &RecreatePersistentManagerKey, -1000000);
} // namespace

void SetThreadLocalPointer(void* value) { Platform::SetThreadLocalValue(g_PersistentManagerKey, value); }

void* GetThreadLocalPointer() { return Platform::GetThreadLocalValue(g_PersistentManagerKey); }
