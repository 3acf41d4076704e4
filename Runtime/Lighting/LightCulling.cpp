#include "Runtime/Lighting/LightCulling.h"

#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightRegistry.h"

namespace
{
constexpr int32_t kRenderModeNotImportant = 2;
} // namespace

bool IsLightActiveForCamera(const SharedLightData& light, uint32_t cameraCullingMask)
{
    if (light.m_BakingOutput.lightmapBakeMode.lightmapBakeType == kLightmapBakeBaked)
        return false;
    if ((light.m_CullingMask & cameraCullingMask) == 0 || light.m_Intensity < 0.001f)
        return false;
    if (light.m_Type == kLightPoint)
        return light.m_Range >= 1e-8f;
    if (light.m_Type == kLightSpot)
        return light.m_Range >= 0.001f && light.m_SpotAngle >= 0.001f;
    return true;
}

float GetMainLightImportance(const SharedLightData& light)
{
    const ColorRGBAf& c = light.m_Color;
    const float importance = light.m_Intensity * (0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
    return light.m_Shadows.m_Type != 0 ? importance * 16.0f : importance;
}

Light* FindBrightestDirectionalLight(bool onlyActive)
{
    LightRegistry* registry = GetLightRegistry();
    if (registry == nullptr)
        return nullptr;
    Light* best = nullptr;
    float bestImportance = 0.0f;
    registry->ForEachLight(
        [&](Light& light)
        {
            if (light.GetLightData().m_Type != kLightDirectional)
                return;
            if (onlyActive)
            {
                light.EnsureTransformUpToDate();
                if (!IsLightActiveForCamera(light.GetLightData(), 0xffffffffu))
                    return;
            }
            const SharedLightData& data = light.GetLightData();
            if (data.m_RenderMode == kRenderModeNotImportant)
                return;
            const float importance = GetMainLightImportance(data);
            if (best == nullptr || importance > bestImportance)
            {
                best = &light;
                bestImportance = importance;
            }
        });
    return best;
}
