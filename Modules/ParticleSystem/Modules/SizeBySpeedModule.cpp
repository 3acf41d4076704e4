/*
 * Scales particle sizes by a curve evaluated at each particle's speed, after mapping that speed
 * through a range. Update handles a span of the store, while ModulateParticleSize does the same
 * for one record; both use CurveOfAxis, the same range mapping and the same random salt, and have
 * to stay in step. The property bindings at the end expose the switch, the curve scalars and the
 * range by index.
 */
#include "Modules/ParticleSystem/Modules/SizeBySpeedModule.h"

#include "Modules/ParticleSystem/Modules/ParticleSizeScaling.h"
#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

#include <algorithm>

using namespace ParticleModuleKernels;

namespace
{
// y and z count only with separateAxes; otherwise each axis falls back to curve, whatever the
// other two hold.
const MinMaxCurve& CurveOfAxis(const SizeBySpeedModule& module, int axis)
{
    if (!module.separateAxes || axis == 0)
        return module.curve;
    return axis == 1 ? module.y : module.z;
}
} // namespace

void SizeBySpeedModule::ResetToDefaults()
{
    enabled = false;
    separateAxes = false;
    range = Vector2f(0.0f, 1.0f);
    for (MinMaxCurve* c : {&curve, &y, &z})
        c->Reset(kMinMaxCurveCurve, 1.0f);
}

void SizeBySpeedModule::Update(ParticleStore& store, size_t first, size_t end, bool sizeModuleWrote) const
{
    // Computed once per call, since the range is the same for the whole span.
    const InverseLerpOffsetScale map = CalculateInverseLerpOffsetScale(range.x, range.y);
    ScaleSizes(
        store, first, end, sizeModuleWrote, kRandomSalt,
        [&](int axis) -> const MinMaxCurve& { return CurveOfAxis(*this, axis); },
        [&](size_t i, size_t n) { return SpeedTimes(store, i, n, map); });
}

void SizeBySpeedModule::ModulateParticleSize(const ParticleRecord& particle, bool allAxes, float size[3]) const
{
    // Speed comes from the sum of both velocities, so opposite ones can cancel out.
    const float t =
        SpeedTime(particle.velocity + particle.animatedVelocity, CalculateInverseLerpOffsetScale(range.x, range.y));
    // Drawn once and shared by the axes, so random curves pick the same position on each.
    const float r = ParticleRandom01(particle.randomSeed, kRandomSalt);
    // A negative curve value counts as 0, so a size can shrink to nothing but not change sign.
    for (int axis = 0; axis < (allAxes ? 3 : 1); ++axis)
        size[axis] *= std::max(CurveOfAxis(*this, axis).Evaluate(t, r), 0.0f);
}

namespace
{
// The order must match GetHead: the switch, two scalars for each of the three curves, then the
// range.
constexpr ParticlePropertyDescription kSizeBySpeedProperties[] = {
    {"SizeBySpeedModule.enabled", true},          {"SizeBySpeedModule.curve.scalar", false},
    {"SizeBySpeedModule.curve.minScalar", false}, {"SizeBySpeedModule.y.scalar", false},
    {"SizeBySpeedModule.y.minScalar", false},     {"SizeBySpeedModule.z.scalar", false},
    {"SizeBySpeedModule.z.minScalar", false},     {"SizeBySpeedModule.range.x", false},
    {"SizeBySpeedModule.range.y", false},
};
constexpr uint32_t kSizeBySpeedPropertyCount = sizeof(kSizeBySpeedProperties) / sizeof(kSizeBySpeedProperties[0]);
} // namespace

SizeBySpeedModulePropertyBindings::SizeBySpeedModulePropertyBindings()
    : ModuleCurvePropertyBindings(kSizeBySpeedProperties, kSizeBySpeedPropertyCount)
{
}

ModuleCurveProperties SizeBySpeedModulePropertyBindings::GetHead(ParticleSystem& system) const
{
    SizeBySpeedModule& module = system.GetModules().sizeBySpeedModule;
    return {module.enabled, {&module.curve, &module.y, &module.z}, 3, &module.range};
}
