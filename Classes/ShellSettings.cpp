#include "Classes/ShellSettings.h"

#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings.h"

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
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && (static_cast<uint32_t>(settings->deferSystemGesturesMode) & edgeBit) != 0;
}

bool VorunHideHomeIndicator()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->hideHomeButton;
}

int32_t VorunTargetFrameRate()
{
    const int32_t rate = GetTargetFrameRate();
    return rate > 0 ? rate : kDefaultFrameRate;
}
