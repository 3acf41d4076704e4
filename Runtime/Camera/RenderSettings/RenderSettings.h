#pragma once
// The per-scene render settings manager (manager-context slot 25): the scene's fog, ambient
// light, skybox, default reflection, halo and flare parameters, spot cookie and sun. Its class
// callbacks make the built-in textures once the device exists and forget them at clean-up.
// Main thread.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector4.h"

class Light;
class TypeRegistry;

// What the render settings ask of the lights, installed by the light class (the lights sit above
// the render settings): a light from its id, and the light manager's choice of sun.
struct RenderSettingsLightAccess
{
    Light* (*resolveLight)(InstanceID id) = nullptr;
    Light* (*findBrightestDirectionalLight)() = nullptr;
    // Every registered light refreshes its halo, then its flare.
    void (*refreshHalosAndFlares)() = nullptr;
};
void SetRenderSettingsLightAccess(const RenderSettingsLightAccess& access);

// The built-in spot cookie ("Soft.psd"), installed by the player's classes, which sit above the
// built-in resources: the id registered for the name (Reset), and the id the resource manager
// returns for it, which is 0 while it refuses the name (Apply).
struct RenderSettingsSpotCookieLookup
{
    InstanceID (*registeredID)() = nullptr;
    InstanceID (*resourceID)() = nullptr;
};
void SetRenderSettingsSpotCookieLookup(const RenderSettingsSpotCookieLookup& lookup);

// The reflection probes take the default reflection (cubemap id and intensity) when the settings
// apply; they sit above the render settings and install the call.
using RenderSettingsDefaultReflectionCall = void (*)(InstanceID texture, float intensity);
void SetRenderSettingsDefaultReflectionCall(RenderSettingsDefaultReflectionCall call);

// What the fog update writes: start, end and density (each in all four components of its
// built-in vector), "vorun_FogParams" and the fog mode whose keyword is set (0 for none).
struct FogState
{
    float start = 10000.0f;
    float end = 20000.0f;
    float density = 0.0f;
    Vector4f params{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t mode = 0;
};

class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings)
  public:
    static constexpr PersistentTypeID kClassID = 104;
    static constexpr float kDefaultHaloStrength = 0.5f;

    RenderSettings(MemLabelId label, ObjectCreationMode mode);
    ~RenderSettings() override = default;
    DECLARE_TRANSFER_FIELDS();

    void Reset() override;
    void CheckConsistency() override;
    // Mode 0 applies the settings when this is the scene's current manager, so that an additively
    // loaded scene changes nothing until it becomes active.
    void OnCreatedOrLoaded(int32_t mode) override;

    // Recomputes the derived state: a spot cookie that does not resolve becomes the built-in one,
    // then the rendering ambient probe, the fog state (with the fog
    // built-ins when a device exists), every light's halo and flare and the indirect specular
    // colour.
    void ApplySettings();
    // Stores the mode and recomputes the rendering ambient probe only.
    void SetAmbientMode(int32_t mode);
    // Takes the probe when a coefficient differs by more than 1e-5, then recomputes the indirect
    // specular colour and the rendering ambient probe; otherwise does nothing.
    void SetAmbientProbe(const SphericalHarmonicsL2& probe);
    // The probe the rest of the engine reads as the scene's ambient probe.
    const SphericalHarmonicsL2& GetRenderingAmbientProbe() const { return m_RenderingAmbientProbe; }
    const ColorRGBAf& GetIndirectSpecularColor() const { return m_IndirectSpecularColor; }
    const FogState& GetAppliedFogState() const { return m_AppliedFog; }
    // The per-camera-pass device built-ins: the light-model ambient, the three ambient colours,
    // the indirect specular colour and the shadow colour; marks the built-ins changed.
    void SetupBuiltinLightingParams() const;

    static void InitializeClass();
    static void InitializeClassGraphics();
    static void CleanupClass();

    bool GetFogEnabled() const { return m_Fog; }
    int32_t GetFogMode() const { return m_FogMode; }
    float GetFogDensity() const { return m_FogDensity; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    int32_t GetAmbientMode() const { return m_AmbientMode; }
    float GetAmbientIntensity() const { return m_AmbientIntensity; }
    const ColorRGBAf& GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    const ColorRGBAf& GetAmbientEquatorColor() const { return m_AmbientEquatorColor; }
    const ColorRGBAf& GetAmbientGroundColor() const { return m_AmbientGroundColor; }
    const ColorRGBAf& GetSubtractiveShadowColor() const { return m_SubtractiveShadowColor; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    int32_t GetDefaultReflectionMode() const { return m_DefaultReflectionMode; }
    int32_t GetDefaultReflectionResolution() const { return m_DefaultReflectionResolution; }
    int32_t GetReflectionBounces() const { return m_ReflectionBounces; }
    float GetReflectionIntensity() const { return m_ReflectionIntensity; }
    const SphericalHarmonicsL2& GetAmbientProbe() const { return m_AmbientProbe; }
    bool GetUseRadianceAmbientProbe() const { return m_UseRadianceAmbientProbe; }
    InstanceID GetSkyboxMaterialID() const { return m_SkyboxMaterial; }
    InstanceID GetSpotCookieID() const { return m_SpotCookie; }
    InstanceID GetSunID() const { return m_Sun; }

    void SetFogMode(int32_t mode) { m_FogMode = mode; }
    void SetFogDensity(float density) { m_FogDensity = density; }
    void SetLinearFogStart(float start) { m_LinearFogStart = start; }
    void SetLinearFogEnd(float end) { m_LinearFogEnd = end; }
    void SetHaloStrength(float strength) { m_HaloStrength = strength; }
    void SetDefaultReflectionResolution(int32_t resolution) { m_DefaultReflectionResolution = resolution; }
    void SetReflectionBounces(int32_t bounces) { m_ReflectionBounces = bounces; }
    // Stores the flag and re-runs the fog update.
    void SetFogEnabled(bool enabled);

    void SetSunID(InstanceID sun) { m_Sun = sun; }
    void SetSkyboxMaterialID(InstanceID material) { m_SkyboxMaterial = material; }
    void SetAmbientIntensity(float intensity) { m_AmbientIntensity = intensity; }
    void SetReflectionIntensity(float intensity) { m_ReflectionIntensity = intensity; }
    void SetUseRadianceAmbientProbe(bool use) { m_UseRadianceAmbientProbe = use; }
    void SetAmbientColors(const ColorRGBAf& sky, const ColorRGBAf& equator, const ColorRGBAf& ground)
    {
        m_AmbientSkyColor = sky;
        m_AmbientEquatorColor = equator;
        m_AmbientGroundColor = ground;
    }
    void SetSpotCookieID(InstanceID cookie) { m_SpotCookie = cookie; }
    // The default spot cookie when it resolves to a texture, else null.
    class Texture* GetSpotCookie() const;
    // The light m_Sun names; when it names none, the brightest directional light.
    Light* GetSun() const;

    // The fog update's values for the current fields and colour space.
    FogState ComputeFogState() const;
    // The sky colour, r, g, b gamma to linear in linear space, then all four times 0.5.
    ColorRGBAf GetLightModelAmbient() const;

  private:
    template <typename TransferFunction> friend void TransferRenderSettingsLayout(RenderSettings&, TransferFunction&);

    bool m_Fog = false;
    ColorRGBAf m_FogColor;
    int32_t m_FogMode = 3;
    float m_FogDensity = 0.01f;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    float m_AmbientIntensity = 1.0f;
    int32_t m_AmbientMode = 0;
    ColorRGBAf m_SubtractiveShadowColor;
    InstanceID m_SkyboxMaterial = kInstanceIDNone;
    float m_HaloStrength = kDefaultHaloStrength;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    InstanceID m_HaloTexture = kInstanceIDNone;
    InstanceID m_SpotCookie = kInstanceIDNone;
    int32_t m_DefaultReflectionMode = 0;
    int32_t m_DefaultReflectionResolution = 128;
    int32_t m_ReflectionBounces = 1;
    float m_ReflectionIntensity = 1.0f;
    InstanceID m_CustomReflection = kInstanceIDNone;
    SphericalHarmonicsL2 m_AmbientProbe{};
    InstanceID m_GeneratedSkyboxReflection = kInstanceIDNone;
    InstanceID m_Sun = kInstanceIDNone;
    ColorRGBAf m_IndirectSpecularColor;
    bool m_UseRadianceAmbientProbe = false;

    bool HasSkyboxMaterial() const;
    void UpdateRenderingAmbientProbe();
    void UpdateIndirectSpecularColor();
    void UpdateFog();
    // The light values of the global pass context before any light sets its own, and the halo
    // falloff texture.
    void ApplyPassContextLightDefaults() const;
    void ApplyHaloFalloff() const;

    SphericalHarmonicsL2 m_RenderingAmbientProbe{};
    FogState m_AppliedFog;
};

// Manager-context slot 25; null when no scene manager set is loaded.
RenderSettings* GetRenderSettings();
// 1 - exp(-(density * distance)^2).
float ExpSquaredFogFactor(float density, float distance);
// The power of two nearest to the resolution (ties go up), clamped to 16..2048.
int32_t RoundReflectionResolution(int32_t resolution);

void RegisterRenderSettingsClass(TypeRegistry& registry);
// The active-scene-changed callback: applies the manager in slot 25, when there is one.
void ApplyActiveRenderSettings();
