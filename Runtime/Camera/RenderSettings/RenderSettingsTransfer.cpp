// The stored form of RenderSettings, version 9, the upgrades of older data and the class start-up.
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <string>
#include <type_traits>

namespace
{
// True for the checked read alone. The upgrade block tests it with if constexpr, so the other
// transfer kinds need not offer StoredVersionAtMost.
template <typename TransferFunction> constexpr bool IsCheckedRead()
{
    return std::is_same_v<TransferFunction, TypeTreeCheckedRead>;
}

// Both arguments are ignored. It is a plain function because registering, testing and
// unregistering all go by its address.
void OnActiveSceneChanged(int32_t, int32_t) { ApplyActiveRenderSettings(); }

// Alpha is scaled too: (0.4, 0.6, 0.8, 1) by 0.5 gives (0.2, 0.3, 0.4, 0.5).
ColorRGBAf Scaled(const ColorRGBAf& color, float by)
{
    return ColorRGBAf(color.r * by, color.g * by, color.b * by, color.a * by);
}
} // namespace

// 27 floats: the nine coefficients of red, then green, then blue.
template <> struct SerializeTraits<SphericalHarmonicsL2>
{
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template <typename TransferFunction> static void Transfer(SphericalHarmonicsL2& value, TransferFunction& transfer)
    {
        // These names belong to the stored form, including the space that pads one-digit indices.
        // Index 9 is the first green coefficient, index 18 the first blue one.
        static const std::string kNames[SphericalHarmonicsL2::kFloatCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            transfer.Transfer(kNames[i].c_str(), value.sh[i]);
    }
};

template <typename TransferFunction> void TransferRenderSettingsLayout(RenderSettings& s, TransferFunction& transfer)
{
    // The order of the calls below is the stored order, so moving, adding or removing one changes
    // the layout. The version lets the upgrade steps tell older data apart.
    transfer.SetVersion(9);
    transfer.Transfer("m_Fog", s.m_Fog);
    transfer.Align();
    transfer.Transfer("m_FogColor", s.m_FogColor);
    transfer.Transfer("m_FogMode", s.m_FogMode);
    transfer.Transfer("m_FogDensity", s.m_FogDensity);
    transfer.Transfer("m_LinearFogStart", s.m_LinearFogStart);
    transfer.Transfer("m_LinearFogEnd", s.m_LinearFogEnd);
    transfer.Transfer("m_AmbientSkyColor", s.m_AmbientSkyColor);
    transfer.Transfer("m_AmbientEquatorColor", s.m_AmbientEquatorColor);
    transfer.Transfer("m_AmbientGroundColor", s.m_AmbientGroundColor);
    transfer.Transfer("m_AmbientIntensity", s.m_AmbientIntensity);
    transfer.Transfer("m_AmbientMode", s.m_AmbientMode);
    transfer.Align();
    transfer.Transfer("m_SubtractiveShadowColor", s.m_SubtractiveShadowColor);
    transfer.TransferObjectReference("m_SkyboxMaterial", "PPtr<Material>", s.m_SkyboxMaterial);
    transfer.Transfer("m_HaloStrength", s.m_HaloStrength);
    transfer.Transfer("m_FlareStrength", s.m_FlareStrength);
    transfer.Transfer("m_FlareFadeSpeed", s.m_FlareFadeSpeed);
    transfer.TransferObjectReference("m_HaloTexture", "PPtr<Texture2D>", s.m_HaloTexture);
    transfer.TransferObjectReference("m_SpotCookie", "PPtr<Texture2D>", s.m_SpotCookie);
    transfer.Transfer("m_DefaultReflectionMode", s.m_DefaultReflectionMode);
    transfer.Transfer("m_DefaultReflectionResolution", s.m_DefaultReflectionResolution);
    transfer.Transfer("m_ReflectionBounces", s.m_ReflectionBounces);
    transfer.Transfer("m_ReflectionIntensity", s.m_ReflectionIntensity);
    transfer.TransferObjectReference("m_CustomReflection", "PPtr<Cubemap>", s.m_CustomReflection);
    transfer.Transfer("m_AmbientProbe", s.m_AmbientProbe);
    transfer.TransferObjectReference("m_GeneratedSkyboxReflection", "PPtr<Cubemap>", s.m_GeneratedSkyboxReflection);
    transfer.TransferObjectReference("m_Sun", "PPtr<Light>", s.m_Sun);
    transfer.Transfer("m_IndirectSpecularColor", s.m_IndirectSpecularColor);
    transfer.Transfer("m_UseRadianceAmbientProbe", s.m_UseRadianceAmbientProbe);
    transfer.Align();
    if constexpr (IsCheckedRead<TransferFunction>())
    {
        // The upgrades rewrite values read above and build on each other, oldest first. Version 0
        // data passes through every step, version 5 data through the last three and version 8 data
        // through none.
        if (transfer.StoredVersionAtMost(0))
        {
            // The single old ambient colour becomes sky, equator and ground alike. Without a
            // stored one, the sky colour already in place is spread instead.
            ColorRGBAf ambient = s.m_AmbientSkyColor;
            if (transfer.Transfer("m_AmbientLight", ambient))
                s.m_AmbientSkyColor = ambient;
            s.m_AmbientEquatorColor = s.m_AmbientSkyColor;
            s.m_AmbientGroundColor = s.m_AmbientSkyColor;
            s.m_AmbientMode = 3;
        }
        // For mode 3, data up to version 3 has its colour in the equator field. After the version
        // 0 step the colours are equal, so this changes nothing there.
        if (transfer.StoredVersionAtMost(3) && s.m_AmbientMode == 3)
            s.m_AmbientSkyColor = s.m_AmbientEquatorColor;
        if (transfer.StoredVersionAtMost(4))
        {
            // The ambient conversion depends on mode and colour space, the reflection conversion
            // below on neither. Both must precede the next step, which multiplies by the converted
            // ambient intensity.
            if (s.m_AmbientMode != 1 && GetActiveColorSpace() == kLinearColorSpace)
                s.m_AmbientIntensity = LinearToGammaSpace(s.m_AmbientIntensity);
            s.m_ReflectionIntensity = LinearToGammaSpace(s.m_ReflectionIntensity);
        }
        if (transfer.StoredVersionAtMost(5))
        {
            // Folds the intensity into the three colours; m_AmbientIntensity itself keeps its
            // value.
            s.m_AmbientSkyColor = Scaled(s.m_AmbientSkyColor, s.m_AmbientIntensity);
            s.m_AmbientEquatorColor = Scaled(s.m_AmbientEquatorColor, s.m_AmbientIntensity);
            s.m_AmbientGroundColor = Scaled(s.m_AmbientGroundColor, s.m_AmbientIntensity);
        }
        if (transfer.StoredVersionAtMost(6))
        {
            // A colour stored under this older name wins over the value read above; otherwise that
            // value stays.
            ColorRGBAf shadow = s.m_SubtractiveShadowColor;
            if (transfer.Transfer("m_MixedShadowColor", shadow))
                s.m_SubtractiveShadowColor = shadow;
        }
        if (transfer.StoredVersionAtMost(7))
            s.m_UseRadianceAmbientProbe = false;
    }
}

IMPLEMENT_TRANSFER_FIELDS(RenderSettings, LevelGameManager, TransferRenderSettingsLayout)

// Class start-up: the stored-name aliases and the active-scene-changed re-apply.

void RenderSettings::InitializeClass()
{
    // The old stored name comes first, then the name the layout asks for, so the version 0 step
    // also finds a colour stored as m_Ambient.
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterRenamedField("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // Keeps a repeated start-up from registering the callback a second time.
    if (!callbacks.activeSceneChanged.IsRegistered(&OnActiveSceneChanged))
        callbacks.activeSceneChanged.Register(&OnActiveSceneChanged);
}

void RenderSettings::CleanupClass()
{
    GlobalCallbacks::Get().activeSceneChanged.Unregister(&OnActiveSceneChanged);
    CleanupBuiltinTextures();
}
