#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const ScriptingClassTableEntry kCoreEntries[] = {
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_ENTRY
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_ENTRY
#include "Runtime/Scripting/CoreScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};
static_assert(sizeof(kCoreEntries) / sizeof(kCoreEntries[0]) == kCoreScriptingClassCount);

const ScriptingClassTableDescriptor kCoreDescriptor = {"VorunEngine.CoreModule.dll", kCoreEntries,
                                                       kCoreScriptingClassCount};

} // namespace

DEFINE_SCRIPTING_CLASS_TABLE(CoreScriptingClasses, kCoreDescriptor)

const ScriptingClassTableDescriptor& GetCoreScriptingClassesDescriptor() { return kCoreDescriptor; }

bool InvokeApplicationWantsToQuit(ScriptingObjectPtr* exception)
{
    ScriptingInvocation invocation(GetCoreScriptingClasses()->Application_Internal_ApplicationWantsToQuit);
    ScriptingObjectPtr local = nullptr;
    if (!PrepareClassTableInvocation(invocation, exception, local))
        return false;
    return invocation.InvokeBool(exception);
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
