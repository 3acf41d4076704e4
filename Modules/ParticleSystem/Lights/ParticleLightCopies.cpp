/*
 * Maintains a pool of reference-counted light copies that follow the lit particles of a system.
 * Update first moves the copies nobody else holds from the active to the free list, then takes
 * copies from that list, or creates them, and fills them from the template and the particle.
 * AddVisibleLights later offers the active copies to a camera and takes a reference for each
 * record it appends. The reference count links the two: a copy above 1 is still in use elsewhere
 * and stays out of the pool. SetTemplate has to supply a light before either step does anything.
 */
#include "Modules/ParticleSystem/Lights/ParticleLightCopies.h"

#include "Modules/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Modules/ParticleSystem/Modules/ColorModule.h"
#include "Modules/ParticleSystem/Modules/LightsModule.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Geometry/CullingPlanes.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kNegligible = 0.000001f;

// A type-3 light reaches as far as its area range.
float ReachOf(const SharedLightData& light) { return light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range; }

// Gives up only the list's own reference, so a copy that a camera record still holds survives.
void ReleaseLightList(dynamic_array<SharedLightData*>& list)
{
    for (SharedLightData* light : list)
        light->Release();
    list.clear();
}
} // namespace

ParticleLightCopies::ParticleLightCopies(MemLabelId label) : m_Label(label), m_Active(label), m_Free(label) {}

ParticleLightCopies::~ParticleLightCopies() { ReleaseLights(); }

float ParticleLightCopies::GetTemplateReach() const { return m_Template != nullptr ? ReachOf(*m_Template) : 1.0f; }

// Retains before it releases, so passing the current template again can't drop its last reference
// in between. A null light leaves the copies and the remembered id alone, so the same light can
// return later and go on using them.
void ParticleLightCopies::SetTemplate(SharedLightData* data, InstanceID id)
{
    if (data != nullptr)
        data->Retain();
    if (m_Template != nullptr)
        m_Template->Release();
    m_Template = data;
    if (data == nullptr || id == m_TemplateID)
        return;
    ReleaseLightList(m_Active);
    ReleaseLightList(m_Free);
    m_TemplateID = id;
}

void ParticleLightCopies::RecycleLights()
{
    // Compacts in place: kept never passes the read position, so no entry is overwritten before it
    // is read.
    size_t kept = 0;
    for (SharedLightData* light : m_Active)
    {
        if (light->GetRefCount() == 1)
            m_Free.push_back(light);
        else
            m_Active[kept++] = light;
    }
    m_Active.resize_uninitialized(kept);
}

void ParticleLightCopies::Update(const LightsModule& module, const ParticleStore& store,
                                 const ParticleLightFrame& frame)
{
    if (m_Template == nullptr)
        return;
    // Runs before the light-bit check, so a store without light bits still empties the active list
    // of copies no camera holds.
    RecycleLights();
    if (!store.hasLightBits)
        return;
    // Free copies are taken from the front and erased together after the loop, which avoids
    // shifting the list for each particle. Any surplus stays for later updates.
    size_t reused = 0;
    const size_t count = store.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        if (!ParticleStore::TestBit(store.lightBits, i))
            continue;
        SharedLightData* copy = nullptr;
        if (reused < m_Free.size())
            copy = m_Free[reused++];
        else
        {
            copy = SharedLightData::Create(m_Label);
            copy->CopyFrom(*m_Template);
            copy->m_OwnerInstanceID = static_cast<InstanceID>(AllocateNextInstanceID());
        }
        // Copies still held by a camera stay at the front of the list, and this update's copies
        // follow them.
        m_Active.push_back(copy);
        FillCopy(*copy, module, store, i, frame);
    }
    m_Free.erase(m_Free.begin(), m_Free.begin() + reused);
}

// Rewrites one copy from the template and particle i. Only Update calls it, with a copy that has
// just come from the free list or been created, so no camera is reading it.
void ParticleLightCopies::FillCopy(SharedLightData& copy, const LightsModule& module, const ParticleStore& store,
                                   size_t i, const ParticleLightFrame& frame) const
{
    const SharedLightData& source = *m_Template;
    ParticleRecord particle;
    GetParticleRecords(store, &particle, 1, i);

    const Matrix4x4f& m = frame.simulationToWorld;
    const Vector3f p = m.MultiplyPoint3(particle.position);
    Matrix4x4f localToWorld;
    if (source.m_Type == kLightPoint)
        localToWorld.SetTranslate(p);
    else
    {
        Vector3f d = particle.velocity + particle.animatedVelocity;
        const float length = Magnitude(d);
        // A particle at rest has no direction, so x is used and the division by a tiny length is
        // avoided.
        d = length > 0.00001f ? d / length : Vector3f(1.0f, 0.0f, 0.0f);
        d = m.MultiplyVector3(d);
        Quaternionf rotation;
        // A direction along y is parallel to the first up vector and leaves the roll undefined, so
        // x takes over as up.
        if (!LookRotationToQuaternion(d, Vector3f(0.0f, 1.0f, 0.0f), &rotation))
            LookRotationToQuaternion(d, Vector3f(1.0f, 0.0f, 0.0f), &rotation);
        localToWorld.SetTR(p, rotation);
    }
    Matrix4x4f worldToLocal;
    InvertMatrix4x4Affine(localToWorld, worldToLocal);
    copy.m_LocalToWorld = localToWorld;
    copy.m_WorldToLocal = worldToLocal;

    // Normalised age: a lifetime of 4 with 3 remaining gives 0.25. A zero lifetime reads the
    // curves at 0 instead of dividing by zero.
    const float t = particle.startLifetime != 0.0f
                        ? (particle.startLifetime - particle.remainingLifetime) / particle.startLifetime
                        : 0.0f;
    // The draw depends on the particle's seed, so it doesn't flicker between updates, and the
    // separate salts keep range and intensity from sharing one draw.
    const float g = module.rangeCurve.Evaluate(t, ParticleRandom01(particle.randomSeed, LightsModule::kRangeSalt));
    const float h =
        module.intensityCurve.Evaluate(t, ParticleRandom01(particle.randomSeed, LightsModule::kIntensitySalt));

    copy.m_Color = source.m_Color;
    copy.m_Intensity = h * source.m_Intensity;
    if (module.color || module.intensity)
    {
        // The tints build on each other in this order: start colour, colour module, then colour by
        // speed.
        ColorRGBA32 q = particle.startColor;
        if (frame.colorModule != nullptr)
            frame.colorModule->ModulateParticleColor(particle, q);
        if (frame.colorBySpeedModule != nullptr)
            frame.colorBySpeedModule->ModulateParticleColor(particle, q);
        const ColorRGBAf c(q.r / 255.0f, q.g / 255.0f, q.b / 255.0f, q.a / 255.0f);
        if (module.color)
            copy.m_Color = c;
        // Multiplies what the curve and the template already gave, so alpha 0 turns the light off.
        if (module.intensity)
            copy.m_Intensity *= c.a;
    }

    float range = ReachOf(source);
    if (module.range)
    {
        const ParticleStreams<3>& sizes = store.hasCurrentSize ? store.currentSize : store.size;
        const float x = sizes[0][i];
        const float y = store.has3DSize ? sizes[1][i] : x;
        const float z = store.has3DSize ? sizes[2][i] : x;
        range *= LightsModule::SizeRangeFactor(x, y, z, store.has3DSize, frame.cubeRootSizes);
    }
    // A template range of 2 with size factor 2, system scale 1.5 and curve value 0.5 ends at 3.
    range *= frame.scale * g;
    if (source.m_Type != kLightArea)
        copy.m_Range = range;

    // Copied again on each fill, because a reused copy may date from before the template light was
    // changed under the same id.
    copy.m_Type = source.m_Type;
    copy.m_CullingMask = source.m_CullingMask;
    copy.m_SpotAngle = source.m_SpotAngle;
    copy.m_CookieSize = source.m_CookieSize;
    copy.m_HasCookie = source.m_HasCookie;
    copy.m_Cookie = source.m_Cookie;
    copy.m_CookieBinding = source.m_CookieBinding;
    copy.m_RenderMode = source.m_RenderMode;
    copy.m_BakingOutput = source.m_BakingOutput;
    copy.m_Lightmapping = source.m_Lightmapping;
    copy.m_DrawHalo = source.m_DrawHalo;
    copy.m_Shadows = source.m_Shadows;
    copy.m_ColorTemperature = source.m_ColorTemperature;
    copy.m_UseColorTemperature = source.m_UseColorTemperature;
    // The derived values come with the fill, while the copies are the copy's only holder: a copy
    // a camera holds is read by its render jobs and never written.
    copy.Precompute();
    if (source.m_Type == kLightArea)
        copy.m_AreaRange = range;
}

// The template's type and mask decide for the whole set, since the copies take both from it at
// each fill.
void ParticleLightCopies::AddVisibleLights(int32_t type, int32_t maxLights, const LightCullingParameters& parameters,
                                           dynamic_array<VisibleLight>& records, int32_t& count) const
{
    if (m_Template == nullptr || m_Template->m_Type != type ||
        !IsLightActiveForCamera(*m_Template, parameters.cullingMask))
        return;
    // A negative limit becomes 0 before the cast, which would otherwise turn it into a huge count.
    // The limit counts copies visited, not copies accepted: culled ones use it up too.
    const size_t visits = std::min(m_Active.size(), static_cast<size_t>(std::max(maxLights, 0)));
    for (size_t i = 0; i < visits; ++i)
    {
        SharedLightData& light = *m_Active[i];
        const float reach = ReachOf(light);
        if (reach < kNegligible || light.m_Intensity < kNegligible)
            continue;
        const Vector3f centre = light.m_LocalToWorld.GetPosition();
        const Vector4f sphere(centre.x, centre.y, centre.z, reach);
        // Keeps a light whose sphere still crosses the planes: a centre 3 behind them with a reach
        // of 2 is dropped. The negated test also drops a NaN.
        if (!(reach > DistanceBehindPlanes(centre, parameters.cullingPlanes, parameters.cullingPlaneCount)))
            continue;
        Rectf rects[2];
        uint8_t eyes = 0;
        CalculateLightScreenRect(parameters, light, rects, eyes);
        // This reference belongs to the record and keeps RecycleLights from reusing the copy until
        // it is released.
        light.Retain();
        VisibleLight& record = records.emplace_back();
        record.light = &light;
        SetupVisibleLight(parameters, light, sphere, rects, parameters.stereo, true, record, 1.0f);
        ++count;
    }
}

// Can run twice, as when the destructor follows an explicit call: the template is null and the
// lists are empty by then.
void ParticleLightCopies::ReleaseLights()
{
    if (m_Template != nullptr)
        m_Template->Release();
    m_Template = nullptr;
    ReleaseLightList(m_Active);
    ReleaseLightList(m_Free);
}
