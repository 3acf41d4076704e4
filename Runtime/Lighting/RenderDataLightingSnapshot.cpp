/*
 * Fills the lighting part of a render data, with defaults wherever a settings object is missing.
 * Values from the render settings are copied, while the lightmap data is shared through a counted
 * reference that each fill drops and takes anew.
 */
#include "Runtime/Lighting/RenderDataLightingSnapshot.h"

#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"

void FillRenderDataLightingSnapshot(RenderNodeData& data)
{
    LightingEnvironment& environment = data.lightingEnvironment;
    // Clears what an earlier fill wrote, which would otherwise survive when there are no render
    // settings.
    environment = LightingEnvironment();
    if (const RenderSettings* settings = GetRenderSettings())
    {
        environment.ambientProbe = settings->GetRenderingAmbientProbe();
        environment.indirectSpecularColor = settings->GetIndirectSpecularColor();
        environment.subtractiveShadowColor = settings->GetSubtractiveShadowColor();
        environment.fog = settings->GetAppliedFogState();
    }
    // Comes before the early return, so that a fill without lightmap settings holds no old
    // reference.
    ReleaseRenderDataLightingSnapshot(data);
    data.realtimeGIEnabled = false;
    const LightmapSettings* lightmaps = GetLightmapSettings();
    if (lightmaps == nullptr)
        return;
    data.sharedLightmapData = lightmaps->AcquireSharedData();
    const SharedLightmapSettingsData& shared = *data.sharedLightmapData;
    environment.directionalLightmaps = shared.m_LightmapsMode == 1;
    environment.useShadowmask = lightmaps->GetUseShadowmask() && shared.hasShadowMasks != 0;
    data.realtimeGIEnabled = IsRealtimeGIEnabled(shared.m_GISettings);
}

void ReleaseRenderDataLightingSnapshot(RenderNodeData& data)
{
    if (data.sharedLightmapData != nullptr)
        data.sharedLightmapData->Release();
    // With the pointer null, a second release does nothing.
    data.sharedLightmapData = nullptr;
}
