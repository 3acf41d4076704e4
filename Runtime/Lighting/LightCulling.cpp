/*
 * Connects lighting to camera culling and rates single lights for it. At initialisation a static
 * registration installs callbacks that schedule light and reflection probe culling, fill and
 * release render data, and copy light probes into render data; cleanup replaces them with empty
 * stages. The remaining functions are stateless tests and scores on a light's shared data. The
 * search for the brightest directional light combines them: it walks the registry, filters by
 * type, activity and render mode, and keeps the highest importance.
 */
#include "Runtime/Lighting/LightCulling.h"

#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightRegistry.h"
#include "Runtime/Lighting/LightShaderData.h"
#include "Runtime/Lighting/PerNodeLightCulling.h"
#include "Runtime/Lighting/PerNodeReflectionProbeCulling.h"
#include "Runtime/Lighting/ReflectionProbeCulling.h"
#include "Runtime/Lighting/RenderDataLightProbes.h"
#include "Runtime/Lighting/RenderDataLightingSnapshot.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
constexpr int32_t kCullingRenderModeNotImportant = 2;

// Camera culling sits below the lights: the light stage and the copy of the light probes into
// render data are installed here, in the unit every player links.
RegisterRuntimeInitializeAndCleanup g_CameraLightCullingStage(
    [](void*)
    {
        const auto schedule = [](CullResults& results)
        {
            ScheduleLightCulling(results);
            ScheduleReflectionProbeCulling(results);
        };
        void (*release)(CullResults&) = ReleaseVisibleLights;
        const auto fillRenderData = [](CullResults& results, RenderNodeData& data)
        {
            FillRenderNodeLighting(results, data);
            FillRenderNodeReflectionProbes(results, data);
            FillRenderDataLightingSnapshot(data);
        };
        const auto releaseRenderData = [](RenderNodeData& data)
        {
            ReleaseRenderNodeReflectionProbes(data);
            ReleaseRenderNodeLighting(data);
            ReleaseRenderDataLightingSnapshot(data);
        };
        SetCullingLightStage({schedule, release, fillRenderData, releaseRenderData});
        SetRenderDataSnapshotStage(kSnapshotLightProbes, {FillRenderDataLightProbes, ReleaseRenderDataLightProbes});
    },
    [](void*)
    {
        SetCullingLightStage({});
        SetRenderDataSnapshotStage(kSnapshotLightProbes, {});
    });
} // namespace

float GetLightRenderModeBias(int32_t renderMode)
{
    static constexpr float kBias[3] = {0.0f, 1000.0f, -1000.0f};
    // The range test guards the table index, so a mode such as -1 or 3 gets the neutral bias of 0.
    return renderMode >= 0 && renderMode < 3 ? kBias[renderMode] : 0.0f;
}

int32_t GetLightBakeCategory(const SharedLightData& light)
{
    // An area light, or a light whose bake type is set and whose bake has run, reads as baked
    // here; a bake type without a bake reads as real time.
    const LightmapBakeMode mode = light.GetLightmapBakeMode();
    if (mode.lightmapBakeType == kLightmapBakeBaked)
        return 2;
    if (mode.lightmapBakeType == kLightmapBakeMixed && mode.mixedLightingMode == 1)
        return 1;
    return 0;
}

bool IsLightActiveForCamera(const SharedLightData& light, uint32_t cameraCullingMask)
{
    // Only category 2 is dropped. Category 1 lights still pass, because they cast run-time
    // shadows.
    if (GetLightBakeCategory(light) == 2)
        return false;
    if ((light.m_CullingMask & cameraCullingMask) == 0 || light.m_Intensity < 0.001f)
        return false;
    return IsLightVolumeValid(light);
}

float GetMainLightImportance(const SharedLightData& light)
{
    const ColorRGBAf& c = light.m_Color;
    // Pure blue at intensity 2 scores 0.22 and white at intensity 1 scores 1. White at 0.1 with
    // shadows scores 1.6 and beats both.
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
                // Refreshed before the activity test and the score read the light's data.
                light.EnsureTransformUpToDate();
                if (!IsLightActiveForCamera(light.GetLightData(), 0xffffffffu))
                    return;
            }
            const SharedLightData& data = light.GetLightData();
            if (data.m_RenderMode == kCullingRenderModeNotImportant)
                return;
            const float importance = GetMainLightImportance(data);
            // The null test lets the first candidate win even with an importance of 0; after that
            // the strict comparison keeps the earlier light on ties.
            if (best == nullptr || importance > bestImportance)
            {
                best = &light;
                bestImportance = importance;
            }
        });
    return best;
}
