/*
 * Ties the bundle interface to the module registry's life cycle. Registering only queues the two
 * callbacks; the interface slot is filled when the initialize callbacks run and emptied by the
 * cleanup callbacks.
 */
#include "Runtime/Misc/AssetBundle/AssetBundleModule.h"

#include "Runtime/Misc/AssetBundle/AssetBundleInterfaceImpl.h"
#include "Runtime/Utilities/InterfaceSlots.h"

namespace
{
void InstallAssetBundleInterface() { SetIAssetBundle(&GetAssetBundleInterfaceImpl()); }
void ClearAssetBundleInterface() { SetIAssetBundle(nullptr); }
} // namespace

const ModuleClassPairTable& GetAssetBundleModuleClassPairTable()
{
    // Static because the registry keeps this table's address.
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    return s_Table;
}

void RegisterAssetBundleModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&GetAssetBundleModuleClassPairTable());
    registry.initialize.Register(&InstallAssetBundleInterface);
    registry.cleanup.Register(&ClearAssetBundleInterface);
}
