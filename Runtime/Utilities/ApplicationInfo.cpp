#include "Runtime/Utilities/ApplicationInfo.h"

#include <atomic>
#include <mutex>

namespace
{
constexpr int32_t kInstallModeStore = 1;

// Installed on the main thread; the install mode reads it from any thread.
std::atomic<const ApplicationInfoSource*> g_Source{nullptr};
EngineString g_BundleIdentifier;
EngineString g_ApplicationVersion;
std::atomic<int32_t> g_InstallMode{0};
std::once_flag g_InstallModeOnce;

EngineString Filled(EngineString& field, EngineString (*read)())
{
    if (field.empty() && read != nullptr)
        field = read();
    return field;
}
} // namespace

void SetApplicationInfoSource(const ApplicationInfoSource* source) { g_Source.store(source); }

EngineString GetBundleIdentifier()
{
    const ApplicationInfoSource* source = g_Source.load();
    return Filled(g_BundleIdentifier, source != nullptr ? source->bundleIdentifier : nullptr);
}

EngineString GetApplicationVersion()
{
    const ApplicationInfoSource* source = g_Source.load();
    return Filled(g_ApplicationVersion, source != nullptr ? source->applicationVersion : nullptr);
}

int32_t GetInstallMode()
{
    // Read once a source answers: an ask before the shell installs one (the analytics records
    // made at runtime start-up) does not fix the answer at 0.
    const ApplicationInfoSource* source = g_Source.load();
    if (source == nullptr)
        return g_InstallMode.load();
    std::call_once(g_InstallModeOnce,
                   [source]
                   {
                       if (g_InstallMode.load() == 0 && source->readInstallMode != nullptr)
                           g_InstallMode.store(source->readInstallMode());
                   });
    return g_InstallMode.load();
}

EngineString GetInstallerName() { return EngineString(GetInstallMode() == kInstallModeStore ? "Apple Store" : ""); }
