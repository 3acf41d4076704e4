// The native side of the managed VorunEngine.QualitySettings: the current quality level's values.
// Main thread.
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
// 0 (no vertical sync) before the global game managers are loaded.
int32_t GetVSyncCount()
{
    const QualitySettings* settings = GetQualitySettingsIfExists();
    return settings != nullptr ? settings->GetCurrent().vSyncCount : 0;
}

const InternalCallDefinition kQualitySettingsCalls[] = {
    {"VorunEngine.QualitySettings::get_vSyncCount", reinterpret_cast<const void*>(&GetVSyncCount)},
};
const InternalCallTable g_QualitySettingsCalls(0, kQualitySettingsCalls, std::size(kQualitySettingsCalls));
} // namespace
