#pragma once
// The XR module's class table: one slot per managed class or static method of
// "VorunEngine.XRModule.dll" that the module's native code uses, in the order of XRScriptingClassEntries.def.
// Read it through GetXRScriptingClasses(); a null slot is a missing class or method.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

// XRScriptingClasses; GetXRScriptingClasses (builds on first access), InitXRScriptingClasses (the builder, also run
// by the script manager), CleanupXRScriptingClasses (frees the record), GetXRScriptingClassesDescriptor.
#define SCRIPTING_CLASS_TABLE_RECORD XRScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/XR/XRScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_COUNT 39
#include "Runtime/Scripting/ScriptingClassTableRecord.inl"

// Each invoker calls one static method slot; with an exception slot the exception is stored
// there and not logged, without one it is logged. A null method slot makes no managed call:
// "Failed to call function because it was null" and a null result.
ScriptingObjectPtr InvokeSubsystemDescriptorsClearManagedDescriptors(ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeSubsystemInstancesClearManagedInstances(ScriptingObjectPtr* exception = nullptr);
