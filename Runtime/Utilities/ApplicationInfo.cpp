#include "Runtime/Utilities/ApplicationInfo.h"

EngineString GetBundleIdentifier() { return EngineString(); }

EngineString GetApplicationVersion() { return EngineString(); }

EngineString GetInstallerName() { return EngineString(); }

int32_t GetInstallMode() { return 0; }
