/*
 * Registers an empty class table and two callbacks with empty bodies, leaving the registry's
 * reserved list alone.
 */
#include "Runtime/Misc/ModuleStubs/GridModule.h"

namespace
{
void InitializeGridModule() {}
void CleanupGridModule() {}
} // namespace

const ModuleClassPairTable& GetGridModuleClassPairTable()
{
    // Static, because the registry stores the table's address, not a copy.
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    return s_Table;
}

void RegisterGridModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetGridModuleClassPairTable());
    registry.initialize.Register(&InitializeGridModule);
    registry.cleanup.Register(&CleanupGridModule);
}
