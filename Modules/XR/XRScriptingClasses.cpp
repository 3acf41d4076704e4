/*
 * Defines the XR class table from its entry list and offers two invokers that call static methods
 * through its slots.
 */
#include "Modules/XR/XRScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableInvoker.h"

// Input for the include below, so it must come first; record and entry list match the header's,
// which keeps the definition in step with the declared slots.
#define SCRIPTING_CLASS_TABLE_RECORD XRScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/XR/XRScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_ASSEMBLY "VorunEngine.XRModule.dll"
#include "Runtime/Scripting/ScriptingClassTableDefinition.inl"

ScriptingObjectPtr InvokeSubsystemDescriptorsClearManagedDescriptors(ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(
        GetXRScriptingClasses()->Internal_SubsystemDescriptors_Internal_ClearManagedDescriptors, exception);
}

ScriptingObjectPtr InvokeSubsystemInstancesClearManagedInstances(ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetXRScriptingClasses()->Internal_SubsystemInstances_Internal_ClearManagedInstances,
                                  exception);
}
