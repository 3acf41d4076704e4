// The render settings' ambient lighting: the rendering ambient probe derived from the ambient
// fields, the indirect specular colour, the fog built-ins and the per-pass device built-ins.
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/ProjectCubemapFaceToSH.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/CubemapFaceAxes.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Other values, such as the 1 that the tests use, take the three-colour gradient at the end of
// UpdateRenderingAmbientProbe.
constexpr int32_t kAmbientSkybox = 0;
constexpr int32_t kAmbientFlat = 3;
constexpr int32_t kAmbientCustom = 4;

// Converts in gamma space too, unlike ForActiveSpace below, so the ambient probe holds linear
// light in both colour spaces.
ColorRGBAf LinearRGB(const ColorRGBAf& color) { return GammaToLinearSpace(color); }

// Channels may come out negative: a ground darker than the equator gives a light that takes
// brightness away from below.
ColorRGBAf Difference(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a);
}

// The six faces (+Y the sky, -Y the ground, the sides the equator) projected to spherical
// harmonics and weighted into the form of AddAmbient: one colour on every face adds that colour.
void AddGradientFaces(SphericalHarmonicsL2& probe, const ColorRGBAf& sky, const ColorRGBAf& equator,
                      const ColorRGBAf& ground)
{
    // The faces are summed in a probe of their own because the projection weights scale the whole
    // sum and must not touch what the caller's probe already holds.
    SphericalHarmonicsL2 faces;
    faces.SetZero();
    for (int face = 0; face < kCubemapFaceCount; ++face)
    {
        const ColorRGBAf& c = face == 2 ? sky : face == 3 ? ground : equator;
        // Alpha comes first to match kTexFormatARGB32. Eight bits cost precision: 0.2 is about
        // 0.033 when linearised, or 8.4 steps of 255, so the probe sees 8/255.
        const uint8_t texel[4] = {NormalizedFloatToByte(c.a), NormalizedFloatToByte(c.r), NormalizedFloatToByte(c.g),
                                  NormalizedFloatToByte(c.b)};
        uint8_t pixels[16];
        // Four equal texels make a 2 by 2 face; the 8 passed below is the bytes in a row, two
        // texels of four bytes.
        for (int i = 0; i < 4; ++i)
            std::copy(texel, texel + 4, pixels + i * 4);
        const CubemapFaceAxes& axes = kCubemapFaceAxes[face];
        ProjectCubemapFaceToSH(faces, ImageReference(2, 2, 8, kTexFormatARGB32, pixels), axes.u, axes.v, axes.n, false);
    }
    faces.ApplyProjectionWeights();
    probe.Add(faces);
}

// The stored colour, linearised in linear space.
ColorRGBAf ForActiveSpace(const ColorRGBAf& color)
{
    return GetActiveColorSpace() == kLinearColorSpace ? GammaToLinearSpace(color) : color;
}

Vector4f AsVector(const ColorRGBAf& c) { return Vector4f(c.r, c.g, c.b, c.a); }
} // namespace

// An ID that no longer resolves counts as no skybox, so the ambient and specular updates both take
// their fallbacks.
bool RenderSettings::HasSkyboxMaterial() const
{
    return m_SkyboxMaterial != kInstanceIDNone && ResolvePPtr(m_SkyboxMaterial) != nullptr;
}

// Rebuilds even when the mode stays the same, which also picks up ambient fields changed since the
// last rebuild.
void RenderSettings::SetAmbientMode(int32_t mode)
{
    m_AmbientMode = mode;
    UpdateRenderingAmbientProbe();
}

void RenderSettings::SetAmbientProbe(const SphericalHarmonicsL2& probe)
{
    // The tolerance is per coefficient and the scan ends at the first larger change. A nearly
    // equal probe is dropped whole: neither the specular colour nor the rendering probe is
    // recomputed.
    bool differs = false;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount && !differs; ++i)
        differs = std::fabs(probe.sh[i] - m_AmbientProbe.sh[i]) > 1e-5f;
    if (!differs)
        return;
    // Stored before the two updates, since both read m_AmbientProbe.
    m_AmbientProbe = probe;
    UpdateIndirectSpecularColor();
    UpdateRenderingAmbientProbe();
}

void RenderSettings::UpdateRenderingAmbientProbe()
{
    SphericalHarmonicsL2& probe = m_RenderingAmbientProbe;
    // Cleared first because the weighted, radiance and gradient paths below add to the probe.
    probe.SetZero();
    if (m_AmbientMode == kAmbientSkybox && HasSkyboxMaterial())
    {
        // The intensity is a gamma value: 0.5 weights the captured probe by about 0.214.
        probe.AddWeighted(m_AmbientProbe, GammaToLinearSpace(m_AmbientIntensity));
        return;
    }
    if (m_AmbientMode == kAmbientCustom)
    {
        // The custom probe is taken as it is, without the intensity.
        probe = m_AmbientProbe;
        return;
    }
    const ColorRGBAf sky = LinearRGB(m_AmbientSkyColor);
    // Skybox mode gets here only without a usable material and then acts as flat.
    const bool flat = m_AmbientMode == kAmbientSkybox || m_AmbientMode == kAmbientFlat;
    const ColorRGBAf equator = flat ? sky : LinearRGB(m_AmbientEquatorColor);
    const ColorRGBAf ground = flat ? sky : LinearRGB(m_AmbientGroundColor);
    if (m_UseRadianceAmbientProbe)
    {
        // The equator is the base and the two lights add what sky and ground differ from it. With
        // flat colours both differences are zero and only the constant term stays.
        probe.AddAmbient(equator);
        probe.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), Difference(sky, equator));
        probe.AddDirectionalLight(Vector3f(0.0f, -1.0f, 0.0f), Difference(ground, equator));
    }
    else
        AddGradientFaces(probe, sky, equator, ground);
}

void RenderSettings::UpdateIndirectSpecularColor()
{
    if (!HasSkyboxMaterial())
    {
        m_IndirectSpecularColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    float rgb[3];
    for (int channel = 0; channel < 3; ++channel)
    {
        // Only the constant term counts. A term of 0.8 at intensity 0.5 gives 0.4, stored as about
        // 0.665 in gamma space.
        rgb[channel] = m_AmbientProbe.GetCoefficient(channel, 0) * m_ReflectionIntensity;
        if (GetActiveColorSpace() == kGammaColorSpace)
            rgb[channel] = LinearToGammaSpace(rgb[channel]);
    }
    m_IndirectSpecularColor = ColorRGBAf(rgb[0], rgb[1], rgb[2], m_ReflectionIntensity);
}

void RenderSettings::UpdateFog()
{
    m_AppliedFog = ComputeFogState();
    if (ShaderPassContext* context = GetGlobalShaderPassContextPtr())
    {
        // Index 0 is no fog; modes 1 to 3 have their keyword.
        const int32_t keywords[] = {-1, ShaderKeywords::GetOrCreateIndex("FOG_LINEAR"),
                                    ShaderKeywords::GetOrCreateIndex("FOG_EXP"),
                                    ShaderKeywords::GetOrCreateIndex("FOG_EXP2")};
        // All three go off first, so a mode change can't leave the former keyword on beside the
        // new one.
        for (int32_t mode = 1; mode <= 3; ++mode)
            context->keywords.Disable(keywords[mode]);
        if (m_AppliedFog.mode >= 1 && m_AppliedFog.mode <= 3)
            context->keywords.Enable(keywords[m_AppliedFog.mode]);
    }
    if (!IsGfxDevice())
        return;
    BuiltinParamValues& values = GetGfxDevice().GetBuiltinParamValuesForWrite();
    const FogState& fog = m_AppliedFog;
    SetBuiltinVector(values, "vorun_FogStart", Vector4f(fog.start, fog.start, fog.start, fog.start));
    SetBuiltinVector(values, "vorun_FogEnd", Vector4f(fog.end, fog.end, fog.end, fog.end));
    SetBuiltinVector(values, "vorun_FogDensity", Vector4f(fog.density, fog.density, fog.density, fog.density));
    // Taken from the field and not from the fog state, so the colour is written with fog off too.
    SetBuiltinVector(values, "vorun_FogColor", AsVector(ForActiveSpace(m_FogColor)));
    SetBuiltinVector(values, "vorun_FogParams", fog.params);
}

// Needs a live device, where UpdateFog returns early without one.
void RenderSettings::SetupBuiltinLightingParams() const
{
    BuiltinParamValues& values = GetGfxDevice().GetBuiltinParamValuesForWrite();
    SetBuiltinVector(values, "glstate_lightmodel_ambient", AsVector(GetLightModelAmbient()));
    SetBuiltinVector(values, "vorun_AmbientSky", AsVector(ForActiveSpace(m_AmbientSkyColor)));
    SetBuiltinVector(values, "vorun_AmbientEquator", AsVector(ForActiveSpace(m_AmbientEquatorColor)));
    SetBuiltinVector(values, "vorun_AmbientGround", AsVector(ForActiveSpace(m_AmbientGroundColor)));
    // UpdateIndirectSpecularColor already stored this for the active space; ForActiveSpace would
    // linearise it a second time.
    SetBuiltinVector(values, "vorun_IndirectSpecColor", AsVector(m_IndirectSpecularColor));
    SetBuiltinVector(values, "vorun_ShadowColor", AsVector(ForActiveSpace(m_SubtractiveShadowColor)));
    values.changed = 1;
}
