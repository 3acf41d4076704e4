#include "Runtime/Utilities/ApplicationInfo.h"

#include <mutex>

namespace
{
constexpr int32_t kInstallModeStore = 1;

const ApplicationInfoSource* g_Source = nullptr;
EngineString g_BundleIdentifier;
EngineString g_ApplicationVersion;
int32_t g_InstallMode = 0;
std::once_flag g_InstallModeOnce;

EngineString Filled(EngineString& field, EngineString (*read)())
{
    if (field.empty() && g_Source != nullptr && read != nullptr)
        field = read();
    return field;
}
} // namespace

void SetApplicationInfoSource(const ApplicationInfoSource* source) { g_Source = source; }

EngineString GetBundleIdentifier()
{
    return Filled(g_BundleIdentifier, g_Source != nullptr ? g_Source->bundleIdentifier : nullptr);
}

EngineString GetApplicationVersion()
{
    return Filled(g_ApplicationVersion, g_Source != nullptr ? g_Source->applicationVersion : nullptr);
}

int32_t GetInstallMode()
{
    // Read once a source answers: an ask before the shell installs one (the analytics records
    // made at runtime start-up) does not fix the answer at 0.
    if (g_Source == nullptr)
        return g_InstallMode;
    std::call_once(g_InstallModeOnce,
                   []
                   {
                       if (g_InstallMode == 0 && g_Source != nullptr && g_Source->readInstallMode != nullptr)
                           g_InstallMode = g_Source->readInstallMode();
                   });
    return g_InstallMode;
}

EngineString GetInstallerName() { return EngineString(GetInstallMode() == kInstallModeStore ? "Apple Store" : ""); }
