// The native side of the managed VorunEngine.RenderSettings' two setters: the ambient mode (which
// recomputes only the rendering ambient probe) and the captured ambient probe. Both act on the
// active scene's render settings and do nothing while no scene's settings are loaded. Main thread.
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
void SetAmbientMode(int32_t mode)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetAmbientMode(mode);
}

void SetAmbientProbe(const SphericalHarmonicsL2* probe)
{
    RenderSettings* settings = GetRenderSettings();
    if (settings != nullptr && probe != nullptr)
        settings->SetAmbientProbe(*probe);
}

const InternalCallDefinition kRenderSettingsCalls[] = {
    {"VorunEngine.RenderSettings::set_ambientMode", reinterpret_cast<const void*>(&SetAmbientMode)},
    {"VorunEngine.RenderSettings::set_ambientProbe_Injected", reinterpret_cast<const void*>(&SetAmbientProbe)},
};
const InternalCallTable g_RenderSettingsCalls(0, kRenderSettingsCalls, std::size(kRenderSettingsCalls));
} // namespace
