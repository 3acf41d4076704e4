// The native side of the managed VorunEngine.LightmapSettings: the current scene's light probes
// (null without lightmap settings or probes). Main thread.
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
ScriptingObjectPtr GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettings();
    Object* probes = settings != nullptr ? settings->GetLightProbes() : nullptr;
    return probes != nullptr ? ScriptingWrapperForObject(probes) : nullptr;
}

const InternalCallDefinition kLightmapSettingsCalls[] = {
    {"VorunEngine.LightmapSettings::get_lightProbes", reinterpret_cast<const void*>(&GetLightProbes)},
};
const InternalCallTable g_LightmapSettingsCalls(0, kLightmapSettingsCalls, std::size(kLightmapSettingsCalls));
} // namespace
