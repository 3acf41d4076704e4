#pragma once
// The core module's registration with the module registry.
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

// The core classes' requirements (a camera, a light, a renderer ... needs a transform; a flare
// layer and a GUI layer need a camera); a pair joins the table with the class it names.
const ModuleClassPairTable& GetCoreModuleClassPairTable();
// Adds the table and three empty hooks. Once, from RegisterModulesOnce.
void RegisterCoreModule();
