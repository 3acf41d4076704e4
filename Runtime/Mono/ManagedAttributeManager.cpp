/*
 * Every query funnels through one helper that calls a managed static method with the class's
 * System.Type, then converts the object or integer it gets back, while a single shared instance is
 * handed out between creation and destruction.
 */
#include "Runtime/Mono/ManagedAttributeManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
ManagedAttributeManager* g_Manager = nullptr;

// The method's result for the class's System.Type; null for a null method or an exception.
ScriptingObjectPtr InvokeWithSystemType(ScriptingMethodPtr method, ScriptingClassPtr klass, int32_t* intResult)
{
    ScriptingInvocation invocation(method);
    ScriptingObjectPtr local = nullptr;
    ScriptingObjectPtr* exception = nullptr;
    if (!PrepareClassTableInvocation(invocation, exception, local))
        return nullptr;
    invocation.arguments.AddObject(ScriptingClassGetSystemType(klass));
    // An integer result leaves through the pointer, so the null returned on this path says nothing
    // about success or failure.
    if (intResult != nullptr)
    {
        *intResult = invocation.InvokeInt(exception);
        return nullptr;
    }
    return invocation.InvokeObject(exception);
}
} // namespace

ScriptingClassPtr ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass)
{
    // The conversion also receives the helper's null, which has to come out as a null class.
    return ScriptingClassFromSystemType(InvokeWithSystemType(
        GetCoreScriptingClasses()->AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, klass, nullptr));
}

ScriptingArrayPtr ManagedAttributeManager::GetRequiredComponents(ScriptingClassPtr klass)
{
    // Unchecked cast: it relies on the managed method returning an array or null.
    return reinterpret_cast<ScriptingArrayPtr>(
        InvokeWithSystemType(GetCoreScriptingClasses()->AttributeHelperEngine_GetRequiredComponents, klass, nullptr));
}

int32_t ManagedAttributeManager::GetDefaultExecutionOrderFor(ScriptingClassPtr klass)
{
    // Keeps 0 when preparation fails, because the helper then returns before writing through the
    // pointer.
    int32_t order = 0;
    InvokeWithSystemType(GetCoreScriptingClasses()->AttributeHelperEngine_GetDefaultExecutionOrderFor, klass, &order);
    return order;
}

void CreateManagedAttributeManager()
{
    // A repeated call keeps the existing instance, so pointers already handed out stay valid.
    if (g_Manager == nullptr)
        g_Manager = VORUN_NEW(ManagedAttributeManager, kMemManagedAttributeManager)();
}

void DestroyManagedAttributeManager()
{
    if (g_Manager != nullptr)
        VORUN_DELETE(g_Manager, kMemManagedAttributeManager);
}

ManagedAttributeManager* GetManagedAttributeManager() { return g_Manager; }
