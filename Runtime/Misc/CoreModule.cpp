#include "Runtime/Misc/CoreModule.h"

namespace
{
void DoNothing() {}
} // namespace

const ModuleClassPairTable& GetCoreModuleClassPairTable()
{
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    return s_Table;
}

void RegisterCoreModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetCoreModuleClassPairTable());
    // The core module has no initialise step: its three hooks are empty and all go to the
    // clean-up list.
    for (int hook = 0; hook < 3; ++hook)
        registry.cleanup.Register(&DoNothing);
}
