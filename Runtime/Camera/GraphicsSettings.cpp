#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

// The class's start-up makes the render manager and its clean-up destroys it.
IMPLEMENT_OBJECT_CLASS_FULL(GraphicsSettings, GlobalGameManager, "GraphicsSettings", "", "Core",
                            GraphicsSettings::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&CreateRenderManager, nullptr, &DestroyRenderManager}))

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int32_t type)
{
    switch (type)
    {
    case kBuiltinShaderDeferredReflections: return m_DeferredReflections;
    case kBuiltinShaderLegacyDeferred: return m_LegacyDeferred;
    case kBuiltinShaderScreenSpaceShadows: return m_ScreenSpaceShadows;
    case kBuiltinShaderDepthNormals: return m_DepthNormals;
    case kBuiltinShaderMotionVectors: return m_MotionVectors;
    case kBuiltinShaderLightHalo: return m_LightHalo;
    case kBuiltinShaderLensFlare: return m_LensFlare;
    default: return m_Deferred;
    }
}

const TierGraphicsSettings& GraphicsSettings::GetCurrentTierSettings() const
{
    return m_TierSettings[std::clamp(GetGraphicsCaps().graphicsTier, 0, kTierCount - 1)];
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetManagerFromContext(kGraphicsSettings));
}
