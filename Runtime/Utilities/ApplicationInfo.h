#pragma once
// The running application as the analytics client describes it: bundle identifier, version,
// installer name and install mode. This host has no bundle information or provisioning
// profile, so the texts are empty and the install mode is 0. Any thread.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

EngineString GetBundleIdentifier();
EngineString GetApplicationVersion();
EngineString GetInstallerName();
int32_t GetInstallMode();
