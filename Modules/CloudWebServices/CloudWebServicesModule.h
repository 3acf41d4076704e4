#pragma once
// The cloud web services module's registration: its module record and its do-nothing
// initialise and clean-up callbacks. Main thread, at start-up.
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

void RegisterCloudWebServicesModule();
const ModuleClassPairTable& GetCloudWebServicesModuleClassPairTable();
