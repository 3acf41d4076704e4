/*
 * Supplies the speed-specific parts of a rotation module: the mapping from speed to curve time,
 * the defaults and the animatable properties. The shared spin kernel does the per-particle work
 * and calls back for the times of each group of four.
 */
#include "Modules/ParticleSystem/Modules/RotationBySpeedModule.h"

#include "Modules/ParticleSystem/Modules/ParticleRotationSpin.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

using namespace ParticleModuleKernels;

void RotationBySpeedModule::ResetToDefaults()
{
    enabled = false;
    separateAxes = false;
    range = Vector2f(0.0f, 1.0f);
    x.Reset(kMinMaxCurveConstant, 0.0f);
    y.Reset(kMinMaxCurveConstant, 0.0f);
    curve.Reset(kMinMaxCurveConstant, 0.7853982f);
}

void RotationBySpeedModule::Update(ParticleStore& store, size_t first, size_t end, float directionChance) const
{
    // The range is fixed for the whole call, so its mapping is worked out once. With a range of 0
    // to 10, a speed of 5 becomes time 0.5.
    const InverseLerpOffsetScale map = CalculateInverseLerpOffsetScale(range.x, range.y);
    SpinAxes(separateAxes, x, y, curve, store, first, end, directionChance, kMagnitudeSalt,
             [&](size_t i, size_t n) { return SpeedTimes(store, i, n, map); });
}

namespace
{
// A property's position is its index for reads and writes, so the order must match GetHead:
// enabled at 0, a scalar and minScalar pair for each curve at 1 to 6, then the range at 7 and 8.
constexpr ParticlePropertyDescription kRotationBySpeedProperties[] = {
    {"RotationBySpeedModule.enabled", true},          {"RotationBySpeedModule.x.scalar", false},
    {"RotationBySpeedModule.x.minScalar", false},     {"RotationBySpeedModule.y.scalar", false},
    {"RotationBySpeedModule.y.minScalar", false},     {"RotationBySpeedModule.curve.scalar", false},
    {"RotationBySpeedModule.curve.minScalar", false}, {"RotationBySpeedModule.range.x", false},
    {"RotationBySpeedModule.range.y", false},
};
constexpr uint32_t kRotationBySpeedPropertyCount =
    sizeof(kRotationBySpeedProperties) / sizeof(kRotationBySpeedProperties[0]);
} // namespace

RotationBySpeedModulePropertyBindings::RotationBySpeedModulePropertyBindings()
    : ModuleCurvePropertyBindings(kRotationBySpeedProperties, kRotationBySpeedPropertyCount)
{
}

ModuleCurveProperties RotationBySpeedModulePropertyBindings::GetHead(ParticleSystem& system) const
{
    RotationBySpeedModule& module = system.GetModules().rotationBySpeedModule;
    // The curves are listed in table order, x, y, then z, so index 5 reaches curve.scalar.
    return {module.enabled, {&module.x, &module.y, &module.curve}, 3, &module.range};
}
