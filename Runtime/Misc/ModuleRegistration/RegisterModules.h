#pragma once
// Links the engine's modules into the registry. Main thread, at start-up.
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

// Calls the 19 module registration functions in their fixed order, then the start-up
// initialisations that have not run yet; later calls do nothing. Engine start-up invokes the
// registry's initialise list after it, engine clean-up its clean-up list.
void RegisterModulesOnce(ModuleRegistry& registry);
