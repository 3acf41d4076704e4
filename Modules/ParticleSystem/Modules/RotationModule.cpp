#include "Modules/ParticleSystem/Modules/RotationModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

#include <algorithm>

using namespace ParticleModuleKernels;

namespace
{
constexpr float kQuarterTurnPerSecond = 0.7853982f;

// The curves the module handles, by axis of the angular velocity: z alone without separateAxes,
// and x and y only where the store keeps them.
int HandledAxes(const RotationModule& module, const ParticleStore& store, const MinMaxCurve* curves[3], int axes[3])
{
    int count = 0;
    if (module.separateAxes && store.has3DRotation)
    {
        curves[count] = &module.x;
        axes[count++] = 0;
        curves[count] = &module.y;
        axes[count++] = 1;
    }
    curves[count] = &module.curve;
    axes[count++] = 2;
    return count;
}

// +1, or −1 where the particle's direction value is at most the chance.
FloatX4 DirectionSign(const uint32_t* seeds, size_t n, FloatX4 chance)
{
    const FloatX4 r1 = ParticleRandom01X4(seeds, n, kParticleRotationDirectionSalt);
    return Select(Less(chance, r1), Splat(1.0f), Splat(-1.0f));
}

template <CurveKernel Kernel>
void AddAngularVelocity(const MinMaxCurve& curve, float* angular, const ParticleStore& store, size_t first, size_t end,
                        FloatX4 chance)
{
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        const uint32_t* seeds = store.randomSeed.data() + i;
        FloatX4 r2 = Splat(0.0f);
        if constexpr (kCurveKernelDraws<Kernel>)
            r2 = ParticleRandom01X4(seeds, n, RotationModule::kMagnitudeSalt);
        const FloatX4 t = LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f);
        const FloatX4 value = EvaluateCurve<Kernel>(curve, t, r2);
        StoreLanes(angular + i, LoadLanes(angular + i, n) + DirectionSign(seeds, n, chance) * value, n);
    }
}
} // namespace

void RotationModule::Reset()
{
    enabled = false;
    separateAxes = false;
    x.Reset(kMinMaxCurveConstant, 0.0f);
    y.Reset(kMinMaxCurveConstant, 0.0f);
    curve.Reset(kMinMaxCurveConstant, kQuarterTurnPerSecond);
}

void RotationModule::Update(ParticleStore& store, size_t first, size_t end, float directionChance) const
{
    if (!store.hasAngularVelocity)
        return;
    const MinMaxCurve* curves[3];
    int axes[3];
    const int count = HandledAxes(*this, store, curves, axes);
    for (int k = 0; k < count; ++k)
    {
        float* angular = store.angularVelocity[axes[k]].data();
        DispatchCurveKernel(
            ChooseCurveKernel(&curves[k], 1), [&]<CurveKernel Kernel>()
            { AddAngularVelocity<Kernel>(*curves[k], angular, store, first, end, Splat(directionChance)); });
    }
}

void RotationModule::InitializeNewParticles(ParticleStore& store, size_t first, size_t end, float directionChance) const
{
    if (first >= end)
        return;
    const MinMaxCurve* curves[3];
    int axes[3];
    const int count = HandledAxes(*this, store, curves, axes);
    CurveIntegrals integrals[3];
    for (int k = 0; k < count; ++k)
        integrals[k].Prepare(*curves[k], false);
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        const uint32_t* seeds = store.randomSeed.data() + i;
        const FloatX4 turn = StartLifetime(LoadLanes(store.inverseStartLifetime.data() + i, n)) *
                             DirectionSign(seeds, n, Splat(directionChance));
        float a[4], r2[4], once[4], unused[4];
        Store(a, LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f));
        Store(r2, ParticleRandom01X4(seeds, n, kMagnitudeSalt));
        for (int k = 0; k < count; ++k)
        {
            integrals[k].Evaluate(a, r2, once, unused);
            float* rotation = store.rotation[axes[k]].data() + i;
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
    return {module.enabled, {&module.x, &module.y, &module.curve}, 3};
}
