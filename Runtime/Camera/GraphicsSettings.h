#pragma once
// The renderer's project-wide settings (context slot 6), loaded from the global game managers
// file: the shader of each built-in render path, the per-tier rendering options (the one of the
// device's graphics tier is in force), the default transparency sort of cameras and the two
// lighting switches. It renders nothing; cameras and the render loops read it on the main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class Material;

// The shader of one built-in render-path feature; mode 0 switches the feature off.
struct BuiltinShaderSettings
{
    InstanceID m_Shader = kInstanceIDNone;
    int32_t m_Mode = 1;

    bool IsEnabled() const { return m_Mode != 0; }
    // Brings the caller's cached material in line with the shader: created (hidden, not saved)
    // when there is none, given the shader when it has another. A shader whose active subshader
    // has fewer passes than asked is reported and leaves the cache as it was; so does no shader.
    void GetOrCreateMaterial(Material*& cached, int32_t minimumPassCount) const;
    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// The index the render paths pick a built-in entry by; any other value picks the deferred one.
enum BuiltinShaderType : int32_t
{
    kBuiltinShaderDeferred = 0,
    kBuiltinShaderDeferredReflections = 1,
    kBuiltinShaderLegacyDeferred = 2,
    kBuiltinShaderScreenSpaceShadows = 3,
    kBuiltinShaderDepthNormals = 4,
    kBuiltinShaderMotionVectors = 5,
    kBuiltinShaderLightHalo = 6,
    kBuiltinShaderLensFlare = 7,
};

// The rendering options of one graphics tier; all zero by default.
struct TierGraphicsSettings
{
    int32_t renderingPath = 0;
    int32_t hdrMode = 0;
    int32_t realtimeGICPUUsage = 0;
    bool useCascadedShadowMaps = false;
    bool prefer32BitShadowMaps = false;
    bool enableLPPV = false;
    bool useHDR = false;

    static const char* GetTypeString() { return "TierGraphicsSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// One shader compiler's define sets of the three tiers, each one 32-bit word; only carried.
struct PlatformShaderDefines
{
    static constexpr int32_t kTierCount = 3;
    int32_t shaderPlatform = 0;
    uint32_t defines[kTierCount] = {};

    static const char* GetTypeString() { return "PlatformShaderDefines"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

class GraphicsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(GraphicsSettings)
  public:
    static constexpr PersistentTypeID kClassID = 30;
    static constexpr int32_t kTierCount = 3;
    GraphicsSettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    DECLARE_TRANSFER_FIELDS();

    // The switch modes become 1, the preloaded collections go, the tiers and the sort and lighting
    // values return to their defaults; shaders, included shaders, the sprite material, the
    // pipeline and the define sets stay.
    void ContextualReset() override;

    BuiltinShaderSettings& GetBuiltinShaderSettings(int32_t type);
    // The tier of the device's capability record (0..2); read each time, never cached.
    const TierGraphicsSettings& GetCurrentTierSettings() const;
    InstanceID GetCustomRenderPipeline() const { return m_CustomRenderPipeline; }
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    // Warms up every preloaded collection that resolves, in list order (each once per run).
    void WarmUpPreloadedShaders();
    // Recomputes every light's final colour with the switch; through the installed refresh (the
    // lights sit above), nothing without one.
    void RefreshLightColors(bool linearIntensity);
    using LightColorRefresh = void (*)(bool linearIntensity);
    static void SetLightColorRefresh(LightColorRefresh refresh);
    // The stored switches: a changed value is kept and the lights are refreshed.
    void ApplyStoredLightsUseLinearIntensity(bool value);
    void ApplyStoredLightsUseColorTemperature(bool value);

    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_ScreenSpaceShadows;
    BuiltinShaderSettings m_LegacyDeferred;
    BuiltinShaderSettings m_MotionVectors;
    BuiltinShaderSettings m_DepthNormals;
    BuiltinShaderSettings m_LightHalo;
    BuiltinShaderSettings m_LensFlare;
    dynamic_array<InstanceID> m_AlwaysIncludedShaders{MemLabelId(kMemRenderer)};
    dynamic_array<InstanceID> m_PreloadedShaders{MemLabelId(kMemRenderer)};
    InstanceID m_SpritesDefaultMaterial = kInstanceIDNone;
    InstanceID m_CustomRenderPipeline = kInstanceIDNone;
    TierGraphicsSettings m_TierSettings[kTierCount];
    dynamic_array<PlatformShaderDefines> m_ShaderDefinesPerShaderCompiler{MemLabelId(kMemDynamicArray)};
    int32_t m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis = Vector3f(0.0f, 0.0f, 1.0f);
    // Whether light intensities multiply linear colours (on) or gamma colours (off).
    bool m_LightsUseLinearIntensity = false;
    bool m_LightsUseColorTemperature = false;
};

// Null before the global managers are loaded.
GraphicsSettings* GetGraphicsSettingsPtr();
