#pragma once
// The connect module's registration: its module record, the start-up callback that makes the
// session service and then the analytics client, and the shutdown callback that destroys them in
// the reverse order; and its internal call "VorunEngine.RemoteConfigSettings::Internal_Destroy".
// Main thread, at start-up.
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

void RegisterVorunConnectModule();
const ModuleClassPairTable& GetVorunConnectModuleClassPairTable();
