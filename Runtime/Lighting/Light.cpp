/*
 * Implements the light component on top of a copy-on-write record. Setters obtain a sole copy
 * through MakeDataUnique, store the value, notify the registry and recompute the derived values,
 * which also refreshes the halo entry. Being added to or removed from the manager links or unlinks
 * the light in the registry and brings its halo in step. After CleanupOnMainThread the record is
 * gone, so the methods that use it must not be called any more.
 */
#include "Runtime/Lighting/Light.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Lighting/LightRegistry.h"
#include "Runtime/Math/ColorSpaceConversion.h"

#include <algorithm>

namespace
{
void NotifyRegistry(Light& light)
{
    if (LightRegistry* registry = GetLightRegistry())
        registry->NotifyLightChanged(light);
}

Transform* FindTransform(const Light& light)
{
    const GameObject* gameObject = light.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}
} // namespace

Light::Light(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_LightData(SharedLightData::Create(label))
{
}

// Releases the record only if CleanupOnMainThread has not already done so and cleared the pointer.
Light::~Light()
{
    if (m_LightData != nullptr)
        m_LightData->Release();
}

void Light::CleanupOnMainThread()
{
    // A light destroyed while registered leaves the registry and the halo list first.
    if (IsInList() || m_HaloHandle != 0)
        RemoveFromManager();
    Behaviour::CleanupOnMainThread();
    if (m_LightData == nullptr)
        return;
    m_LightData->Cleanup();
    m_LightData->Release();
    m_LightData = nullptr;
}

// With a count of 2, the light moves to a copy and the other holder keeps the old values. A
// reference taken earlier from GetLightData may then still point at the old record, so fetch it
// again after a write.
SharedLightData& Light::MakeDataUnique()
{
    if (m_LightData->GetRefCount() != 1)
    {
        SharedLightData* copy = SharedLightData::Create(m_LightData->GetMemoryLabel());
        copy->CopyFrom(*m_LightData);
        // This light keeps the buffers scripts attached; the lights still sharing the old data
        // run copies of their own.
        copy->m_CommandBuffers.CopyFrom(m_LightData->m_CommandBuffers);
        // Released only after both copies: other holders may let go in the meantime, which would
        // make this the last reference.
        m_LightData->Release();
        m_LightData = copy;
    }
    return *m_LightData;
}

void Light::OnCreatedOrLoaded(int32_t mode)
{
    Behaviour::OnCreatedOrLoaded(mode);
    MakeDataUnique().m_OwnerInstanceID = GetInstanceID();
    if ((mode & 1) == 0 && GetEnabled() && IsActive())
        SetTransformFromGameObject();
    Precompute();
    // Precompute has just made the record unique, so it can be written directly.
    m_LightData->UpdateCookie();
    NotifyRegistry(*this);
}

void Light::CheckConsistency()
{
    Behaviour::CheckConsistency();
    MakeDataUnique().Validate();
}

void Light::Reset() { MakeDataUnique().Reset(); }

void Light::SetTransformFromGameObject()
{
    if (Transform* transform = FindTransform(*this))
        MakeDataUnique().SetTransform(transform->GetLocalToWorldMatrixNoScale(),
                                      transform->GetWorldToLocalMatrixNoScale());
}

void Light::SetColor(const ColorRGBAf& color)
{
    MakeDataUnique().m_Color = color;
    NotifyRegistry(*this);
    Precompute();
}

void Light::SetColorTemperature(float temperature)
{
    MakeDataUnique().m_ColorTemperature = temperature;
    NotifyRegistry(*this);
    Precompute();
}

void Light::SetIntensity(float intensity)
{
    // The comparison is also false for NaN, which is therefore stored as 0.
    MakeDataUnique().m_Intensity = intensity >= 0.0f ? intensity : 0.0f;
    NotifyRegistry(*this);
    Precompute();
}

void Light::SetRange(float range)
{
    MakeDataUnique().m_Range = range > 0.0f ? range : 0.0f;
    NotifyRegistry(*this);
    Precompute();
}

void Light::SetSpotAngle(float angle)
{
    SharedLightData& data = MakeDataUnique();
    data.m_SpotAngle = angle;
    // Validate limits the stored angle; 500 becomes 179, for example.
    data.Validate();
    NotifyRegistry(*this);
    Precompute();
}

void Light::SetCookieSize(float size)
{
    SharedLightData& data = MakeDataUnique();
    data.m_CookieSize = size;
    data.Validate();
    NotifyRegistry(*this);
    Precompute();
}

void Light::SetDrawHalo(bool drawHalo)
{
    MakeDataUnique().m_DrawHalo = drawHalo;
    SetDirty();
    // Drawing a halo does not affect the derived colour, so only the halo entry is brought up to
    // date, without a full Precompute.
    UpdateHalo();
}

void Light::SetDirty() { NotifyRegistry(*this); }

void Light::Precompute()
{
    SharedLightData& data = MakeDataUnique();
    data.m_HasCookie = data.ResolveCookie() != nullptr;
    data.Precompute();
    // Must follow the record's Precompute, since the halo takes its colour from m_FinalColor.
    UpdateHalo();
    UpdateFlare();
}

bool Light::UpdateTransform()
{
    SetTransformFromGameObject();
    // Recomputes the record only; unlike Light::Precompute, this leaves the halo and flare alone.
    MakeDataUnique().Precompute();
    return true;
}

void Light::EnsureTransformUpToDate()
{
    LightRegistry* registry = GetLightRegistry();
    if (registry == nullptr || registry->IsLightTransformUnchanged(*this))
        return;
    // Handles the registry's pending transform changes as a whole, which is why the cheap check
    // for this light comes first.
    registry->ProcessChangedTransforms();
}

void Light::AddToManager()
{
    // The matrices are refreshed before registration, so the registry receives a light that is
    // already in place.
    SetTransformFromGameObject();
    if (!IsInList())
    {
        if (LightRegistry* registry = GetLightRegistry())
            registry->AddLight(*this);
    }
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManager()
{
    if (IsInList())
    {
        if (LightRegistry* registry = GetLightRegistry())
            registry->RemoveLight(*this);
        else
            RemoveFromList();
    }
    RemoveHalo();
    UpdateFlare();
}

void Light::RemoveHalo()
{
    if (m_HaloHandle == 0)
        return;
    HaloManager::RemoveHalo(HaloManager::GetHaloList(), m_HaloHandle);
    // Handles can be given out again, so a stale one could later remove another light's halo.
    m_HaloHandle = 0;
}

// Creates, refreshes or removes the halo entry so that it matches the light's current state. An
// inactive object, a disabled light or a cleared flag removes it.
void Light::UpdateHalo()
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (!m_LightData->m_DrawHalo || gameObject == nullptr || !gameObject->IsActive() || !GetEnabled())
    {
        RemoveHalo();
        return;
    }
    const RenderSettings* settings = GetRenderSettings();
    const float strength = settings != nullptr ? settings->GetHaloStrength() : RenderSettings::kDefaultHaloStrength;
    HaloList* list = HaloManager::GetHaloList();
    if (m_HaloHandle == 0)
    {
        m_HaloHandle = HaloManager::AddHalo(list);
        if (m_HaloHandle == 0)
            return;
    }
    // Looked up by handle on each update, because removals shift the entries behind them.
    HaloEntry* entry = HaloManager::FindHalo(list, m_HaloHandle);
    if (entry == nullptr)
        return;
    const SharedLightData& data = *m_LightData;
    ColorRGBAf color = data.m_FinalColor;
    // Halo colours are kept in gamma space; the vertex fill turns them back to linear when asked
    // to.
    if (GetActiveColorSpace() == kLinearColorSpace)
    {
        color.r = LinearToGammaSpace(color.r);
        color.g = LinearToGammaSpace(color.g);
        color.b = LinearToGammaSpace(color.b);
    }
    const float scale = LinearToGammaSpace(strength);
    color = ColorRGBAf(color.r * scale, color.g * scale, color.b * scale, color.a * scale);
    // An area light uses its longer side. With strength 0.5, a 2 by 6 area gives a size of 3, and
    // a point light of range 10 gives 5.
    const float extent = data.m_Type == kLightArea ? std::max(data.m_AreaSize.x, data.m_AreaSize.y) : data.m_Range;
    entry->transform = FindTransform(*this);
    entry->color = ColorRGBA32(color);
    entry->size = strength * extent;
    // The modulo keeps the shift inside the 32-bit mask, as a shift by 32 or more is undefined.
    entry->layerMask = 1u << (gameObject->GetLayer() % 32);
}

// No flare asset type is registered, so lights never hold flare entries.
void Light::UpdateFlare() { m_FlareHandle = -1; }
