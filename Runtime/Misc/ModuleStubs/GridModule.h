#pragma once
// The grid module's registration. Its classes are left out of this player: it adds an empty
// class table and initialise and clean-up callbacks that do nothing. Main thread, at start-up.
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

const ModuleClassPairTable& GetGridModuleClassPairTable();
void RegisterGridModule();
