/*
 * Answers yes/no capability queries straight from the device caps and the scene managers, holding
 * no state, so a recreated device or changed settings show up on the next call.
 */
#include "Runtime/Lighting/ProbeVolumes/ProbeVolumeSupport.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
constexpr int32_t kProbeVolumeDeviceTypes[] = {2, 13, 14, 16, 17, 18, 21, 23};
constexpr uint32_t kPreferredFormat = 87;
constexpr uint32_t kFallbackFormat = 52;
} // namespace

bool CanSampleProbeVolumeFormat87() { return GetGraphicsCaps().IsFormatSupportedForSampling(kPreferredFormat, 0); }

bool IsProbeVolumeSupported()
{
    // The renderer type can be read only from an existing device, so this check comes first and
    // its absence means no support.
    if (!IsGfxDevice())
        return false;
    const int32_t type = int32_t(GetGfxDevice().GetRenderer());
    if (std::find(std::begin(kProbeVolumeDeviceTypes), std::end(kProbeVolumeDeviceTypes), type) ==
        std::end(kProbeVolumeDeviceTypes))
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.has3DTextures &&
           (CanSampleProbeVolumeFormat87() || caps.IsFormatSupportedForSampling(kFallbackFormat, 0));
}

bool IsRealtimeProbeVolumeActive()
{
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const LODGroupManager* lods = GetLODGroupManager();
    // The null tests come before each use; a registry holding exactly one record gives false, as 1
    // > 1 fails.
    return lightmaps != nullptr && IsRealtimeGIEnabled(lightmaps->GetGISettings()) && lods != nullptr &&
           lods->GetRecordCount() > 1;
}
