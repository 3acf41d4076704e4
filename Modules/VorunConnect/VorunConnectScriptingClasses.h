#pragma once
// The connect module's class table: one slot per managed class or static method of
// "VorunEngine.VorunConnectModule.dll" that the module's native code uses, in the order of
// VorunConnectScriptingClassEntries.def. Read it through GetVorunConnectScriptingClasses(); a null slot is a missing
// class or method.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

// VorunConnectScriptingClasses; GetVorunConnectScriptingClasses (builds on first access),
// InitVorunConnectScriptingClasses (the builder, also run by the script manager), CleanupVorunConnectScriptingClasses
// (frees the record), GetVorunConnectScriptingClassesDescriptor.
#define SCRIPTING_CLASS_TABLE_RECORD VorunConnectScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/VorunConnect/VorunConnectScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_COUNT 7
#include "Runtime/Scripting/ScriptingClassTableRecord.inl"

// Each invoker calls one static method slot; with an exception slot the exception is stored
// there and not logged, without one it is logged. A null method slot makes no managed call:
// "Failed to call function because it was null" and a null result. While the player has not
// loaded the assembly they call nothing, log nothing and answer null.
ScriptingObjectPtr InvokeAnalyticsSessionInfoCallSessionStateChanged(int32_t sessionState, int64_t sessionId,
                                                                     int64_t sessionElapsedTime, bool sessionChanged,
                                                                     ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeRemoteSettingsBeforeFetchFromServer(ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeRemoteSettingsUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged,
                                                       int32_t serverResponse, ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeRemoteSettingsUpdated(bool wasLastUpdatedFromServer, ScriptingObjectPtr* exception = nullptr);
