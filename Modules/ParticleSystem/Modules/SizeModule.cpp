#include "Modules/ParticleSystem/Modules/SizeModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cstring>

using namespace ParticleModuleKernels;

namespace
{
const MinMaxCurve& CurveOfAxis(const SizeModule& module, int axis)
{
    if (!module.separateAxes || axis == 0)
        return module.curve;
    return axis == 1 ? module.y : module.z;
}

template <CurveKernel Kernel>
void ScaleAxis(const MinMaxCurve& curve, const float* start, float* current, const ParticleStore& store, size_t first,
               size_t end)
{
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        FloatX4 r = Splat(0.0f);
        if constexpr (kCurveKernelDraws<Kernel>)
            r = ParticleRandom01X4(store.randomSeed.data() + i, n, SizeModule::kRandomSalt);
        const FloatX4 t = LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f);
        // A negative factor gives size 0, never a negative size.
        const FloatX4 factor = Max(EvaluateCurve<Kernel>(curve, t, r), Splat(0.0f));
        StoreLanes(current + i, LoadLanes(start + i, n) * factor, n);
    }
}
} // namespace

void SizeModule::Reset()
{
    enabled = false;
    separateAxes = false;
    for (MinMaxCurve* c : {&curve, &y, &z})
        c->Reset(kMinMaxCurveCurve, 1.0f);
}

void SizeModule::Update(ParticleStore& store, size_t first, size_t end) const
{
    if (!store.hasCurrentSize)
        return;
    const int axes = store.has3DSize ? 3 : 1;
    for (int axis = 0; axis < axes; ++axis)
    {
        const MinMaxCurve* c = &CurveOfAxis(*this, axis);
        DispatchCurveKernel(
            ChooseCurveKernel(&c, 1), [&]<CurveKernel Kernel>()
            { ScaleAxis<Kernel>(*c, store.size[axis].data(), store.currentSize[axis].data(), store, first, end); });
    }
}

void SizeModule::ModulateParticleSize(const ParticleRecord& particle, bool allAxes, float size[3]) const
{
    const float t = particle.startLifetime > 0.0f
                        ? (particle.startLifetime - particle.remainingLifetime) / particle.startLifetime
                        : 0.0f;
    const float r = ParticleRandom01(particle.randomSeed, kRandomSalt);
    for (int axis = 0; axis < (allAxes ? 3 : 1); ++axis)
        size[axis] *= std::max(CurveOfAxis(*this, axis).Evaluate(t, r), 0.0f);
}

void UpdateCurrentSizes(const SizeModule& sizeModule, ParticleStore& store, size_t first, size_t end)
{
    if (!store.hasCurrentSize || first >= end)
        return;
    if (sizeModule.enabled)
    {
        sizeModule.Update(store, first, end);
        return;
    }
    for (int axis = 0; axis < (store.has3DSize ? 3 : 1); ++axis)
        std::memcpy(store.currentSize[axis].data() + first, store.size[axis].data() + first,
                    (end - first) * sizeof(float));
}

namespace
{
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
