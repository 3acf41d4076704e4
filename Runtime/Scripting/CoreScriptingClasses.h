#pragma once
// The core module's class table: one slot per managed class or static method of
// "VorunEngine.CoreModule.dll" that native code uses, in the order of CoreScriptingClassEntries.def.
// Read it through GetCoreScriptingClasses(); a null slot is a missing class or method.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingClassTable.h"

struct CoreScriptingClasses
{
#define SCRIPTING_CLASS_ENTRY(field, nameSpace, className, required) ScriptingClassPtr field;
#define SCRIPTING_METHOD_ENTRY(field, nameSpace, className, methodName, required) ScriptingMethodPtr field;
#include "Runtime/Scripting/CoreScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};

inline constexpr uint32_t kCoreScriptingClassCount = 313;
static_assert(sizeof(CoreScriptingClasses) == kCoreScriptingClassCount * sizeof(void*));

// GetCoreScriptingClasses (builds on first access), InitCoreScriptingClasses (the builder, also
// run by the script manager), CleanupCoreScriptingClasses (frees the record).
DECLARE_SCRIPTING_CLASS_TABLE(CoreScriptingClasses)
// The table once something has built it (the script manager's load sequence), else null without
// building: per-frame callers that run before scripting is loaded skip their managed calls.
inline const CoreScriptingClasses* GetCoreScriptingClassesIfBuilt()
{
    return static_cast<const CoreScriptingClasses*>(g_CoreScriptingClassesRecord.load(std::memory_order_acquire));
}

// The entries behind the slots, in slot order.
const ScriptingClassTableDescriptor& GetCoreScriptingClassesDescriptor();

// The core module's invokers. Each calls one static method slot; with an exception slot the
// exception is stored there and not logged, without one it is logged. A null method slot makes
// no managed call: "Failed to call function because it was null" and the empty result.
bool InvokeApplicationWantsToQuit(ScriptingObjectPtr* exception = nullptr);
void InvokeApplicationInternalQuit(ScriptingObjectPtr* exception = nullptr);
void InvokeApplicationCallLowMemory(ScriptingObjectPtr* exception = nullptr);
// The managed method writes the answer into *isSupported.
void InvokeIsLightmapBakeTypeSupportedByRef(int32_t bakeType, bool* isSupported,
                                            ScriptingObjectPtr* exception = nullptr);
