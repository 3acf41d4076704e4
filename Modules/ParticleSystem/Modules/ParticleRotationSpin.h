#pragma once
// The shared kernel of the two rotation modules: the angular velocity of each handled axis gains
// ± the axis curve at a per-particle time, the sign from the particle's direction value (shared
// with the main module's start rotation), four particles at a time.
#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/ParticleStore.h"

#include <algorithm>

namespace ParticleModuleKernels
{
// +1, or −1 where the particle's direction value is at most the chance.
inline FloatX4 RotationDirectionSign(const uint32_t* seeds, size_t n, FloatX4 chance)
{
    const FloatX4 r1 = ParticleRandom01X4(seeds, n, kParticleRotationDirectionSalt);
    return Select(Less(chance, r1), Splat(1.0f), Splat(-1.0f));
}

// The curves handled, by axis of the angular velocity: z alone without separateAxes, and x and
// y only where the store keeps them.
inline int HandledRotationAxes(bool separateAxes, const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z,
                               const ParticleStore& store, const MinMaxCurve* curves[3], int axes[3])
{
    int count = 0;
    if (separateAxes && store.has3DRotation)
    {
        curves[count] = &x;
        axes[count++] = 0;
        curves[count] = &y;
        axes[count++] = 1;
    }
    curves[count] = &z;
    axes[count++] = 2;
    return count;
}

// timeOf(i, n) gives the times of the group at i; salt the magnitude's random constant.
template <typename TimeOf>
void SpinAxes(bool separateAxes, const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, ParticleStore& store,
              size_t first, size_t end, float directionChance, uint32_t salt, TimeOf timeOf)
{
    if (!store.hasAngularVelocity)
        return;
    const MinMaxCurve* curves[3];
    int axes[3];
    const int count = HandledRotationAxes(separateAxes, x, y, z, store, curves, axes);
    const FloatX4 chance = Splat(directionChance);
    for (int k = 0; k < count; ++k)
    {
        float* angular = store.angularVelocity[axes[k]].data();
        DispatchCurveKernel(ChooseCurveKernel(&curves[k], 1),
                            [&]<CurveKernel Kernel>()
                            {
                                for (size_t i = first; i < end; i += 4)
                                {
                                    const size_t n = std::min<size_t>(4, end - i);
                                    const uint32_t* seeds = store.randomSeed.data() + i;
                                    FloatX4 r2 = Splat(0.0f);
                                    if constexpr (kCurveKernelDraws<Kernel>)
                                        r2 = ParticleRandom01X4(seeds, n, salt);
                                    const FloatX4 value = EvaluateCurve<Kernel>(*curves[k], timeOf(i, n), r2);
                                    StoreLanes(
                                        angular + i,
                                        LoadLanes(angular + i, n) + RotationDirectionSign(seeds, n, chance) * value, n);
                                }
                            });
    }
}
} // namespace ParticleModuleKernels
