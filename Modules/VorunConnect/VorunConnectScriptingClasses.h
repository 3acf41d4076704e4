#pragma once
// The connect module's class table: one slot per managed class or static method of
// "VorunEngine.VorunConnectModule.dll" that the module's native code uses, in the order of
// VorunConnectScriptingClassEntries.def. Read it through GetVorunConnectScriptingClasses(); a null slot is a missing
// class or method.
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

struct VorunConnectScriptingClasses
{
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_FIELD
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_FIELD
#include "Modules/VorunConnect/VorunConnectScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};

inline constexpr uint32_t kVorunConnectScriptingClassesCount = 7;
static_assert(sizeof(VorunConnectScriptingClasses) == kVorunConnectScriptingClassesCount * sizeof(void*));

// GetVorunConnectScriptingClasses (builds on first access), InitVorunConnectScriptingClasses (the builder, also run by
// the script manager), CleanupVorunConnectScriptingClasses (frees the record).
DECLARE_SCRIPTING_CLASS_TABLE(VorunConnectScriptingClasses)

// The entries behind the slots, in slot order.
const ScriptingClassTableDescriptor& GetVorunConnectScriptingClassesDescriptor();

// Each invoker calls one static method slot; with an exception slot the exception is stored
// there and not logged, without one it is logged. A null method slot makes no managed call:
// "Failed to call function because it was null" and a null result.
ScriptingObjectPtr InvokeAnalyticsSessionInfoCallSessionStateChanged(int32_t sessionState, int64_t sessionId,
                                                                     int64_t sessionElapsedTime, bool sessionChanged,
                                                                     ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeRemoteSettingsBeforeFetchFromServer(ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeRemoteSettingsUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged,
                                                       int32_t serverResponse, ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeRemoteSettingsUpdated(bool wasLastUpdatedFromServer, ScriptingObjectPtr* exception = nullptr);
