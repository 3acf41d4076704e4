#pragma once
// The asset-bundle module's registration with the module registry.
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

// The module's class requirements: none.
const ModuleClassPairTable& GetAssetBundleModuleClassPairTable();
// Adds the table and the callbacks that install and clear the module's interface. Main thread,
// at start-up.
void RegisterAssetBundleModule();
