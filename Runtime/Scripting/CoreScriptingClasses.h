#pragma once
// The core module's class table: one slot per managed class or static method of
// "VorunEngine.CoreModule.dll" that native code uses, in the order of CoreScriptingClassEntries.def.
// Read it through GetCoreScriptingClasses(); a null slot is a missing class or method.
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingTypes.h"

inline constexpr uint32_t kCoreScriptingClassCount = 313;

// CoreScriptingClasses; GetCoreScriptingClasses (builds on first access), InitCoreScriptingClasses
// (the builder, also run by the script manager), CleanupCoreScriptingClasses (frees the record),
// GetCoreScriptingClassesDescriptor.
#define SCRIPTING_CLASS_TABLE_RECORD CoreScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Runtime/Scripting/CoreScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_COUNT kCoreScriptingClassCount
#include "Runtime/Scripting/ScriptingClassTableRecord.inl"
// The table once something has built it (the script manager's load sequence), else null without
// building: per-frame callers that run before scripting is loaded skip their managed calls.
inline const CoreScriptingClasses* GetCoreScriptingClassesIfBuilt()
{
    return static_cast<const CoreScriptingClasses*>(g_CoreScriptingClassesRecord.load(std::memory_order_acquire));
}

// The core module's invokers. Each calls one static method slot; with an exception slot the
// exception is stored there and not logged, without one it is logged. A null method slot makes
// no managed call: "Failed to call function because it was null" and the empty result.
bool InvokeApplicationWantsToQuit(ScriptingObjectPtr* exception = nullptr);
void InvokeApplicationInternalQuit(ScriptingObjectPtr* exception = nullptr);
// The managed method writes the answer into *isSupported.
void InvokeIsLightmapBakeTypeSupportedByRef(int32_t bakeType, bool* isSupported,
                                            ScriptingObjectPtr* exception = nullptr);
