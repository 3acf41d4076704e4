/*
 * Keeps one process-wide copy of the host settings, replaced and copied out under a mutex so that
 * a caller's copy is unaffected by later changes, and answers debug level queries from the level
 * last set.
 */
#include "Platform/FMOD/FMODHost.h"

#include "Platform/FMOD/FMODSystem.h"

#include <mutex>
#include <vector>

namespace FMOD
{
namespace
{
std::mutex g_HostMutex;
HostSettings& Settings()
{
    // Built on the first call, so it exists even when another file's static initialiser sets the
    // settings.
    static HostSettings s_Settings;
    return s_Settings;
}
FMOD_DEBUGLEVEL g_DebugLevel = 0x09000000;
} // namespace

HostDriver HostSettings::DefaultDriver()
{
    HostDriver driver;
    driver.name = "Default output";
    driver.guid.data1 = 1;
    return driver;
}

void SetHostSettings(const HostSettings& settings)
{
    std::lock_guard<std::mutex> lock(g_HostMutex);
    Settings() = settings;
    g_DebugLevel = settings.debugLevel;
}

HostSettings GetHostSettings()
{
    std::lock_guard<std::mutex> lock(g_HostMutex);
    return Settings();
}

FMOD_RESULT Debug_SetLevel(FMOD_DEBUGLEVEL level)
{
    // This kit writes no debug output: only the level it has is accepted.
    return level == g_DebugLevel ? FMOD_OK : FMOD_ERR_UNSUPPORTED;
}

FMOD_RESULT Debug_GetLevel(FMOD_DEBUGLEVEL* level)
{
    if (!level)
        return FMOD_ERR_INVALID_PARAM;
    *level = g_DebugLevel;
    return FMOD_OK;
}
} // namespace FMOD
