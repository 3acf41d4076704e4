/*
 * Adds the module's class table and its two callbacks to the shared module registry.
 */
#include "Modules/ImageConversion/ImageConversionModule.h"

namespace
{
void InitializeImageConversionModule() {}
void CleanupImageConversionModule() {}
} // namespace

const ModuleClassPairTable& GetImageConversionModuleClassPairTable()
{
    // Static storage, because the registry is given the table's address, which must stay valid
    // after this function returns.
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    return s_Table;
}

void RegisterImageConversionModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetImageConversionModuleClassPairTable());
    registry.initialize.Register(&InitializeImageConversionModule);
    registry.cleanup.Register(&CleanupImageConversionModule);
}
