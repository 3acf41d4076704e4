/*
 * Stores a light's settings and the values derived from them in a record that deletes itself with
 * its last reference. Settings are plain fields: after a change, Validate brings them into range
 * and Precompute then derives the colour, cone terms, description, area range and GPU data.
 * SetTransform refreshes only the GPU data. The falloff table has a count of its own, and the
 * record holds one reference to it, which is exchanged on refresh or copy and dropped on
 * destruction.
 */
#include "Runtime/Lighting/SharedLightData.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Lighting/InputLightFalloffTable.h"
#include "Runtime/Lighting/LightShaderData.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/ColorTemperature.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
constexpr int32_t kCubeMapDimension = 4;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// A NaN ends at the lower bound, like any other value below it.
float Clamp(float value, float low, float high)
{
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}
// A NaN fails the comparison and becomes 0, like a negative value.
float AtLeastZero(float value) { return value >= 0.0f ? value : 0.0f; }
} // namespace

SharedLightData::SharedLightData(MemLabelId label) : m_Label(label)
{
    // Identity matches the description's defaults, which place the light at the origin facing
    // along z.
    m_LocalToWorld.SetIdentity();
    m_WorldToLocal.SetIdentity();
}

SharedLightData::~SharedLightData() { ReleaseFalloffTableRef(m_FalloffTable); }

SharedLightData* SharedLightData::Create(MemLabelId label)
{
    // The memory comes from a labelled allocation, so Release destroys and frees in two steps; a
    // plain delete would not match it.
    void* memory = AllocateWithLabel(sizeof(SharedLightData), 16, label, kAllocateOptionNone, "", __LINE__);
    return new (memory) SharedLightData(label);
}

void SharedLightData::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means that this call dropped the
    // last reference. The acquire-release order makes other threads' earlier writes visible before
    // the record is destroyed.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    Cleanup();
    // Copied out because the member no longer exists once the destructor has run.
    const MemLabelId label = m_Label;
    this->~SharedLightData();
    FreeWithLabel(this, label);
}

void SharedLightData::CopyFrom(const SharedLightData& other)
{
    m_OwnerInstanceID = other.m_OwnerInstanceID;
    m_Color = other.m_Color;
    m_CullingMask = other.m_CullingMask;
    m_Type = other.m_Type;
    m_Intensity = other.m_Intensity;
    m_Range = other.m_Range;
    m_AreaSize = other.m_AreaSize;
    m_SpotAngle = other.m_SpotAngle;
    m_CookieSize = other.m_CookieSize;
    m_SpotCotangent = other.m_SpotCotangent;
    m_SpotInverseCosine = other.m_SpotInverseCosine;
    m_RenderMode = other.m_RenderMode;
    m_BakingOutput = other.m_BakingOutput;
    m_Lightmapping = other.m_Lightmapping;
    m_HasCookie = other.m_HasCookie;
    m_DrawHalo = other.m_DrawHalo;
    m_Cookie = other.m_Cookie;
    m_CookieBinding = other.m_CookieBinding;
    m_ColorTemperature = other.m_ColorTemperature;
    m_UseColorTemperature = other.m_UseColorTemperature;
    m_Shadows = other.m_Shadows;
    m_FinalColor = other.m_FinalColor;
    m_AreaRange = other.m_AreaRange;
    m_LocalToWorld = other.m_LocalToWorld;
    m_WorldToLocal = other.m_WorldToLocal;
    m_BounceIntensity = other.m_BounceIntensity;
    m_Description = other.m_Description;
    m_CommandBuffers.ShareFrom(other.m_CommandBuffers);
    // An unchanged table needs no counting. Otherwise the old one can go first, since `other`
    // still holds its own reference to the new one.
    if (other.m_FalloffTable != m_FalloffTable)
    {
        ReleaseFalloffTableRef(m_FalloffTable);
        m_FalloffTable = other.m_FalloffTable;
        if (m_FalloffTable != nullptr)
            m_FalloffTable->Retain();
    }
}

void SharedLightData::Reset()
{
    m_Description = LightDescription();
    m_Shadows = ShadowSettings();
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Type = kLightPoint;
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_AreaSize = Vector2f(1.0f, 1.0f);
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    // The derived values are written as constants that fit the settings above: half of 30 degrees
    // is 15, whose cotangent is 3.7320508 and whose inverse cosine is 1.0352762. A changed default
    // needs its constant changed too.
    m_SpotCotangent = 3.7320508f;
    m_SpotInverseCosine = 1.0352762f;
    m_RenderMode = 0;
    m_Lightmapping = kLightmapBakeRealtime;
    m_HasCookie = false;
    m_DrawHalo = false;
    m_CullingMask = 0xffffffffu;
    m_ColorTemperature = 6570.0f;
    m_UseColorTemperature = false;
    m_FinalColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // From intensity 1 and a 1 x 1 area: sqrt(1 / 0.005 - 1) x 0.5, about 7.053.
    m_AreaRange = 7.0533f;
    m_CookieBinding = TextureBindingInfo();
    m_BounceIntensity = 1.0f;
    RefreshFalloffTable();
}

Texture* SharedLightData::ResolveCookie() const
{
    if (m_Cookie == kInstanceIDNone)
        return nullptr;
    Object* object = ResolvePPtr(m_Cookie);
    // The id may lead to an object of another class, so the type test has to come before the cast.
    return object != nullptr && object->Is(Texture::GetClassType()) ? static_cast<Texture*>(object) : nullptr;
}

void SharedLightData::Validate()
{
    if (const Texture* cookie = ResolveCookie())
    {
        const bool cube = cookie->GetDimension() == kCubeMapDimension;
        // A point light takes only a cube map, and the other types only a texture that is not one.
        // The wrong kind is dropped silently, while a spot cookie of, say, 64 x 32 is dropped with
        // an error.
        if (m_Type == kLightPoint ? !cube : cube)
            m_Cookie = kInstanceIDNone;
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", m_OwnerInstanceID);
            m_Cookie = kInstanceIDNone;
        }
    }
    // Out-of-range types move to the nearest end, so 7 becomes area (3) and is then forced to
    // baked below.
    m_Type = std::min(std::max(m_Type, int32_t(kLightSpot)), int32_t(kLightArea));
    // The valid values are 1, 2 and 4, so a range clamp would let 3 through.
    if (m_Lightmapping != kLightmapBakeMixed && m_Lightmapping != kLightmapBakeBaked &&
        m_Lightmapping != kLightmapBakeRealtime)
        m_Lightmapping = kLightmapBakeRealtime;
    if (m_Type == kLightArea)
        m_Lightmapping = kLightmapBakeBaked;
    m_Range = AtLeastZero(m_Range);
    m_Intensity = AtLeastZero(m_Intensity);
    m_AreaSize.x = AtLeastZero(m_AreaSize.x);
    m_AreaSize.y = AtLeastZero(m_AreaSize.y);
    // Keeps half the angle between 0.5 and 89.5 degrees, where neither the sine nor the cosine
    // that Precompute divides by is zero.
    m_SpotAngle = Clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = AtLeastZero(m_CookieSize);
    m_Shadows.m_Strength = Clamp(m_Shadows.m_Strength, 0.0f, 1.0f);
    m_Shadows.m_Bias = Clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_NormalBias = Clamp(m_Shadows.m_NormalBias, 0.0f, 3.0f);
    // The lower bound depends on the range, which must already be clamped: a range of 2 allows
    // 0.02, and a range of 10 or more allows 0.1.
    m_Shadows.m_NearPlane = Clamp(m_Shadows.m_NearPlane, std::min(0.01f * m_Range, 0.1f), 10.0f);
    m_BounceIntensity = AtLeastZero(m_BounceIntensity);
}

void SharedLightData::PrecomputeColor(bool linearIntensity)
{
    const float intensity = m_Intensity;
    // The two paths differ in when the intensity is applied. For a channel of 0.5 at intensity 2,
    // this one converts 0.5 and doubles the result, while the other converts the product 1.0.
    // Colour temperature counts only here, and alpha is never converted.
    if (linearIntensity)
    {
        const ColorRGBAf tint =
            m_UseColorTemperature ? ColorTemperatureToRGB(m_ColorTemperature) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        m_FinalColor = ColorRGBAf(tint.r * GammaToLinearSpace(m_Color.r) * intensity,
                                  tint.g * GammaToLinearSpace(m_Color.g) * intensity,
                                  tint.b * GammaToLinearSpace(m_Color.b) * intensity, tint.a * m_Color.a * intensity);
    }
    else
    {
        m_FinalColor = ColorRGBAf(GammaToLinearSpace(intensity * m_Color.r), GammaToLinearSpace(intensity * m_Color.g),
                                  GammaToLinearSpace(intensity * m_Color.b), intensity * m_Color.a);
    }
}

float ComputeLightAreaRange(float intensity, const Vector2f& areaSize)
{
    // Written as a negation so that a NaN intensity also ends here.
    if (!(intensity >= 0.005f))
        return 0.0f;
    // An intensity of 0.505 with sides 2 and 4 gives sqrt(101 - 1) x 4 x 0.5 = 20.
    const float range = std::sqrt(intensity / 0.005f - 1.0f) * std::max(areaSize.x, areaSize.y) * 0.5f;
    // An infinite intensity over a side of 0 gives no number either.
    return range >= 0.0f ? range : 0.0f;
}

void SharedLightData::Precompute()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    // Without graphics settings the colour takes the path that multiplies before converting.
    PrecomputeColor(settings != nullptr && settings->m_LightsUseLinearIntensity);
    const float halfAngle = m_SpotAngle * 0.5f * kDegreesToRadians;
    const float sn = std::sin(halfAngle);
    const float cs = std::cos(halfAngle);
    // A spot angle of 90 degrees gives a cotangent of 1 and an inverse cosine of about 1.414.
    m_SpotCotangent = cs / sn;
    m_SpotInverseCosine = 1.0f / cs;
    UpdateLightDescription(*this, m_Description);
    m_AreaRange = ComputeLightAreaRange(m_Intensity, m_AreaSize);
    // Comes last because it is handed the whole record, with the colour, cone terms and area range
    // already up to date.
    PrecalcLightGPUData(*this, m_GPUData);
}

void SharedLightData::SetTransform(const Matrix4x4f& localToWorldNoScale, const Matrix4x4f& worldToLocalNoScale)
{
    m_LocalToWorld = localToWorldNoScale;
    m_WorldToLocal = worldToLocalNoScale;
    // Precompute reports an unsupported type; here only the placement is refreshed.
    if (m_Type >= kLightSpot && m_Type <= kLightArea)
        PrecalcLightGPUData(*this, m_GPUData);
}

void SharedLightData::UpdateCookie()
{
    // Starts from an empty binding, so nothing of an earlier cookie remains.
    m_CookieBinding = TextureBindingInfo();
    FillTextureBindingInfo(m_CookieBinding, ResolveCookie(), true);
}

// Reports what the last bake produced, not what is requested: a light whose m_Lightmapping is
// mixed counts as realtime until its baking output says it is baked. Area lights are baked in
// either case.
LightmapBakeMode SharedLightData::GetLightmapBakeMode() const
{
    LightmapBakeMode mode;
    mode.mixedLightingMode = m_BakingOutput.lightmapBakeMode.mixedLightingMode;
    if (m_Type == kLightArea)
        mode.lightmapBakeType = kLightmapBakeBaked;
    else if (m_BakingOutput.isBaked)
        mode.lightmapBakeType = m_BakingOutput.lightmapBakeMode.lightmapBakeType;
    else
        mode.lightmapBakeType = kLightmapBakeRealtime;
    return mode;
}

void SharedLightData::RefreshFalloffTable()
{
    VorunInputLightFalloffTable* current = GetInputLightFalloffTable();
    // Returning early for the same table keeps repeated calls from adding references.
    if (current == m_FalloffTable)
        return;
    current->Retain();
    ReleaseFalloffTableRef(m_FalloffTable);
    m_FalloffTable = current;
}

void UpdateLightDescription(const SharedLightData& light, LightDescription& description)
{
    // A type that Validate has clamped passes this test.
    if (light.m_Type < kLightSpot || light.m_Type > kLightArea)
    {
        ErrorString("Unsupported light type");
        return;
    }
    // Read from the matrix as it stands, so a new transform shows in the description only once
    // Precompute has run after it.
    const Vector3f position = light.m_LocalToWorld.GetPosition();
    const Vector3f forward = light.m_LocalToWorld.GetAxisZ();
    description.position = Vector4f(position.x, position.y, position.z, 1.0f);
    description.direction = Vector4f(forward.x, forward.y, forward.z, 1.0f);
    description.type = light.m_Type;
    description.range = light.m_Range;
    // The cosine is of the half angle, so a 60 degree spot stores cos 30, about 0.866.
    description.spotCosHalfAngle =
        light.m_Type == kLightSpot ? std::cos(light.m_SpotAngle * 0.5f * kDegreesToRadians) : 1.0f;
    description.areaSize = light.m_AreaSize;
}
