#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const ScriptingClassTableEntry kCoreEntries[] = {
#define SCRIPTING_CLASS_ENTRY(field, nameSpace, className, required) {nameSpace, className, nullptr, required},
#define SCRIPTING_METHOD_ENTRY(field, nameSpace, className, methodName, required)                                      \
    {nameSpace, className, methodName, required},
#include "Runtime/Scripting/CoreScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};
static_assert(sizeof(kCoreEntries) / sizeof(kCoreEntries[0]) == kCoreScriptingClassCount);

const ScriptingClassTableDescriptor kCoreDescriptor = {"VorunEngine.CoreModule.dll", kCoreEntries,
                                                       kCoreScriptingClassCount};

} // namespace

std::atomic<void*> g_CoreScriptingClassesRecord{nullptr};

const ScriptingClassTableDescriptor& GetCoreScriptingClassesDescriptor() { return kCoreDescriptor; }

void InitCoreScriptingClasses() { BuildScriptingClassTable(g_CoreScriptingClassesRecord, kCoreDescriptor); }

void CleanupCoreScriptingClasses() { CleanupScriptingClassTable(g_CoreScriptingClassesRecord); }

CoreScriptingClasses* BuildCoreScriptingClassesOnFirstAccess()
{
    InitCoreScriptingClasses();
    RegisterScriptingClassTableCallbacks(InitCoreScriptingClasses, CleanupCoreScriptingClasses);
    return static_cast<CoreScriptingClasses*>(g_CoreScriptingClassesRecord.load(std::memory_order_acquire));
}

bool InvokeApplicationWantsToQuit(ScriptingObjectPtr* exception)
{
    ScriptingInvocation invocation(GetCoreScriptingClasses()->Application_Internal_ApplicationWantsToQuit);
    ScriptingObjectPtr local = nullptr;
    if (!PrepareClassTableInvocation(invocation, exception, local))
        return false;
    return invocation.InvokeBool(exception);
}

void InvokeApplicationCallLowMemory(ScriptingObjectPtr* exception)
{
    ScriptingInvocation invocation(GetCoreScriptingClasses()->Application_CallLowMemory);
    ScriptingObjectPtr local = nullptr;
    if (PrepareClassTableInvocation(invocation, exception, local))
        invocation.InvokeObject(exception);
}

void InvokeApplicationInternalQuit(ScriptingObjectPtr* exception)
{
    ScriptingInvocation invocation(GetCoreScriptingClasses()->Application_Internal_ApplicationQuit);
    ScriptingObjectPtr local = nullptr;
    if (PrepareClassTableInvocation(invocation, exception, local))
        invocation.InvokeObject(exception);
}

void InvokeIsLightmapBakeTypeSupportedByRef(int32_t bakeType, bool* isSupported, ScriptingObjectPtr* exception)
{
    ScriptingInvocation invocation(
        GetCoreScriptingClasses()->SupportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef);
    ScriptingObjectPtr local = nullptr;
    if (!PrepareClassTableInvocation(invocation, exception, local))
        return;
    invocation.arguments.AddEnum(bakeType);
    invocation.arguments.AddIntPtr(isSupported);
    invocation.InvokeObject(exception);
}
