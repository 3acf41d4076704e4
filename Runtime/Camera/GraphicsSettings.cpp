/*
 * Looks up, resets and applies the project-wide graphics settings, and turns built-in shader
 * entries into cached materials. Stored ids are resolved on each use and checked for their class
 * before the cast. A change of a lighting switch is stored first and then passed on through one
 * process-wide callback, which may be unset. A reset writes the fields directly and does not go
 * through that path.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/ShaderVariantCollection.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

// The class's start-up makes the render manager and its clean-up destroys it.
IMPLEMENT_OBJECT_CLASS_FULL(GraphicsSettings, GlobalGameManager, "GraphicsSettings", "", "Core",
                            GraphicsSettings::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&CreateRenderManager, nullptr, &DestroyRenderManager}))

void BuiltinShaderSettings::GetOrCreateMaterial(Material*& cached, int32_t minimumPassCount) const
{
    // An id that resolves to nothing or to an object of another class returns here without a
    // message; the cached material stays.
    Object* object = ResolvePPtr(m_Shader);
    if (object == nullptr || !object->Is(Shader::GetClassType()))
        return;
    Shader* shader = static_cast<Shader*>(object);
    const Qarn::RuntimeShader* runtime = shader->GetRuntimeShader();
    const int32_t active = shader->GetActiveSubShaderIndex();
    const bool hasSubShader =
        runtime != nullptr && active >= 0 && static_cast<size_t>(active) < runtime->m_SubShaders.size();
    // The order of the tests matters: the index is used only once it is known to be in range.
    // Asking for 2 passes from a subshader with 1 is reported, and so is a shader without an
    // active subshader.
    if (!hasSubShader || runtime->m_SubShaders[static_cast<size_t>(active)]->m_PassCount < minimumPassCount)
    {
        ErrorStringObject(
            FormatString("This custom render path shader needs to have at least %i passes.", minimumPassCount).c_str(),
            shader->GetInstanceID());
        return;
    }
    // A new material is made only for an empty cache, so repeated calls keep the same object and
    // at most swap its shader.
    if (cached == nullptr)
        cached = Material::CreateMaterial(shader, Material::kHideAndDontSave);
    else if (cached->GetShader() != shader)
        cached->SetShader(shader);
}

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

namespace
{
GraphicsSettings::LightColorRefresh g_LightColorRefresh = nullptr;
} // namespace

void GraphicsSettings::SetLightColorRefresh(LightColorRefresh refresh) { g_LightColorRefresh = refresh; }

void GraphicsSettings::WarmUpPreloadedShaders()
{
    for (const InstanceID id : m_PreloadedShaders)
    {
        // Ids that do not resolve, or name another kind of object, are skipped and the loop goes
        // on.
        Object* object = ResolvePPtr(id);
        if (object != nullptr && object->Is(ShaderVariantCollection::GetClassType()))
            static_cast<ShaderVariantCollection*>(object)->WarmUp();
    }
}

void GraphicsSettings::RefreshLightColors(bool linearIntensity)
{
    if (g_LightColorRefresh != nullptr)
        g_LightColorRefresh(linearIntensity);
}

void GraphicsSettings::ApplyStoredLightsUseLinearIntensity(bool value)
{
    if (value == m_LightsUseLinearIntensity)
        return;
    // Stored before the refresh, so a callback that reads these settings sees the new value.
    m_LightsUseLinearIntensity = value;
    RefreshLightColors(value);
}

void GraphicsSettings::ApplyStoredLightsUseColorTemperature(bool value)
{
    if (value == m_LightsUseColorTemperature)
        return;
    m_LightsUseColorTemperature = value;
    // The callback takes only the linear switch, so the stored one is passed along unchanged.
    RefreshLightColors(m_LightsUseLinearIntensity);
}

void GraphicsSettings::ContextualReset()
{
    // Relies on the enum values running from 0 to 7 without a gap.
    for (int32_t type = kBuiltinShaderDeferred; type <= kBuiltinShaderLensFlare; ++type)
        GetBuiltinShaderSettings(type).m_Mode = 1;
    m_PreloadedShaders.clear();
    for (TierGraphicsSettings& tier : m_TierSettings)
        tier = TierGraphicsSettings();
    m_TransparencySortMode = 0;
    m_TransparencySortAxis = Vector3f(0.0f, 0.0f, 1.0f);
    m_LightsUseLinearIntensity = false;
    m_LightsUseColorTemperature = false;
}

const TierGraphicsSettings& GraphicsSettings::GetCurrentTierSettings() const
{
    // The clamp keeps the index inside the array: a tier of 5 reads entry 2, a tier of -1 reads
    // entry 0.
    return m_TierSettings[std::clamp(GetGraphicsCaps().graphicsTier, 0, kTierCount - 1)];
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetManagerFromContext(kGraphicsSettings));
}
