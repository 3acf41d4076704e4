#pragma once
// The running application as the analytics client describes it: bundle identifier, version,
// installer name and install mode (1 store, 2 development, 3 ad hoc, 4 enterprise). The values
// come from the shell's readers of the bundle's information dictionary and its embedded
// provisioning profile, installed at launch; each text is read again while it is empty, the
// install mode once per process. Without readers the texts are empty and the install mode 0.
// The texts on the main thread; the install mode from any thread.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

struct ApplicationInfoSource
{
    EngineString (*bundleIdentifier)();
    EngineString (*applicationVersion)();
    int32_t (*readInstallMode)();
};
// Null removes the readers. Installed once, before the first read.
void SetApplicationInfoSource(const ApplicationInfoSource* source);

EngineString GetBundleIdentifier();
EngineString GetApplicationVersion();
// "Apple Store" for a store build, else empty.
EngineString GetInstallerName();
int32_t GetInstallMode();
