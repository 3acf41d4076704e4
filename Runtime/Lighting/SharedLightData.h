#pragma once
// Everything rendering needs of one light, in a reference-counted record that render and shadow
// jobs may keep while the light's component changes (it copies on write) or goes away.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Lighting/LightGPUData.h"
#include "Runtime/Lighting/TextureBindingInfo.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <atomic>
#include <cstdint>

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

// The points of a light's shadow rendering that command buffers attach to.
enum LightEvent : int32_t
{
    kLightEventBeforeShadowMap = 0,
    kLightEventAfterShadowMap = 1,
    kLightEventBeforeScreenspaceMask = 2,
    kLightEventAfterScreenspaceMask = 3,
    kLightEventBeforeShadowMapPass = 4,
    kLightEventAfterShadowMapPass = 5,
    kLightEventCount = 6,
};

enum LightmapBakeType : int32_t
{
    kLightmapBakeMixed = 1,
    kLightmapBakeBaked = 2,
    kLightmapBakeRealtime = 4,
};

struct ShadowSettings
{
    int32_t m_Type = 0;        // 0 none, 1 hard, 2 soft
    int32_t m_Resolution = -1; // -1: from the quality settings
    int32_t m_CustomResolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;
};

struct LightmapBakeMode
{
    int32_t lightmapBakeType = kLightmapBakeRealtime;
    int32_t mixedLightingMode = 2;
};

struct LightBakingOutput
{
    int32_t probeOcclusionLightIndex = -1;
    int32_t occlusionMaskChannel = -1;
    LightmapBakeMode lightmapBakeMode;
    bool isBaked = false;
};

// What the lighting system (the realtime GI runtime) knows of a light: where it is, where it
// points (the light's forward axis) and its falloff terms. Refilled whenever the light's derived
// values are.
struct LightDescription
{
    Vector4f position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4f direction{0.0f, 0.0f, 1.0f, 1.0f};
    int32_t type = kLightPoint;
    float range = 10.0f;
    // Of half the spot angle; 1 for lights without a cone.
    float spotCosHalfAngle = 1.0f;
    Vector2f areaSize{1.0f, 1.0f};
};

class SharedLightData
{
  public:
    class VorunInputLightFalloffTable;

    explicit SharedLightData(MemLabelId label);
    ~SharedLightData();
    SharedLightData(const SharedLightData&) = delete;
    SharedLightData& operator=(const SharedLightData&) = delete;

    // A new record (count 1) under `label`; Release frees it at count 0.
    static SharedLightData* Create(MemLabelId label);
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    MemLabelId GetMemoryLabel() const { return m_Label; }

    // Every setting and derived value of `other`; the count, label and falloff reference stay
    // this record's own (the falloff reference is taken anew). The command buffers are shared: a
    // particle's copy of its template light runs the template's buffers and leaves them attached.
    void CopyFrom(const SharedLightData& other);

    void Reset();
    // Drops unusable cookies and clamps every value into its range.
    void Validate();
    // The final colour only; `linearIntensity` is the graphics settings' flag.
    void PrecomputeColor(bool linearIntensity);
    // Every derived value.
    void Precompute();
    void SetTransform(const Matrix4x4f& localToWorldNoScale, const Matrix4x4f& worldToLocalNoScale);
    void UpdateCookie();
    LightmapBakeMode GetLightmapBakeMode() const;
    // The main thread's clean-up: every command buffer leaves the event lists.
    void Cleanup() { m_CommandBuffers.ClearAll(); }
    // Takes a reference to the GI runtime's current table and drops the one held before.
    void RefreshFalloffTable();
    const VorunInputLightFalloffTable* GetFalloffTable() const { return m_FalloffTable; }

    // The cookie resolved to a live texture, or null.
    class Texture* ResolveCookie() const;

    InstanceID m_OwnerInstanceID = kInstanceIDNone;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_CullingMask = 0xffffffffu;
    int32_t m_Type = kLightPoint;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    Vector2f m_AreaSize{1.0f, 1.0f};
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float m_SpotCotangent = 3.7320508f;
    float m_SpotInverseCosine = 1.0352762f;
    int32_t m_RenderMode = 0;
    LightBakingOutput m_BakingOutput;
    int32_t m_Lightmapping = kLightmapBakeRealtime;
    bool m_HasCookie = false;
    bool m_DrawHalo = false;
    InstanceID m_Cookie = kInstanceIDNone;
    TextureBindingInfo m_CookieBinding;
    float m_ColorTemperature = 6570.0f;
    bool m_UseColorTemperature = false;
    ShadowSettings m_Shadows;
    ColorRGBAf m_FinalColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_AreaRange = 7.0533f;
    Matrix4x4f m_LocalToWorld;
    Matrix4x4f m_WorldToLocal;
    float m_BounceIntensity = 1.0f;
    LightDescription m_Description;
    // Per light event (before and after the shadow map, the screen-space mask and the shadow-map
    // pass) the command buffers attached to it.
    RenderEventsContext m_CommandBuffers{kLightEventCount, kMemRenderer};
    // Refreshed by Precompute and SetTransform.
    LightGPUData m_GPUData{};

  private:
    MemLabelId m_Label;
    std::atomic<int32_t> m_RefCount{1};
    VorunInputLightFalloffTable* m_FalloffTable = nullptr;
};

// Fills the description from the light's type, transform and shape; any other type than spot,
// directional, point and area logs "Unsupported light type" and leaves it as it was.
void UpdateLightDescription(const SharedLightData& light, LightDescription& description);

// The area range of an area light: sqrt(intensity / 0.005 - 1) x the larger side x 0.5, and 0
// for intensities below 0.005, where the square root has no real value (and wherever the
// product is not a number).
float ComputeLightAreaRange(float intensity, const Vector2f& areaSize);
