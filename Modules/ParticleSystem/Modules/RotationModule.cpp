/*
 * Gives particles a spin that depends on their age, in two ways that must agree. Update adds the
 * speed at the current age to the angular velocity, while InitializeNewParticles adds the angle
 * already turned since birth, the integral of that same speed, to the rotation. Both use the same
 * axes, direction sign and magnitude salt, so a particle continues the motion it was started with.
 */
#include "Modules/ParticleSystem/Modules/RotationModule.h"

#include "Modules/ParticleSystem/Modules/ParticleRotationSpin.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

#include <algorithm>

using namespace ParticleModuleKernels;

namespace
{
constexpr float kQuarterTurnPerSecond = 0.7853982f;

} // namespace

void RotationModule::ResetToDefaults()
{
    enabled = false;
    separateAxes = false;
    x.Reset(kMinMaxCurveConstant, 0.0f);
    y.Reset(kMinMaxCurveConstant, 0.0f);
    curve.Reset(kMinMaxCurveConstant, kQuarterTurnPerSecond);
}

void RotationModule::Update(ParticleStore& store, size_t first, size_t end, float directionChance) const
{
    // Ages are stored in percent and curves take times from 0 to 1, so an age of 50 is evaluated
    // at 0.5.
    SpinAxes(separateAxes, x, y, curve, store, first, end, directionChance, kMagnitudeSalt,
             [&](size_t i, size_t n) { return LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f); });
}

void RotationModule::InitializeNewParticles(ParticleStore& store, size_t first, size_t end, float directionChance) const
{
    if (first >= end)
        return;
    const MinMaxCurve* curves[3];
    int axes[3];
    const int count = HandledRotationAxes(separateAxes, x, y, curve, store, curves, axes);
    CurveIntegrals integrals[3];
    // Prepared once per axis, as the curves do not change between particles.
    for (int k = 0; k < count; ++k)
        integrals[k].Prepare(*curves[k], false);
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        const uint32_t* seeds = store.randomSeed.data() + i;
        // The integral is over normalised age, so the lifetime in seconds turns it into an angle.
        // For a ramp to 3 at half of a 2 s lifetime, the integral is 1.5 × 0.5² = 0.375 and the
        // angle 0.75 radians.
        const FloatX4 turn = StartLifetime(LoadLanes(store.inverseStartLifetime.data() + i, n)) *
                             RotationDirectionSign(seeds, n, Splat(directionChance));
        float a[4], r2[4], once[4], unused[4];
        Store(a, LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f));
        // The same salt as in Update; another one would give curves with a random magnitude a
        // starting angle that does not fit their later speed.
        Store(r2, ParticleRandom01X4(seeds, n, kMagnitudeSalt));
        for (int k = 0; k < count; ++k)
        {
            integrals[k].Evaluate(a, r2, once, unused);
            float* rotation = store.rotation[axes[k]].data() + i;
            // Adds to the rotation, so the start rotation is kept.
            StoreLanes(rotation, LoadLanes(rotation, n) + turn * Load(once), n);
        }
    }
}

namespace
{
constexpr ParticlePropertyDescription kRotationProperties[] = {
    {"RotationModule.enabled", true},          {"RotationModule.x.scalar", false},
    {"RotationModule.x.minScalar", false},     {"RotationModule.y.scalar", false},
    {"RotationModule.y.minScalar", false},     {"RotationModule.curve.scalar", false},
    {"RotationModule.curve.minScalar", false},
};
constexpr uint32_t kRotationPropertyCount = sizeof(kRotationProperties) / sizeof(kRotationProperties[0]);

} // namespace

RotationModulePropertyBindings::RotationModulePropertyBindings()
    : ModuleCurvePropertyBindings(kRotationProperties, kRotationPropertyCount)
{
}

ModuleCurveProperties RotationModulePropertyBindings::GetHead(ParticleSystem& system) const
{
    RotationModule& module = system.GetModules().rotationModule;
    // Must follow the order of the table above: y.minScalar is index 4 and curve.scalar index 5.
    return {module.enabled, {&module.x, &module.y, &module.curve}, 3};
}
