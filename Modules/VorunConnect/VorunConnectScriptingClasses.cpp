#include "Modules/VorunConnect/VorunConnectScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableInvoker.h"

#define SCRIPTING_CLASS_TABLE_RECORD VorunConnectScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/VorunConnect/VorunConnectScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_ASSEMBLY "VorunEngine.VorunConnectModule.dll"
#include "Runtime/Scripting/ScriptingClassTableDefinition.inl"

ScriptingObjectPtr InvokeAnalyticsSessionInfoCallSessionStateChanged(int32_t sessionState, int64_t sessionId,
                                                                     int64_t sessionElapsedTime, bool sessionChanged,
                                                                     ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetVorunConnectScriptingClasses()->AnalyticsSessionInfo_CallSessionStateChanged,
                                  exception,
                                  [&](ScriptingArguments& arguments)
                                  {
                                      arguments.AddEnum(sessionState);
                                      arguments.AddInt64(sessionId);
                                      arguments.AddInt64(sessionElapsedTime);
                                      arguments.AddBoolean(sessionChanged);
                                  });
}

ScriptingObjectPtr InvokeRemoteSettingsBeforeFetchFromServer(ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetVorunConnectScriptingClasses()->RemoteSettings_RemoteSettingsBeforeFetchFromServer,
                                  exception);
}

ScriptingObjectPtr InvokeRemoteSettingsUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged,
                                                       int32_t serverResponse, ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetVorunConnectScriptingClasses()->RemoteSettings_RemoteSettingsUpdateCompleted,
                                  exception,
                                  [&](ScriptingArguments& arguments)
                                  {
                                      arguments.AddBoolean(wasUpdatedFromServer);
                                      arguments.AddBoolean(settingsChanged);
                                      arguments.AddInt(serverResponse);
                                  });
}

ScriptingObjectPtr InvokeRemoteSettingsUpdated(bool wasLastUpdatedFromServer, ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetVorunConnectScriptingClasses()->RemoteSettings_RemoteSettingsUpdated, exception,
                                  [&](ScriptingArguments& arguments)
                                  { arguments.AddBoolean(wasLastUpdatedFromServer); });
}
