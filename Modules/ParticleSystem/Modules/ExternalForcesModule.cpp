/*
 * Turns the wind zones of a scene into velocity changes in two stages. GatherForceSources sizes
 * the context's snapshot list and sets the pulse time, then FillForceSources writes the entries,
 * so the two must run in that order over the same list. Update later reads the snapshot as const,
 * brings each source into the simulation's space and hands it to a directional or spherical loop
 * over groups of four particles. The property table at the end exposes the two settings by index.
 */
#include "Modules/ParticleSystem/Modules/ExternalForcesModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/Wind/WindZoneList.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleKernels;

void ExternalForcesModule::GatherForceSources(ParticleUpdateContext& context, const WindZoneListNode& zones)
{
    // The list is circular and the passed node is a head without a zone of its own, so an empty
    // list, whose head links to itself, counts 0.
    size_t count = 0;
    for (const WindZoneListNode* node = zones.next; node != &zones; node = node->next)
        ++count;
    context.forceSources.resize_uninitialized(count);
    const TimeManager* time = GetTimeManagerIfExists();
    context.forceTime = time != nullptr ? static_cast<float>(time->GetTimeSinceSceneLoad()) : 0.0f;
}

float ExternalForcesModule::PulsedStrength(float mainStrength, float pulseMagnitude, float pulseFrequency, float time)
{
    const float a = time * 3.1415927f * pulseFrequency;
    // The cosine term stays within ±0.999, so with magnitude 1 and strength 2 the result at time 0
    // is 2 × 1.999 = 3.998. A large magnitude can turn the result negative, which reverses the
    // push.
    return mainStrength *
           (pulseMagnitude * ((std::cos(a) + std::cos(a * 0.375f) + std::cos(a * 0.05f)) * 0.333f) + 1.0f);
}

void ExternalForcesModule::FillForceSources(ParticleUpdateContext& context, const WindZoneListNode& zones)
{
    size_t i = 0;
    // The size check stops the writing at the end of the storage sized earlier, even if zones were
    // linked since.
    for (const WindZoneListNode* node = zones.next; node != &zones && i < context.forceSources.size();
         node = node->next, ++i)
    {
        const WindZone& zone = *node->zone;
        ForceSourceSnapshot& source = context.forceSources[i];
        Transform* transform = zone.owner != nullptr ? zone.owner->QueryComponent<Transform>() : nullptr;
        source.mode = zone.mode;
        source.radius = zone.radius;
        // The entry is filled rather than skipped, because index i must keep step with the list
        // and the storage starts out uninitialised.
        if (transform == nullptr)
        {
            source.position = Vector3f(0.0f, 0.0f, 0.0f);
            source.forward = Vector3f(0.0f, 0.0f, 0.0f);
            source.strength = 0.0f;
            continue;
        }
        const Matrix4x4f m = transform->GetLocalToWorldMatrix();
        source.position = m.GetPosition();
        source.forward = Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2));
        source.strength =
            PulsedStrength(zone.mainStrength, zone.pulseMagnitude, zone.pulseFrequency, context.forceTime);
    }
}

void ExternalForcesModule::Update(const ParticleUpdateContext& context, const ParticleSystemMainSettings& settings,
                                  const ParticlePlaybackState& state, ParticleStore& store, size_t first, size_t end,
                                  const float timeStep[4]) const
{
    if (first >= end || context.forceSources.empty())
        return;
    const AABB bounds((state.boundsMin + state.boundsMax) * 0.5f, (state.boundsMax - state.boundsMin) * 0.5f);
    Matrix4x4f toSystem;
    toSystem.SetIdentity();
    if (settings.moveWithTransform != kParticleSimulationSpaceWorld)
        toSystem = state.worldToSimulation;
    for (const ForceSourceSnapshot& source : context.forceSources)
    {
        float k[4];
        // The four steps belong to lanes, counted from first, and are reused for each group of
        // four. A step of 0.5 s, strength 2 and multiplier 1 give k = 1.
        for (int lane = 0; lane < 4; ++lane)
            k[lane] = timeStep[lane] * source.strength * multiplier;
        if (source.mode == 0)
            ApplyDirectional(store, first, end, toSystem.MultiplyVector3(source.forward), k);
        else if (source.mode == 1)
        {
            const Vector3f centre = toSystem.MultiplyPoint3(source.position);
            // Particles outside the sphere would gain nothing anyway, so the test only saves work,
            // provided the bounds enclose the particles at their current positions.
            if (SphereIntersectsAABB(bounds, Vector4f(centre.x, centre.y, centre.z, source.radius)))
                ApplySpherical(store, first, end, centre, k, source.radius);
        }
    }
}

void ExternalForcesModule::ApplyDirectional(ParticleStore& store, size_t first, size_t end, const Vector3f& direction,
                                            const float k[4])
{
    const FloatX4 scale = Load(k);
    for (size_t i = first; i < end; i += 4)
    {
        // The last group may be short: five particles make one group of 4 and one of 1.
        const size_t n = std::min<size_t>(4, end - i);
        for (int axis = 0; axis < 3; ++axis)
        {
            float* v = store.velocity[axis].data() + i;
            StoreLanes(v, LoadLanes(v, n) + Splat(direction[axis]) * scale, n);
        }
    }
}

void ExternalForcesModule::ApplySpherical(ParticleStore& store, size_t first, size_t end, const Vector3f& centre,
                                          const float k[4], float radius)
{
    const FloatX4 inverseRadius = Splat(1.0f / radius);
    const FloatX4 scale = Load(k);
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        FloatX4 d[3];
        FloatX4 m = Splat(0.0f);
        for (int axis = 0; axis < 3; ++axis)
        {
            // Points from the particle to the centre, so a positive k pulls inward.
            d[axis] = Splat(centre[axis]) - LoadLanes(store.position[axis].data() + i, n);
            m = m + d[axis] * d[axis];
        }
        // At the centre the direction is undefined and nothing is added.
        const FloatX4 apart = Less(Splat(1e-30f), m);
        // The inner Select feeds 1 to the root in lanes at the centre, and the outer one then sets
        // r to 0 there. Elsewhere r is 1 / distance, which makes m * r the distance.
        const FloatX4 r = Select(apart, ReciprocalSqrt(Select(apart, m, Splat(1.0f))), Splat(0.0f));
        // Max before Min: NaN from a zero radius lands on 0.
        const FloatX4 f = Min(Max(m * r * inverseRadius, Splat(0.0f)), Splat(1.0f));
        // At distance 2 with radius 4, f is 0.5 and the factor is 1 - 0.25 = 0.75.
        const FloatX4 s = scale * (Splat(1.0f) - f * f);
        for (int axis = 0; axis < 3; ++axis)
        {
            float* v = store.velocity[axis].data() + i;
            StoreLanes(v, LoadLanes(v, n) + d[axis] * r * s, n);
        }
    }
}

namespace
{
// The position in this table is the index that ReadValue and WriteValue test, so both must change
// with the order.
constexpr ParticlePropertyDescription kExternalForcesProperties[] = {
    {"ExternalForcesModule.enabled", true},
    {"ExternalForcesModule.multiplier", false},
};
} // namespace

ExternalForcesModulePropertyBindings::ExternalForcesModulePropertyBindings()
    : ModulePropertyTable(kExternalForcesProperties,
                          sizeof(kExternalForcesProperties) / sizeof(kExternalForcesProperties[0]))
{
}

float ExternalForcesModulePropertyBindings::ReadValue(ParticleSystem& system, uint32_t index) const
{
    const ExternalForcesModule& module = system.GetModules().externalForcesModule;
    return index == 0 ? ParticlePropertyFloat(module.enabled) : module.multiplier;
}

void ExternalForcesModulePropertyBindings::WriteValue(ParticleSystem& system, uint32_t index, float value) const
{
    ExternalForcesModule& module = system.GetModules().externalForcesModule;
    if (index == 0)
        module.enabled = ParticlePropertyBool(value);
    else
        module.multiplier = value;
}
