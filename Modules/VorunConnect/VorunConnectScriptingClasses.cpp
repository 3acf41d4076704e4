#include "Modules/VorunConnect/VorunConnectScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableInvoker.h"

namespace
{
const ScriptingClassTableEntry kVorunConnectEntries[] = {
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_ENTRY
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_ENTRY
#include "Modules/VorunConnect/VorunConnectScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};
static_assert(sizeof(kVorunConnectEntries) / sizeof(kVorunConnectEntries[0]) == kVorunConnectScriptingClassesCount);

const ScriptingClassTableDescriptor kVorunConnectDescriptor = {
    "VorunEngine.VorunConnectModule.dll", kVorunConnectEntries, kVorunConnectScriptingClassesCount};
} // namespace

DEFINE_SCRIPTING_CLASS_TABLE(VorunConnectScriptingClasses, kVorunConnectDescriptor)

const ScriptingClassTableDescriptor& GetVorunConnectScriptingClassesDescriptor() { return kVorunConnectDescriptor; }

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
