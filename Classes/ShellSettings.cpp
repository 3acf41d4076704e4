/*
 * Answers the shell's questions from the engine's player settings, looked up afresh at every call,
 * so a change shows at once and nothing is cached here. The lookup may give null, and each
 * accessor then falls back to false or 0. For the gesture edges and the home indicator a script's
 * override is asked first, and the settings only when there is none.
 */
#include "Classes/ShellSettings.h"

#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"

#include <optional>

namespace
{
constexpr int32_t kDefaultFrameRate = 30;
}

bool VorunUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->useOSAutorotation;
}

int32_t VorunAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->accelerometerFrequency : 0;
}

int32_t VorunAppInBackgroundBehavior()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
}

bool VorunDeferSystemGesturesOnEdge(uint32_t edgeBit)
{
    int32_t edgeMask = 0;
    // The test is whether a value was set, not what it is: an override of 0 clears every edge even
    // when the settings defer some. With an override of 9 (1 | 8), edge bit 8 gives true and edge
    // bit 2 gives false.
    if (const std::optional<int32_t> scripts = GetDeferSystemGesturesModeOverride())
        edgeMask = *scripts;
    else if (const PlayerSettings* settings = GetPlayerSettingsPtr())
        edgeMask = settings->deferSystemGesturesMode;
    return (static_cast<uint32_t>(edgeMask) & edgeBit) != 0;
}

bool VorunHideHomeIndicator()
{
    // An override of false also returns here, and so shows the indicator although the settings
    // hide it.
    if (const std::optional<bool> scripts = GetHideHomeButtonOverride())
        return *scripts;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->hideHomeButton;
}

int32_t VorunTargetFrameRate()
{
    const int32_t rate = GetTargetFrameRate();
    return rate > 0 ? rate : kDefaultFrameRate;
}
