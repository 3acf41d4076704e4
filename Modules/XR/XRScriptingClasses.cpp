#include "Modules/XR/XRScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableInvoker.h"

namespace
{
const ScriptingClassTableEntry kXREntries[] = {
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_ENTRY
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_ENTRY
#include "Modules/XR/XRScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};
static_assert(sizeof(kXREntries) / sizeof(kXREntries[0]) == kXRScriptingClassesCount);

const ScriptingClassTableDescriptor kXRDescriptor = {"VorunEngine.XRModule.dll", kXREntries, kXRScriptingClassesCount};
} // namespace

DEFINE_SCRIPTING_CLASS_TABLE(XRScriptingClasses, kXRDescriptor)

const ScriptingClassTableDescriptor& GetXRScriptingClassesDescriptor() { return kXRDescriptor; }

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
