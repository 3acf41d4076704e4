// The deferred light passes' shadows: the shadow maps of the shadowed lights, prepared after the
// opaque objects are drawn and rendered just before their light, and the receiver values the
// light shader reads.
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/Camera/RenderLoops/ScreenSpaceShadows.h"
#include "Runtime/Camera/RenderLoops/ShadowMapRendering.h"
#include "Runtime/Culling/VisibleLights.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Lighting/ShadowKeywords.h"
#include "Runtime/Lighting/ShadowMapCache/ShadowMapCache.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <iterator>

namespace
{
void SetPointShadowValues(GfxDevice& device, const SharedLightData& light)
{
    const float farPlane = light.m_Range * 1.01f;
    const float nearPlane = std::max(light.m_Shadows.m_NearPlane, std::min(light.m_Range * 0.01f, 0.1f));
    SetBuiltinVectorByName(device, "_LightPositionRange",
                           Vector4f(light.m_LocalToWorld.GetPosition(), 1.0f / light.m_Range));
    SetBuiltinVectorByName(device, "_LightProjectionParams",
                           Vector4f(farPlane / (nearPlane - farPlane), farPlane * nearPlane / (nearPlane - farPlane),
                                    light.m_Shadows.m_Bias, 0.97f));
}

void SetShadowOffsets(GfxDevice& device, const RenderTexture& map)
{
    const float u = 0.5f / float(std::max(map.GetWidth(), 1));
    const float v = 0.5f / float(std::max(map.GetHeight(), 1));
    SetBuiltinVectorByName(device, "_ShadowOffsets0", Vector4f(-u, -v, 0.0f, 0.0f));
    SetBuiltinVectorByName(device, "_ShadowOffsets1", Vector4f(u, -v, 0.0f, 0.0f));
    SetBuiltinVectorByName(device, "_ShadowOffsets2", Vector4f(-u, v, 0.0f, 0.0f));
    SetBuiltinVectorByName(device, "_ShadowOffsets3", Vector4f(u, v, 0.0f, 0.0f));
}
} // namespace

int32_t ChooseDeferredShadowType(int32_t lightShadowType, int32_t qualityShadows)
{
    if (lightShadowType == 0 || qualityShadows == 0)
        return 0;
    return qualityShadows == 1 ? 1 : lightShadowType;
}

void ReleaseDeferredShadowedLights(dynamic_array<DeferredShadowedLight>& lights)
{
    for (DeferredShadowedLight& entry : lights)
    {
        if (entry.shadowJob != nullptr)
            entry.shadowJob->Release();
        entry.shadowJob = nullptr;
    }
    lights.clear();
}

RenderTexture* SetDeferredLightShadows(const DeferredLightDraw& draw, const DeferredShadowedLight& entry,
                                       ShaderPassContext& passContext)
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    const int32_t qualityShadows = quality != nullptr ? quality->GetCurrent().shadows : 0;
    if (qualityShadows == 0 || (entry.cachedShadow == nullptr && entry.shadowJob == nullptr))
    {
        ClearShadowKeywords(passContext);
        return nullptr;
    }
    GfxDevice& device = GetGfxDevice();
    SharedLightData& light = *entry.light->light;
    const BuildSettings* build = GetBuildSettingsPtr();
    const bool localShadows = build == nullptr || build->hasLocalLightShadows;
    const int32_t lightShadowType = light.m_Type == kLightDirectional || localShadows ? light.m_Shadows.m_Type : 0;
    const int32_t projection = quality->GetCurrent().shadowProjection;
    SetShadowKeywords(passContext, light.m_Type, ChooseDeferredShadowType(lightShadowType, qualityShadows), projection,
                      false, true);

    // The shadow map pass rebinds targets: what the light pass wrote so far must be kept.
    device.ResetActiveTargetsContentState();
    CachedShadowData result;
    float splitDistances[kShadowSplitSlotCount] = {};
    if (entry.cachedShadow != nullptr)
        result = *entry.cachedShadow;
    else
    {
        ShadowMapJobHeader& job = *entry.shadowJob;
        {
            DeviceMVPMatricesState cameraMatrices(device);
            result.shadowMap = RenderShadowMap(job, passContext, 0);
        }
        std::copy(std::begin(job.worldToShadow), std::end(job.worldToShadow), result.worldToShadow);
        std::copy(std::begin(job.splitDistances), std::end(job.splitDistances), splitDistances);
        result.cascadeCount = job.cascadeCount;
        for (int32_t i = 0; i < kMaxShadowSplits; ++i)
            result.cascadeValues[i] = job.splitSpheres[i];
    }
    if (result.shadowMap != nullptr)
    {
        SetBuiltinMatrixByName(device, "vorun_WorldToShadow0", result.worldToShadow[0]);
        if (light.m_Type == kLightDirectional)
        {
            SetCascadedShadowShaderParams(result.worldToShadow, result.cascadeCount, splitDistances,
                                          result.cascadeValues, passContext);
            // A map rendered now is turned into the screen-space mask the light shader reads.
            if (entry.cachedShadow == nullptr)
                result.shadowMap = CollectScreenSpaceShadows(*draw.camera, light, result.shadowMap,
                                                             light.m_Shadows.m_Type, projection, passContext, 0);
        }
        else if (light.m_Type == kLightPoint)
            SetPointShadowValues(device, light);
    }
    if (result.shadowMap == nullptr)
    {
        ClearShadowKeywords(passContext);
        return nullptr;
    }
    SetShadowOffsets(device, *result.shadowMap);
    draw.material->SetTexture(FastPropertyName("_ShadowMapTexture"), result.shadowMap->GetInstanceID());
    if (entry.cachedShadow != nullptr)
        return nullptr;
    // Kept for the forward loop of the leftovers when one of them receives shadows from it.
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    const bool cascaded = settings != nullptr && settings->GetCurrentTierSettings().useCascadedShadowMaps;
    const bool release = (light.m_Type == kLightDirectional && !cascaded) || !draw.leftoversReceiveShadows;
    if (!release && draw.shadowCache != nullptr)
    {
        draw.shadowCache->Insert(int32_t(light.m_OwnerInstanceID), result);
        return nullptr;
    }
    return result.shadowMap;
}
