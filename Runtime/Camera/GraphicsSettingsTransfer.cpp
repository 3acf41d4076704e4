// The stored form of GraphicsSettings, version 12: the built-in shaders (depth-normals before
// motion vectors), the shader lists, the sort defaults, the three tiers, the define sets and the
// two lighting switches, whose change refreshes the lights.
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrArrayTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <type_traits>

namespace
{
// Raise this when the stored layout changes; the old-data check at the end of the layout compares
// against stored versions.
constexpr int32_t kGraphicsSettingsVersion = 12;
// Data of this version or older never stored the lighting switches meaningfully.
constexpr int32_t kLastVersionWithoutLightSwitches = 10;

// True only for this exact transfer type; the version check for old data is compiled for no other.
template <typename TransferFunction> constexpr bool IsCheckedRead()
{
    return std::is_same_v<TransferFunction, TypeTreeCheckedRead>;
}

// A define set is one word; a stored set of another length is read into a temporary and dropped.
template <typename TransferFunction>
void TransferDefineSet(TransferFunction& transfer, const char* name, uint32_t& word)
{
    // Starts with the current word, so a write sends an array of one element.
    dynamic_array<uint32_t> words(kMemTempAlloc);
    words.push_back(word);
    if (!transfer.TransferContainer(name, "fixed_bitset", words))
        return;
    // Done even when the words are then dropped, so that the next field is read from the right
    // place. A missing set returns before this and keeps its old word.
    transfer.Align();
    if (TransferFunction::IsReading() && words.size() == 1)
        word = words[0];
}

// A stored switch goes through the apply step, which refreshes the lights on a change.
template <typename TransferFunction>
void TransferLightSwitch(TransferFunction& transfer, const char* name, bool current, GraphicsSettings& settings,
                         void (GraphicsSettings::*apply)(bool))
{
    // Read into a copy, because the apply step compares the new value with the member. Reading
    // straight into the member would make the two equal, and the lights would not be refreshed.
    bool value = current;
    const bool present = transfer.Transfer(name, value);
    // A switch missing from the data keeps its current value and causes no refresh.
    if (TransferFunction::IsReading() && present)
        (settings.*apply)(value);
}
} // namespace

// The mode comes before the shader, the reverse of the member order; the order of the calls is the
// stored order.
template <typename TransferFunction> void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_Mode", m_Mode);
    transfer.TransferObjectReference("m_Shader", "PPtr<Shader>", m_Shader);
}

template <typename TransferFunction> void TierGraphicsSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("renderingPath", renderingPath);
    transfer.Transfer("hdrMode", hdrMode);
    transfer.Transfer("realtimeGICPUUsage", realtimeGICPUUsage);
    transfer.Transfer("useCascadedShadowMaps", useCascadedShadowMaps);
    transfer.Transfer("prefer32BitShadowMaps", prefer32BitShadowMaps);
    transfer.Transfer("enableLPPV", enableLPPV);
    transfer.Transfer("useHDR", useHDR);
    // Closes the run of flags, so that whatever follows starts aligned.
    transfer.Align();
}

// Each tier's set has its own field name and its own alignment, so a set of odd length does not
// disturb the next.
template <typename TransferFunction> void PlatformShaderDefines::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("shaderPlatform", shaderPlatform);
    TransferDefineSet(transfer, "defines_Tier1", defines[0]);
    TransferDefineSet(transfer, "defines_Tier2", defines[1]);
    TransferDefineSet(transfer, "defines_Tier3", defines[2]);
    transfer.Align();
}

// The sequence of calls is the layout and differs from the member order in the class. Moving a
// call changes what data read by position means.
template <typename TransferFunction>
void TransferGraphicsSettingsLayout(GraphicsSettings& settings, TransferFunction& transfer)
{
    transfer.SetVersion(kGraphicsSettingsVersion);
    transfer.Transfer("m_Deferred", settings.m_Deferred);
    transfer.Transfer("m_DeferredReflections", settings.m_DeferredReflections);
    transfer.Transfer("m_ScreenSpaceShadows", settings.m_ScreenSpaceShadows);
    transfer.Transfer("m_LegacyDeferred", settings.m_LegacyDeferred);
    transfer.Transfer("m_DepthNormals", settings.m_DepthNormals);
    transfer.Transfer("m_MotionVectors", settings.m_MotionVectors);
    transfer.Transfer("m_LightHalo", settings.m_LightHalo);
    transfer.Transfer("m_LensFlare", settings.m_LensFlare);
    // The list is followed by alignment only when it was really transferred; the same holds for
    // the other arrays and the tiers below.
    if (PPtrArrayTransfer(transfer, "m_AlwaysIncludedShaders", settings.m_AlwaysIncludedShaders, 0, "PPtr<Shader>"))
        transfer.Align();
    if (PPtrArrayTransfer(transfer, "m_PreloadedShaders", settings.m_PreloadedShaders, 0,
                          "PPtr<ShaderVariantCollection>"))
        transfer.Align();
    transfer.TransferObjectReference("m_SpritesDefaultMaterial", "PPtr<Material>", settings.m_SpritesDefaultMaterial);
    transfer.TransferObjectReference("m_CustomRenderPipeline", "PPtr<MonoBehaviour>", settings.m_CustomRenderPipeline);
    transfer.Transfer("m_TransparencySortMode", settings.m_TransparencySortMode);
    transfer.Transfer("m_TransparencySortAxis", settings.m_TransparencySortAxis);
    // Entry i names the field of tier i, so this list must keep as many names as there are tiers.
    const char* const tierNames[] = {"m_TierSettings_Tier1", "m_TierSettings_Tier2", "m_TierSettings_Tier3"};
    for (int32_t tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
    {
        if (transfer.Transfer(tierNames[tier], settings.m_TierSettings[tier]))
            transfer.Align();
    }
    if (transfer.Transfer("m_ShaderDefinesPerShaderCompiler", settings.m_ShaderDefinesPerShaderCompiler))
        transfer.Align();
    // Must come before the temperature switch, whose apply step passes the stored linear switch to
    // the refresh. If both go from off to on, the lights are refreshed twice, each time with
    // linear on; in the reverse order the first refresh would still get off.
    TransferLightSwitch(transfer, "m_LightsUseLinearIntensity", settings.m_LightsUseLinearIntensity, settings,
                        &GraphicsSettings::ApplyStoredLightsUseLinearIntensity);
    TransferLightSwitch(transfer, "m_LightsUseColorTemperature", settings.m_LightsUseColorTemperature, settings,
                        &GraphicsSettings::ApplyStoredLightsUseColorTemperature);
    // The block is discarded at compile time for other transfer types, so they need no
    // StoredVersionAtMost.
    if constexpr (IsCheckedRead<TransferFunction>())
    {
        // Comes after the transfers, so it overrides whatever they loaded: data of version 10 ends
        // with both switches off, data of version 11 keeps what it stored.
        if (transfer.StoredVersionAtMost(kLastVersionWithoutLightSwitches))
        {
            settings.m_LightsUseLinearIntensity = false;
            settings.m_LightsUseColorTemperature = false;
        }
    }
}

IMPLEMENT_TRANSFER_FIELDS(GraphicsSettings, GlobalGameManager, TransferGraphicsSettingsLayout)
