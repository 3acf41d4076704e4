// The stored form of LightmapSettings, version 11, and the upgrades of older data.
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <type_traits>

namespace
{
// A compile-time constant, so the upgrade branches guarded by it with if constexpr are compiled
// only for TypeTreeCheckedRead. Other transfer kinds need not offer StoredVersionAtMost at all.
template <typename TransferFunction> constexpr bool IsCheckedRead()
{
    return std::is_same_v<TransferFunction, TypeTreeCheckedRead>;
}
} // namespace

template <typename TransferFunction> void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.TransferObjectReference("m_Lightmap", "PPtr<Texture2D>", m_Lightmap);
    transfer.TransferObjectReference("m_DirLightmap", "PPtr<Texture2D>", m_DirLightmap);
    if constexpr (IsCheckedRead<TransferFunction>())
    {
        // Version 1 data kept this reference under another name. The read comes after
        // m_DirLightmap so that the old field, when present, decides the final value.
        if (transfer.StoredVersionAtMost(1))
            transfer.TransferObjectReference("m_IndirectLightmap", "PPtr<Texture2D>", m_DirLightmap);
    }
    transfer.TransferObjectReference("m_ShadowMask", "PPtr<Texture2D>", m_ShadowMask);
}

template <typename TransferFunction> void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer("m_BounceScale", m_BounceScale);
    transfer.Transfer("m_IndirectOutputScale", m_IndirectOutputScale);
    transfer.Transfer("m_AlbedoBoost", m_AlbedoBoost);
    transfer.Transfer("m_TemporalCoherenceThreshold", m_TemporalCoherenceThreshold);
    // Works on a copy because writing may store a value other than the one in memory. With baked
    // lightmaps off, a mode of 1 is stored as 0 while the member stays 1.
    uint32_t mode = m_EnvironmentLightingMode;
    if constexpr (TransferFunction::IsWriting())
    {
        if (!m_EnableBakedLightmaps && mode == 1)
            mode = 0;
    }
    transfer.Transfer("m_EnvironmentLightingMode", mode);
    // Only a read copies the value back. Doing so while writing would push the substituted 0 into
    // the live settings.
    if constexpr (TransferFunction::IsReading())
        m_EnvironmentLightingMode = mode;
    if constexpr (IsCheckedRead<TransferFunction>())
    {
        if (transfer.StoredVersionAtMost(1))
        {
            // Version 1 had a flag in place of the mode, and this replaces whatever the read above
            // left. A stored false gives mode 1; a stored true or an absent field gives 0.
            bool dynamicEnvironment = true;
            const bool present = transfer.Transfer("m_DynamicEnv", dynamicEnvironment);
            m_EnvironmentLightingMode = present && !dynamicEnvironment ? 1 : 0;
        }
    }
    transfer.Transfer("m_EnableBakedLightmaps", m_EnableBakedLightmaps);
    transfer.Transfer("m_EnableRealtimeLightmaps", m_EnableRealtimeLightmaps);
    transfer.Align();
}

template <typename TransferFunction> void EnlightenRendererInformation::Transfer(TransferFunction& transfer)
{
    transfer.TransferObjectReference("renderer", "PPtr<Object>", renderer);
    transfer.Transfer("dynamicLightmapSTInSystem", dynamicLightmapSTInSystem);
    transfer.Transfer("systemId", systemId);
    transfer.Transfer("instanceHash", instanceHash);
}

template <typename TransferFunction> void EnlightenSystemInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("rendererIndex", rendererIndex);
    transfer.Transfer("rendererSize", rendererSize);
    transfer.Transfer("atlasIndex", atlasIndex);
    transfer.Transfer("atlasOffsetX", atlasOffsetX);
    transfer.Transfer("atlasOffsetY", atlasOffsetY);
    transfer.Transfer("inputSystemHash", inputSystemHash);
    transfer.Transfer("radiositySystemHash", radiositySystemHash);
}

template <typename TransferFunction> void EnlightenSystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("atlasSize", atlasSize);
    transfer.Transfer("atlasHash", atlasHash);
    transfer.Transfer("firstSystemId", firstSystemId);
}

template <typename TransferFunction> void EnlightenTerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("firstSystemId", firstSystemId);
    transfer.Transfer("numChunksInX", numChunksInX);
    transfer.Transfer("numChunksInY", numChunksInY);
}

template <typename TransferFunction> void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    transfer.Transfer("m_Renderers", m_Renderers);
    transfer.Align();
    transfer.Transfer("m_Systems", m_Systems);
    transfer.Align();
    transfer.Transfer("m_Probesets", m_Probesets);
    transfer.Align();
    transfer.Transfer("m_SystemAtlases", m_SystemAtlases);
    transfer.Align();
    transfer.Transfer("m_TerrainChunks", m_TerrainChunks);
    transfer.Align();
    // Runs last so that the lookup is rebuilt from the arrays just read; any other transfer kind
    // leaves the arrays' contents to their current lookup.
    if constexpr (TransferFunction::IsReading())
        RebuildRendererLookup();
}

// One body serves every transfer kind, so the order of the calls and the aligns is the stored
// layout. The current fields come first and the upgrades after them, because an upgrade overrides
// what the plain read left.
template <typename TransferFunction>
void TransferLightmapSettingsLayout(LightmapSettings& settings, TransferFunction& transfer)
{
    transfer.SetVersion(11);
    // Reading and remapping change the fields in place, so other holders of the shared data must
    // be split off first. The reference below is taken after this call so that it names the data
    // these settings now hold.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapping())
        settings.MakeSharedDataUnique();
    SharedLightmapSettingsData& shared = *settings.m_SharedData;
    transfer.Transfer("m_EnlightenSceneMapping", settings.m_EnlightenSceneMapping);
    transfer.TransferObjectReference("m_LightProbes", "PPtr<LightProbes>", settings.m_LightProbes);
    transfer.Transfer("m_Lightmaps", settings.m_Lightmaps);
    transfer.Align();
    transfer.Transfer("m_LightmapsMode", shared.m_LightmapsMode);
    transfer.Align();
    transfer.Transfer("m_GISettings", shared.m_GISettings);
    transfer.Transfer("m_UseShadowmask", settings.m_UseShadowmask);
    if constexpr (IsCheckedRead<TransferFunction>())
    {
        // The version tests are cumulative and run in this order. Version 1 data passes the tests
        // for 3, 1, 8 and 9, while version 5 data passes only those for 8 and 9.
        if (transfer.StoredVersionAtMost(3))
            shared.m_LightmapsMode = 1;
        if (transfer.StoredVersionAtMost(1))
        {
            shared.workflow = 1;
            shared.m_GISettings.m_EnableBakedLightmaps = true;
        }
        // Matters for versions 4 to 8, since older data was already set to 1 above. A stored mode
        // of 3 becomes 1, and 0 stays 0.
        if (transfer.StoredVersionAtMost(8) && shared.m_LightmapsMode > 1)
            shared.m_LightmapsMode = 1;
        if (transfer.StoredVersionAtMost(9))
        {
            // Up to version 9 the setting was an integer. Any positive value turns the shadow mask
            // on; zero, a negative value or a missing field turns it off.
            int32_t shadowMaskMode = 0;
            settings.m_UseShadowmask = transfer.Transfer("m_ShadowMaskMode", shadowMaskMode) && shadowMaskMode > 0;
        }
        else if (transfer.StoredVersionAtMost(10))
        {
            // Reached by version 10 alone, whose field name differs from the current one only in
            // the capital M. If the field is missing, the value from the read above stays.
            bool useShadowMask = settings.m_UseShadowmask;
            if (transfer.Transfer("m_UseShadowMask", useShadowMask))
                settings.m_UseShadowmask = useShadowMask;
        }
    }
    // Every kind ends with the workflow fix.
    if (shared.workflow == 2)
    {
        shared.workflow = 1;
        shared.m_GISettings.m_EnableBakedLightmaps = true;
    }
}

IMPLEMENT_TRANSFER_FIELDS(LightmapSettings, LevelGameManager, TransferLightmapSettingsLayout)
