/*
 * Lists the fields of the shadow settings, bake mode and baking output for any transfer function,
 * so one function describes each type for reading and writing. The baking output also has an
 * upgrade path: a checked read of old data resets the output, reads the single mask and lets
 * UpgradeLightBakeMask turn it into the current fields.
 */
#pragma once
// The stored forms of the light's shadow settings and baking output (version 2, with the
// upgrade of a version-1 bake mask).
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <type_traits>

template <typename TransferFunction> constexpr bool IsLightCheckedRead()
{
    // Known at compile time, so the upgrade branch is instantiated only for the checked reader and
    // other transfer functions need no StoredVersionAtMost.
    return std::is_same_v<TransferFunction, TypeTreeCheckedRead>;
}

// A version-1 baking output stored one "lightmapBakeMask".
inline void UpgradeLightBakeMask(LightBakingOutput& output, int32_t mask)
{
    // Bits are tested from the lowest up and the first match wins, so mask 6 gives baked and its
    // bit 4 is ignored. A mask with none of the four low bits changes nothing, which is why the
    // caller sets defaults first.
    LightmapBakeMode& mode = output.lightmapBakeMode;
    if ((mask & 1) != 0)
    {
        output.isBaked = true;
        // The high bit counts only together with bit 1: 0x20001 gives mixed with mode 0, while
        // plain 1 gives realtime. Both set isBaked.
        if ((mask & 0x20000) != 0)
        {
            mode.lightmapBakeType = kLightmapBakeMixed;
            mode.mixedLightingMode = 0;
        }
        else
            mode.lightmapBakeType = kLightmapBakeRealtime;
    }
    else if ((mask & 2) != 0)
    {
        mode.lightmapBakeType = kLightmapBakeBaked;
        output.isBaked = true;
    }
    else if ((mask & 4) != 0)
    {
        mode.lightmapBakeType = kLightmapBakeMixed;
        mode.mixedLightingMode = 1;
        output.isBaked = true;
    }
    else if ((mask & 8) != 0)
    {
        mode.lightmapBakeType = kLightmapBakeMixed;
        mode.mixedLightingMode = 2;
        output.isBaked = true;
    }
}

template <> struct SerializeTraits<ShadowSettings>
{
    static const char* GetTypeString() { return "ShadowSettings"; }
    template <typename TransferFunction> static void Transfer(ShadowSettings& value, TransferFunction& transfer)
    {
        // The strings are the stored field names, so renaming one breaks the match with existing
        // data even if the member keeps its name.
        transfer.Transfer("m_Type", value.m_Type);
        transfer.Transfer("m_Resolution", value.m_Resolution);
        transfer.Transfer("m_CustomResolution", value.m_CustomResolution);
        transfer.Transfer("m_Strength", value.m_Strength);
        transfer.Transfer("m_Bias", value.m_Bias);
        transfer.Transfer("m_NormalBias", value.m_NormalBias);
        transfer.Transfer("m_NearPlane", value.m_NearPlane);
    }
};

template <> struct SerializeTraits<LightmapBakeMode>
{
    static const char* GetTypeString() { return "LightmapBakeMode"; }
    template <typename TransferFunction> static void Transfer(LightmapBakeMode& value, TransferFunction& transfer)
    {
        transfer.Transfer("lightmapBakeType", value.lightmapBakeType);
        transfer.Transfer("mixedLightingMode", value.mixedLightingMode);
    }
};

template <> struct SerializeTraits<LightBakingOutput>
{
    static const char* GetTypeString() { return "LightBakingOutput"; }
    template <typename TransferFunction> static void Transfer(LightBakingOutput& value, TransferFunction& transfer)
    {
        // Must be raised, with a matching upgrade step, when the stored layout changes meaning.
        transfer.SetVersion(2);
        transfer.Transfer("probeOcclusionLightIndex", value.probeOcclusionLightIndex);
        transfer.Transfer("occlusionMaskChannel", value.occlusionMaskChannel);
        transfer.Transfer("lightmapBakeMode", value.lightmapBakeMode);
        transfer.Transfer("isBaked", value.isBaked);
        transfer.Align();
        if constexpr (IsLightCheckedRead<TransferFunction>())
        {
            if (transfer.StoredVersionAtMost(1))
            {
                // These defaults hold when the mask selects no mode: the light is then realtime,
                // not baked, and both indices are -1.
                value.isBaked = false;
                value.probeOcclusionLightIndex = -1;
                value.occlusionMaskChannel = -1;
                value.lightmapBakeMode.lightmapBakeType = kLightmapBakeRealtime;
                int32_t mask = 0;
                transfer.Transfer("lightmapBakeMask", mask);
                UpgradeLightBakeMask(value, mask);
            }
        }
    }
};
