#include "Runtime/Misc/ModuleRegistration/LeftOutModules.h"

#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

namespace
{
void DoNothing() {}

// Each module's table is its own record, so the registry's list tells the modules apart.
template <int Module> void RegisterEmptyModule()
{
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&s_Table);
    registry.initialize.Register(&DoNothing);
    registry.cleanup.Register(&DoNothing);
}

enum LeftOutModule
{
    kUI,
};
} // namespace

void RegisterUIModule() { RegisterEmptyModule<kUI>(); }
