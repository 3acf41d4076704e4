#pragma once
// The shared kernel of the two size modules: one axis of the current sizes as a source size
// times max(0, curve at a per-particle time), four particles at a time.
#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/ParticleStore.h"

#include <algorithm>

namespace ParticleModuleKernels
{
// timeOf(i, n) gives the times of the group at i; salt the particles' random constant.
template <CurveKernel Kernel, typename TimeOf>
void ScaleSizeAxis(const MinMaxCurve& curve, const float* source, float* current, const ParticleStore& store,
                   size_t first, size_t end, uint32_t salt, TimeOf timeOf)
{
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        FloatX4 r = Splat(0.0f);
        if constexpr (kCurveKernelDraws<Kernel>)
            r = ParticleRandom01X4(store.randomSeed.data() + i, n, salt);
        // A negative factor gives size 0, never a negative size.
        const FloatX4 factor = Max(EvaluateCurve<Kernel>(curve, timeOf(i, n), r), Splat(0.0f));
        StoreLanes(current + i, LoadLanes(source + i, n) * factor, n);
    }
}

// Every kept axis: x alone without 3D sizes; curveOf(axis) picks the axis's curve.
template <typename CurveOf, typename TimeOf>
void ScaleSizes(ParticleStore& store, size_t first, size_t end, bool fromCurrent, uint32_t salt, CurveOf curveOf,
                TimeOf timeOf)
{
    if (!store.hasCurrentSize)
        return;
    for (int axis = 0; axis < (store.has3DSize ? 3 : 1); ++axis)
    {
        const MinMaxCurve* c = &curveOf(axis);
        const float* source = (fromCurrent ? store.currentSize[axis] : store.size[axis]).data();
        DispatchCurveKernel(
            ChooseCurveKernel(&c, 1), [&]<CurveKernel Kernel>()
            { ScaleSizeAxis<Kernel>(*c, source, store.currentSize[axis].data(), store, first, end, salt, timeOf); });
    }
}
} // namespace ParticleModuleKernels
