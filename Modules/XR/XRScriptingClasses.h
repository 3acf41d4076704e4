#pragma once
// The XR module's class table: one slot per managed class or static method of
// "VorunEngine.XRModule.dll" that the module's native code uses, in the order of XRScriptingClassEntries.def.
// Read it through GetXRScriptingClasses(); a null slot is a missing class or method.
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

struct XRScriptingClasses
{
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_FIELD
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_FIELD
#include "Modules/XR/XRScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};

inline constexpr uint32_t kXRScriptingClassesCount = 39;
static_assert(sizeof(XRScriptingClasses) == kXRScriptingClassesCount * sizeof(void*));

// GetXRScriptingClasses (builds on first access), InitXRScriptingClasses (the builder, also run by the
// script manager), CleanupXRScriptingClasses (frees the record).
DECLARE_SCRIPTING_CLASS_TABLE(XRScriptingClasses)

// The entries behind the slots, in slot order.
const ScriptingClassTableDescriptor& GetXRScriptingClassesDescriptor();

// Each invoker calls one static method slot; with an exception slot the exception is stored
// there and not logged, without one it is logged. A null method slot makes no managed call:
// "Failed to call function because it was null" and a null result.
ScriptingObjectPtr InvokeSubsystemDescriptorsClearManagedDescriptors(ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeSubsystemInstancesClearManagedInstances(ScriptingObjectPtr* exception = nullptr);
