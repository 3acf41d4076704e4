/*
 * Computes particle sizes as start size times a curve of normalised age, for a range of a store in
 * Update and for one record in ModulateParticleSize, and exposes the curve scalars as bindable
 * properties. Both paths pick the axis curve through CurveOfAxis and use the same random salt, so
 * they agree on a particle's factor.
 */
#include "Modules/ParticleSystem/Modules/SizeModule.h"

#include "Modules/ParticleSystem/Modules/ParticleSizeScaling.h"
#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

#include <algorithm>

using namespace ParticleModuleKernels;

namespace
{
const MinMaxCurve& CurveOfAxis(const SizeModule& module, int axis)
{
    // The x axis uses curve in both modes; y and z keep their values but have no effect until
    // separateAxes is set.
    if (!module.separateAxes || axis == 0)
        return module.curve;
    return axis == 1 ? module.y : module.z;
}

} // namespace

void SizeModule::ResetToDefaults()
{
    enabled = false;
    separateAxes = false;
    for (MinMaxCurve* c : {&curve, &y, &z})
        c->Reset(kMinMaxCurveCurve, 1.0f);
}

void SizeModule::Update(ParticleStore& store, size_t first, size_t end) const
{
    ScaleSizes(
        store, first, end, false, kRandomSalt, [&](int axis) -> const MinMaxCurve& { return CurveOfAxis(*this, axis); },
        [&](size_t i, size_t n) { return LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f); });
}

void SizeModule::ModulateParticleSize(const ParticleRecord& particle, bool allAxes, float size[3]) const
{
    // Start lifetime 2 with 0.5 remaining gives t = 1.5 / 2 = 0.75. A zero lifetime takes t = 0
    // instead of dividing by zero.
    const float t = particle.startLifetime > 0.0f
                        ? (particle.startLifetime - particle.remainingLifetime) / particle.startLifetime
                        : 0.0f;
    const float r = ParticleRandom01(particle.randomSeed, kRandomSalt);
    // Negative curve values count as 0. Without allAxes, size[1] and size[2] stay as passed in.
    for (int axis = 0; axis < (allAxes ? 3 : 1); ++axis)
        size[axis] *= std::max(CurveOfAxis(*this, axis).Evaluate(t, r), 0.0f);
}

namespace
{
// The position is the property index, and the curves must come in the order GetHead lists them.
constexpr ParticlePropertyDescription kSizeProperties[] = {
    {"SizeModule.enabled", true},      {"SizeModule.curve.scalar", false}, {"SizeModule.curve.minScalar", false},
    {"SizeModule.y.scalar", false},    {"SizeModule.y.minScalar", false},  {"SizeModule.z.scalar", false},
    {"SizeModule.z.minScalar", false},
};
constexpr uint32_t kSizePropertyCount = sizeof(kSizeProperties) / sizeof(kSizeProperties[0]);

} // namespace

SizeModulePropertyBindings::SizeModulePropertyBindings()
    : ModuleCurvePropertyBindings(kSizeProperties, kSizePropertyCount)
{
}

ModuleCurveProperties SizeModulePropertyBindings::GetHead(ParticleSystem& system) const
{
    SizeModule& module = system.GetModules().sizeModule;
    return {module.enabled, {&module.curve, &module.y, &module.z}, 3};
}
