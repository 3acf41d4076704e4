/*
 * Tears the manager's lists down in a fixed order, which the destructor repeats on whatever is
 * left.
 */
#include "Modules/XR/XRSubsystemManager.h"

#include "Modules/XR/XRScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"

XRSubsystemManager::~XRSubsystemManager() { Clear(GetMonoManagerPtr() != nullptr); }

void XRSubsystemManager::Clear(bool managedRuntimeRunning)
{
    if (managedRuntimeRunning)
        InvokeSubsystemInstancesClearManagedInstances();
    // With two instances, both Stop calls return before either destructor runs.
    for (const auto& instance : instances)
        instance->Stop();
    instances.clear();
    descriptors.clear();
    providers.clear();
    providerDescriptors.clear();
    plugins.clear();
    if (managedRuntimeRunning)
        InvokeSubsystemDescriptorsClearManagedDescriptors();
}
