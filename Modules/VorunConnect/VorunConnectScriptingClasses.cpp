/*
 * Builds the connect module's scripting class table and offers one native invoker per managed
 * notification. Each invoker first asks whether the module's assembly is loaded and answers null
 * if it is not. Otherwise it takes its method slot from the table, adds the arguments in order and
 * hands the call to InvokeClassTableMethod. The question comes before
 * GetVorunConnectScriptingClasses(), which builds the table on first access, so a call made
 * without the assembly never starts that build from here.
 */
#include "Modules/VorunConnect/VorunConnectScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableInvoker.h"
#include "Runtime/Scripting/ScriptingLookups.h"

// These macros are the input of the definition include below, so they must stand before it. The
// record and the entries repeat the header's values: the slots declared there are the ones filled
// here.
#define SCRIPTING_CLASS_TABLE_RECORD VorunConnectScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/VorunConnect/VorunConnectScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_ASSEMBLY "VorunEngine.VorunConnectModule.dll"
#include "Runtime/Scripting/ScriptingClassTableDefinition.inl"

namespace
{
// A player that did not load the module's assembly has no script listening: nothing to call and
// nothing to look up. Asked through the lookup the table resolves with, silently.
bool IsVorunConnectAssemblyLoaded()
{
    // One class stands for the whole assembly, so the RemoteSettings invokers fall silent too when
    // AnalyticsSessionInfo is not found. The answer is not cached: each call asks again and
    // follows a finder that was changed in between.
    return FindScriptingClassInAssembly(GetVorunConnectScriptingClassesDescriptor().assemblyName,
                                        "VorunEngine.Analytics", "AnalyticsSessionInfo") != nullptr;
}
} // namespace

ScriptingObjectPtr InvokeAnalyticsSessionInfoCallSessionStateChanged(int32_t sessionState, int64_t sessionId,
                                                                     int64_t sessionElapsedTime, bool sessionChanged,
                                                                     ScriptingObjectPtr* exception)
{
    if (!IsVorunConnectAssemblyLoaded())
        return nullptr;
    return InvokeClassTableMethod(GetVorunConnectScriptingClasses()->AnalyticsSessionInfo_CallSessionStateChanged,
                                  exception,
                                  [&](ScriptingArguments& arguments)
                                  {
                                      // Arguments go in by position. The two 64-bit values are
                                      // neighbours of the same type, so swapping them would
                                      // compile and only show up as wrong values in the managed
                                      // method.
                                      arguments.AddEnum(sessionState);
                                      arguments.AddInt64(sessionId);
                                      arguments.AddInt64(sessionElapsedTime);
                                      arguments.AddBoolean(sessionChanged);
                                  });
}

ScriptingObjectPtr InvokeRemoteSettingsBeforeFetchFromServer(ScriptingObjectPtr* exception)
{
    if (!IsVorunConnectAssemblyLoaded())
        return nullptr;
    // The managed method takes no parameters, so no argument callback is passed.
    return InvokeClassTableMethod(GetVorunConnectScriptingClasses()->RemoteSettings_RemoteSettingsBeforeFetchFromServer,
                                  exception);
}

ScriptingObjectPtr InvokeRemoteSettingsUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged,
                                                       int32_t serverResponse, ScriptingObjectPtr* exception)
{
    if (!IsVorunConnectAssemblyLoaded())
        return nullptr;
    return InvokeClassTableMethod(GetVorunConnectScriptingClasses()->RemoteSettings_RemoteSettingsUpdateCompleted,
                                  exception,
                                  [&](ScriptingArguments& arguments)
                                  {
                                      // Two booleans in a row: their order is what tells "came
                                      // from the server" from "settings changed".
                                      arguments.AddBoolean(wasUpdatedFromServer);
                                      arguments.AddBoolean(settingsChanged);
                                      arguments.AddInt(serverResponse);
                                  });
}

ScriptingObjectPtr InvokeRemoteSettingsUpdated(bool wasLastUpdatedFromServer, ScriptingObjectPtr* exception)
{
    if (!IsVorunConnectAssemblyLoaded())
        return nullptr;
    return InvokeClassTableMethod(GetVorunConnectScriptingClasses()->RemoteSettings_RemoteSettingsUpdated, exception,
                                  [&](ScriptingArguments& arguments)
                                  { arguments.AddBoolean(wasLastUpdatedFromServer); });
}
