/*
 * Fills the TLS module's places in the module registry; the class table is passed by address, so
 * it has static storage.
 */
#include "Modules/TLS/TLSModule.h"

#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

namespace
{
constexpr ModuleClassPairTable g_TLSModuleClassPairTable{nullptr, 0};
} // namespace

void TLSModuleRegister()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&g_TLSModuleClassPairTable);
    registry.initialize.Register(&EmptyModuleCallback);
    registry.reserved.Register(&EmptyModuleCallback);
    registry.cleanup.Register(&EmptyModuleCallback);
}
