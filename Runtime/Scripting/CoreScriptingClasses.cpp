#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"

#define SCRIPTING_CLASS_TABLE_RECORD CoreScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Runtime/Scripting/CoreScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_ASSEMBLY "VorunEngine.CoreModule.dll"
#include "Runtime/Scripting/ScriptingClassTableDefinition.inl"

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
