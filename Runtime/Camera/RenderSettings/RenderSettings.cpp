/*
 * Turns a scene's stored fog, ambient, halo and reflection fields into the values that rendering
 * uses. Fields change through setters or Reset, CheckConsistency brings some of them into range,
 * and ApplySettings then pushes the result out in one pass. Lights, reflection probes and the
 * cookie lookup are reached through function pointers held in file-level globals, so this code
 * needs no direct dependency on them. Installing a pointer does not apply the settings again; it
 * takes effect at the next use.
 */
#include "Runtime/Camera/RenderSettings/RenderSettings.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS_FULL(RenderSettings, LevelGameManager, "RenderSettings", "", "Core", RenderSettings::kClassID,
                            kClassFlagsNone,
                            (TypeCallbacks{&RenderSettings::InitializeClass, &RenderSettings::InitializeClassGraphics,
                                           &RenderSettings::CleanupClass}))

namespace
{
constexpr ColorRGBAf kDefaultFogColor(0.5f, 0.5f, 0.5f, 1.0f);
constexpr ColorRGBAf kDefaultAmbientSkyColor(0.212f, 0.227f, 0.259f, 1.0f);
constexpr ColorRGBAf kDefaultAmbientEquatorColor(0.114f, 0.125f, 0.133f, 1.0f);
constexpr ColorRGBAf kDefaultAmbientGroundColor(0.047f, 0.043f, 0.035f, 1.0f);
constexpr ColorRGBAf kDefaultSubtractiveShadowColor(0.42f, 0.478f, 0.627f, 1.0f);
constexpr ColorRGBAf kNoIndirectSpecularColor(0.0f, 0.0f, 0.0f, 1.0f);
constexpr int32_t kMinReflectionResolution = 16;
constexpr int32_t kMaxReflectionResolution = 2048;
// 1/sqrt(ln 2) and 1/ln 2: the exponential fog terms in base 2.
constexpr float kInvSqrtLn2 = 1.2011224f;
constexpr float kInvLn2 = 1.442695f;

// These stay null until their owners install them, so each call through them is guarded by a null
// check and its step is skipped or falls back to none.
RenderSettingsLightAccess g_LightAccess;
RenderSettingsSpotCookieLookup g_SpotCookieLookup;
RenderSettingsDefaultReflectionCall g_DefaultReflectionCall = nullptr;
} // namespace

void SetRenderSettingsDefaultReflectionCall(RenderSettingsDefaultReflectionCall call)
{
    g_DefaultReflectionCall = call;
}

void SetRenderSettingsSpotCookieLookup(const RenderSettingsSpotCookieLookup& lookup) { g_SpotCookieLookup = lookup; }

void SetRenderSettingsLightAccess(const RenderSettingsLightAccess& access) { g_LightAccess = access; }

RenderSettings* GetRenderSettings() { return static_cast<RenderSettings*>(GetManagerFromContext(kRenderSettings)); }

float ExpSquaredFogFactor(float density, float distance)
{
    // With density 0.01 and distance 100, x is 1 and the factor is about 0.632. Squaring also
    // makes the sign of the distance irrelevant.
    const float x = density * distance;
    return 1.0f - std::exp(-(x * x));
}

int32_t RoundReflectionResolution(int32_t resolution)
{
    uint32_t value = uint32_t(resolution);
    // Taking 1 off first keeps an exact power of two unchanged. The shifts then copy the highest
    // set bit into all lower bits, so adding 1 gives the next power up: 100 becomes 99, then 127,
    // then 128. An input of 0 wraps around and ends as power 0, which the clamp lifts to 16.
    uint32_t power = value - 1;
    power |= power >> 1;
    power |= power >> 2;
    power |= power >> 4;
    power |= power >> 8;
    power |= power >> 16;
    power += 1;
    const uint32_t half = power / 2;
    // For 90 the distances are 26 to 64 and 38 to 128, so 64 wins. For 96 both are 32, and the
    // strict comparison picks 128.
    const uint32_t rounded = value - half < power - value ? half : power;
    // Clamped in 64 bits because the rounded value can be 2^31, which would turn negative as an
    // int32_t.
    return int32_t(std::clamp<int64_t>(rounded, kMinReflectionResolution, kMaxReflectionResolution));
}

RenderSettings::RenderSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_FogColor(kDefaultFogColor), m_AmbientSkyColor(kDefaultAmbientSkyColor),
      m_AmbientEquatorColor(kDefaultAmbientEquatorColor), m_AmbientGroundColor(kDefaultAmbientGroundColor),
      m_SubtractiveShadowColor(kDefaultSubtractiveShadowColor), m_IndirectSpecularColor(kNoIndirectSpecularColor)
{
    m_AmbientProbe.SetZero();
    m_RenderingAmbientProbe.SetZero();
}

void RenderSettings::OnCreatedOrLoaded(int32_t mode)
{
    if (mode == 0 && GetRenderSettings() == this)
        ApplySettings();
}

void RenderSettings::ApplyPassContextLightDefaults() const
{
    ShaderPassContext* context = GetGlobalShaderPassContextPtr();
    if (context == nullptr)
        return;
    // Function-local statics, so the names are built on the first call that finds a context and
    // reused afterwards.
    static const FastPropertyName s_LightTextureB0("_LightTextureB0");
    static const FastPropertyName s_LightTexture0("_LightTexture0");
    static const FastPropertyName s_ShadowMapTexture("_ShadowMapTexture");
    static const FastPropertyName s_LightAsQuad("_LightAsQuad");
    static const FastPropertyName s_LightPos("_LightPos");
    static const FastPropertyName s_LightDir("_LightDir");
    static const FastPropertyName s_LightColor("_LightColor");
    static const FastPropertyName s_LightmapHDR("vorun_Lightmap_HDR");
    static const FastPropertyName s_DynamicLightmapHDR("vorun_DynamicLightmap_HDR");
    ShaderPropertySheet& properties = context->properties;
    properties.SetTexture(TexturePropertyName(s_LightTextureB0), GetBuiltinAttenuationTexture());
    // White samples as 1, so a shader that multiplies by the cookie or the shadow map is left
    // unchanged.
    properties.SetTexture(TexturePropertyName(s_LightTexture0), GetBuiltinWhiteTexture());
    properties.SetTexture(TexturePropertyName(s_ShadowMapTexture), GetBuiltinWhiteTexture());
    properties.SetFloat(s_LightAsQuad, 0.0f);
    properties.SetVector(s_LightPos, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    properties.SetVector(s_LightDir, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    // A black light adds nothing, whatever position and direction the lines above give it.
    properties.SetVector(s_LightColor, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    properties.SetVector(s_LightmapHDR, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    properties.SetVector(s_DynamicLightmapHDR, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
}

void RenderSettings::ApplyHaloFalloff() const
{
    ShaderPassContext* context = GetGlobalShaderPassContextPtr();
    if (context == nullptr)
        return;
    static const FastPropertyName s_HaloFalloff("_HaloFalloff");
    // An id that yields no object and an object that is not a texture both end as null here, and
    // the built-in halo takes over.
    const Texture* halo = dynamic_cast<const Texture*>(LookUpRegistered(m_HaloTexture));
    if (halo == nullptr)
        halo = GetBuiltinHaloTexture();
    context->properties.SetTexture(TexturePropertyName(s_HaloFalloff), halo);
}

void RenderSettings::ApplySettings()
{
    ApplyPassContextLightDefaults();
    // A cookie that already resolves is kept. Without an installed lookup the id becomes none.
    if (GetSpotCookie() == nullptr)
        m_SpotCookie = g_SpotCookieLookup.resourceID != nullptr ? g_SpotCookieLookup.resourceID() : kInstanceIDNone;
    UpdateRenderingAmbientProbe();
    UpdateFog();
    ApplyHaloFalloff();
    if (g_LightAccess.refreshHalosAndFlares != nullptr)
        g_LightAccess.refreshHalosAndFlares();
    // Mode 0 hands over the reflection generated from the skybox; any other mode hands over the
    // custom one.
    if (g_DefaultReflectionCall != nullptr)
        g_DefaultReflectionCall(m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection : m_CustomReflection,
                                m_ReflectionIntensity);
    UpdateIndirectSpecularColor();
}

// The other fog setters only store their value, so a change made through them waits for this call
// or ApplySettings.
void RenderSettings::SetFogEnabled(bool enabled)
{
    m_Fog = enabled;
    UpdateFog();
}

void ApplyActiveRenderSettings()
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->ApplySettings();
}

// Only fields are set here: the applied fog and the rendering ambient probe keep their old values
// until ApplySettings runs. Apart from the spot cookie, the values match those of a new object, so
// a changed default has to be changed in both places.
void RenderSettings::Reset()
{
    LevelGameManager::Reset();
    // The skybox material, the reflection cubemaps, the sun and the captured probe are kept.
    m_Fog = false;
    m_FogColor = kDefaultFogColor;
    m_FogMode = 3;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientSkyColor = kDefaultAmbientSkyColor;
    m_AmbientEquatorColor = kDefaultAmbientEquatorColor;
    m_AmbientGroundColor = kDefaultAmbientGroundColor;
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = 0;
    m_SubtractiveShadowColor = kDefaultSubtractiveShadowColor;
    m_HaloStrength = kDefaultHaloStrength;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_HaloTexture = kInstanceIDNone;
    m_SpotCookie = g_SpotCookieLookup.registeredID != nullptr ? g_SpotCookieLookup.registeredID() : kInstanceIDNone;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_ReflectionIntensity = 1.0f;
    m_IndirectSpecularColor = kNoIndirectSpecularColor;
    m_UseRadianceAmbientProbe = false;
}

void RenderSettings::CheckConsistency()
{
    // A stored NaN would pass a plain clamp and reach the fog and halo built-ins.
    m_FogDensity = std::isnan(m_FogDensity) ? 0.0f : std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::isnan(m_HaloStrength) ? 0.0f : std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = RoundReflectionResolution(m_DefaultReflectionResolution);
    // Written as a negated comparison so that a NaN end also enters the branch. A start and end of
    // 50 give an end of 50.01.
    if (!(m_LinearFogEnd >= m_LinearFogStart + 0.01f))
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

FogState RenderSettings::ComputeFogState() const
{
    FogState state;
    state.mode = m_Fog ? m_FogMode : 0;
    // With fog off, the defaults of FogState are returned: start 10000, end 20000, density 0 and
    // zero params.
    if (state.mode == 0)
        return state;
    state.start = m_LinearFogStart;
    state.end = m_LinearFogEnd;
    state.density = m_FogDensity;
    float k = 0.0f;
    if (state.mode == 1)
    {
        const float d = state.end - state.start;
        // The setters do not check the range, so start and end can coincide here; k then becomes 0
        // instead of the result of a division by zero.
        k = std::fabs(d) > 1e-4f ? 1.0f / d : 0.0f;
    }
    const bool linearMode = state.mode == 1;
    // The first two terms let a shader use powers of two: 2^-(y*d) equals e^-(density*d), and
    // 2^-((x*d)^2) equals e^-((density*d)^2). The last two describe a line, z*d + w: for 0 to 300
    // they are -1/300 and 1, giving 1 at the start and 0 at distance 300.
    state.params = Vector4f(state.density * kInvSqrtLn2, state.density * kInvLn2, linearMode ? -k : 0.0f,
                            linearMode ? state.end * k : 0.0f);
    return state;
}

Texture* RenderSettings::GetSpotCookie() const
{
    Object* object = m_SpotCookie != kInstanceIDNone ? ResolvePPtr(m_SpotCookie) : nullptr;
    // The type check comes before the static_cast, so an id that names some other kind of object
    // gives null and not a bad pointer.
    return object != nullptr && object->Is(Texture::GetClassType()) ? static_cast<Texture*>(object) : nullptr;
}

Light* RenderSettings::GetSun() const
{
    if (g_LightAccess.resolveLight != nullptr && m_Sun != kInstanceIDNone)
    {
        // An id whose light cannot be resolved falls through to the search below, so a stale sun
        // acts like an unset one.
        if (Light* sun = g_LightAccess.resolveLight(m_Sun))
            return sun;
    }
    // Null when no search is installed, so callers have to handle a scene without a sun.
    return g_LightAccess.findBrightestDirectionalLight != nullptr ? g_LightAccess.findBrightestDirectionalLight()
                                                                  : nullptr;
}

ColorRGBAf RenderSettings::GetLightModelAmbient() const
{
    ColorRGBAf color = m_AmbientSkyColor;
    // Converted before halving, because the gamma curve is not linear and the other order would
    // give a different colour.
    if (GetActiveColorSpace() == 1)
        color = GammaToLinearSpace(color);
    return ColorRGBAf(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a * 0.5f);
}

void RenderSettings::InitializeClassGraphics() { InitializeBuiltinTextures(); }

void RegisterRenderSettingsClass(TypeRegistry& registry) { REGISTER_CLASS(RenderSettings); }
