#pragma once
// The image-conversion module's registration: an empty class table and initialise and clean-up
// callbacks that do nothing (the module has no interface and fills no player-loop system). Its
// one internal call is registered with the others, from its binding unit. Main thread, at
// start-up.
#include "Runtime/Misc/ModuleRegistry.h"

void RegisterImageConversionModule();
const ModuleClassPairTable& GetImageConversionModuleClassPairTable();
