/*
 * Adds an empty class table and one callback to each of three lists in the shared module registry;
 * the initialise and clean-up callbacks have empty bodies, so registering is all that happens
 * here.
 */
#include "Modules/CloudWebServices/CloudWebServicesModule.h"

namespace
{
void InitializeCloudWebServicesModule() {}
void CleanupCloudWebServicesModule() {}
} // namespace

const ModuleClassPairTable& GetCloudWebServicesModuleClassPairTable()
{
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    return s_Table;
}

void RegisterCloudWebServicesModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetCloudWebServicesModuleClassPairTable());
    registry.initialize.Register(&InitializeCloudWebServicesModule);
    registry.reserved.Register(&EmptyModuleCallback);
    registry.cleanup.Register(&CleanupCloudWebServicesModule);
}
