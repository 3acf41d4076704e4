#include "Runtime/SceneManager/SceneManagerScripting.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
// The managed "Scene" value type: its handle only.
struct ManagedScene
{
    int32_t handle;
};

bool HasManagedRuntime() { return ScriptingDomainGet() != nullptr; }

void InvokeStatic(ScriptingInvocation& invocation)
{
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}
} // namespace

void InvokeManagedSceneLoaded(int32_t sceneHandle, int32_t mode)
{
    if (!HasManagedRuntime())
        return;
    ManagedScene scene{sceneHandle};
    ScriptingInvocation invocation(GetCoreScriptingClasses()->SceneManager_Internal_SceneLoaded);
    invocation.arguments.AddStruct(&scene);
    invocation.arguments.AddEnum(mode);
    InvokeStatic(invocation);
}

void InvokeManagedSceneUnloaded(int32_t sceneHandle)
{
    if (!HasManagedRuntime())
        return;
    ManagedScene scene{sceneHandle};
    ScriptingInvocation invocation(GetCoreScriptingClasses()->SceneManager_Internal_SceneUnloaded);
    invocation.arguments.AddStruct(&scene);
    InvokeStatic(invocation);
}

void InvokeManagedActiveSceneChanged(int32_t previousHandle, int32_t newHandle)
{
    if (!HasManagedRuntime())
        return;
    ManagedScene previous{previousHandle};
    ManagedScene next{newHandle};
    ScriptingInvocation invocation(GetCoreScriptingClasses()->SceneManager_Internal_ActiveSceneChanged);
    invocation.arguments.AddStruct(&previous);
    invocation.arguments.AddStruct(&next);
    InvokeStatic(invocation);
}
