/*
 * Forwards volume queries to a replaceable function pointer; setting null removes the hook, and
 * queries then answer -1.
 */
#include "Runtime/Camera/RendererScene/LightProbeProxyVolumeLookup.h"

namespace
{
LightProbeProxyVolumeLookup g_Lookup = nullptr;
} // namespace

void SetLightProbeProxyVolumeLookup(LightProbeProxyVolumeLookup lookup) { g_Lookup = lookup; }

int32_t GetLightProbeProxyVolumeIndex(const GameObject* gameObject, const GameObject* overrideObject)
{
    return g_Lookup != nullptr ? g_Lookup(gameObject, overrideObject) : -1;
}
