#pragma once
// The video module's registration: an empty class list and initialise and clean-up hooks that do
// nothing, its component classes being no part of this player. The module's unit also has the
// shared container pools made at runtime start-up and destroyed at its clean-up. Main thread.
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

void RegisterVideoModule();
const ModuleClassPairTable& GetVideoModuleClasses();
