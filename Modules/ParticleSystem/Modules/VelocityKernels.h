#pragma once
// The velocity module's four-lane kernels: the orbital step in one instantiation per sampling
// kind of the orbital trio, the offset trio and the radial curve (125 in all), chosen once per
// update from the curves' modes and polynomial flags, in both four-lane backends. The kernels
// only add to the particles' animated velocity; they allocate nothing.
//
// Threads: run by the particle system's update (main thread or a job worker); the curves must
// not change meanwhile.
#include "Modules/ParticleSystem/KeyedCurveIntegral.h"
#include "Modules/ParticleSystem/MinMaxCurveIntegrals.h"
#include "Modules/ParticleSystem/ParticleCurveSampling.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Runtime/Math/Matrix3x3.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// How a curve, or a trio by its X curve, is sampled; the order numbers the kernel grid.
enum CurveEvalKind : int
{
    kEvalConstant = 0,
    kEvalTwoConstants = 1,
    kEvalTwoPolynomials = 2,
    kEvalPolynomial = 3,
    kEvalGeneric = 4,
};
inline constexpr int kCurveEvalKindCount = 5;

// Modes 0 and 3 ignore the flag; mode 2 with the flag blends two forms; any other state (mode 1
// and values past 3 from stored data) takes one form with the flag and the exact curve without.
constexpr CurveEvalKind SelectCurveEvalKind(uint16_t minMaxState, bool polynomial)
{
    if (minMaxState == kMinMaxCurveTwoConstants)
        return kEvalTwoConstants;
    if (minMaxState == kMinMaxCurveConstant)
        return kEvalConstant;
    if (minMaxState == kMinMaxCurveTwoCurves && polynomial)
        return kEvalTwoPolynomials;
    return polynomial ? kEvalPolynomial : kEvalGeneric;
}

// The stream use numbers of the velocity module's curves.
inline constexpr uint32_t kParticleRandom_Orbital = 0xD1293BACu;
inline constexpr uint32_t kParticleRandom_OrbitalOffset = 0x348BBBC3u;
inline constexpr uint32_t kParticleRandom_Radial = 0xCAB3921Du;
inline constexpr uint32_t kParticleRandom_Linear = 0xE0FBD834u;
inline constexpr uint32_t kParticleRandom_SpeedModifier = 0xBA821F34u;

// Columns of four floats: back takes a displacement from the orbit's frame into simulation
// space (3x3), forward a simulation-space position into the orbit's frame (3x3 and a
// translation in column 3). The fourth float of each column is 0 and unread.
struct OrbitalTransforms
{
    float back[3][4];
    float forward[4][4];
};

// The closed-form pass's forms of the linear displacement, chosen by the x curve alone.
enum LinearVelocityKind : int
{
    kLinearConstant = 0,
    kLinearTwoConstants = 1,
    kLinearPolynomial = 2,
    kLinearGeneric = 3,
};

inline LinearVelocityKind SelectLinearVelocityKind(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    if (x.GetMode() == kMinMaxCurveTwoConstants)
        return kLinearTwoConstants;
    if (x.GetMode() == kMinMaxCurveConstant)
        return kLinearConstant;
    return x.IsOptimized() && y.IsOptimized() && z.IsOptimized() ? kLinearPolynomial : kLinearGeneric;
}

// What the linear kernel of a kind integrates, per axis, prepared once per call: the integrated
// polynomial forms (one-curve mode: the min a copy of the max) or the integrated segmented
// curves times the scalar, or for a curve with more segments than those hold, its integral from
// the keys. An axis without the record its form is built from integrates as a flat curve of its
// own scalar.
struct LinearVelocityPrep
{
    struct Axis
    {
        MinMaxPolynomialCurves polynomial;
        MinMaxSegmentedCurves segmented;
        bool keyed = false;
        KeyedCurveIntegral keyedMax{MemLabelId(kMemParticles)};
        KeyedCurveIntegral keyedMin{MemLabelId(kMemParticles)};

        void Build(LinearVelocityKind kind, const MinMaxCurve& curve)
        {
            if (kind == kLinearPolynomial)
            {
                polynomial.BuildFrom(curve);
                polynomial.Integrate();
                return;
            }
            if (kind != kLinearGeneric)
                return;
            const AnimationCurve empty(curve.GetMemoryLabel());
            const AnimationCurve& max = curve.GetMaxCurve() != nullptr ? curve.GetMaxCurve()->curve : empty;
            const AnimationCurve& min =
                curve.UsesMinCurve() && curve.GetMinCurve() != nullptr ? curve.GetMinCurve()->curve : max;
            keyed = SegmentedCurve::IsSupported(max) == kSegmentedCurveTooManySegments ||
                    SegmentedCurve::IsSupported(min) == kSegmentedCurveTooManySegments;
            if (keyed)
            {
                keyedMax.Build(max, curve.scalar);
                keyedMin.Build(min, curve.scalar);
                return;
            }
            segmented.BuildFrom(curve);
            segmented.Integrate();
        }
    };

    LinearVelocityPrep(LinearVelocityKind kind, const MinMaxCurve* const (&curves)[3])
    {
        for (int a = 0; a < 3; ++a)
            axes[a].Build(kind, *curves[a]);
    }
    Axis axes[3];
};

// The smallest capacity among the streams the orbital step touches: its last group stops there.
inline size_t OrbitalStreamCapacity(const ParticleStore& store)
{
    size_t capacity = std::min(store.randomSeed.capacity(), store.agePercent.capacity());
    for (int a = 0; a < 3; ++a)
        capacity = std::min({capacity, store.position[a].capacity(), store.animatedVelocity[a].capacity()});
    if (store.hasSpeedModifier)
        capacity = std::min(capacity, store.speedModifier.capacity());
    return capacity;
}

// The 125 orbital kernels of a backend, each compiled once, in VelocityKernelsPlain*.cpp (a unit
// per orbital kind) or VelocityKernelsSSE2.cpp: with Prefix extern, the declarations that keep every other unit from
// compiling them again; with Prefix empty, their definitions.
#define VORUN_ORBITAL_VELOCITY_KERNEL(Prefix, Orbital, Offset, Radial)                                                 \
    Prefix template void OrbitalVelocityKernel<Orbital, Offset, Radial>(                                               \
        const MinMaxCurve&, const MinMaxCurve&, const MinMaxCurve&, const MinMaxCurve&, const MinMaxCurve&,            \
        const MinMaxCurve&, const MinMaxCurve&, ParticleStore&, size_t, size_t, const float(&)[3][4],                  \
        const float(&)[4][4], const float[4]);
#define VORUN_ORBITAL_VELOCITY_KERNELS_BY_RADIAL(Prefix, Orbital, Offset)                                              \
    VORUN_ORBITAL_VELOCITY_KERNEL(Prefix, Orbital, Offset, kEvalConstant)                                              \
    VORUN_ORBITAL_VELOCITY_KERNEL(Prefix, Orbital, Offset, kEvalTwoConstants)                                          \
    VORUN_ORBITAL_VELOCITY_KERNEL(Prefix, Orbital, Offset, kEvalTwoPolynomials)                                        \
    VORUN_ORBITAL_VELOCITY_KERNEL(Prefix, Orbital, Offset, kEvalPolynomial)                                            \
    VORUN_ORBITAL_VELOCITY_KERNEL(Prefix, Orbital, Offset, kEvalGeneric)
#define VORUN_ORBITAL_VELOCITY_KERNELS_BY_OFFSET(Prefix, Orbital)                                                      \
    VORUN_ORBITAL_VELOCITY_KERNELS_BY_RADIAL(Prefix, Orbital, kEvalConstant)                                           \
    VORUN_ORBITAL_VELOCITY_KERNELS_BY_RADIAL(Prefix, Orbital, kEvalTwoConstants)                                       \
    VORUN_ORBITAL_VELOCITY_KERNELS_BY_RADIAL(Prefix, Orbital, kEvalTwoPolynomials)                                     \
    VORUN_ORBITAL_VELOCITY_KERNELS_BY_RADIAL(Prefix, Orbital, kEvalPolynomial)                                         \
    VORUN_ORBITAL_VELOCITY_KERNELS_BY_RADIAL(Prefix, Orbital, kEvalGeneric)
#define VORUN_ORBITAL_VELOCITY_KERNELS(Prefix)                                                                         \
    VORUN_ORBITAL_VELOCITY_KERNELS_BY_OFFSET(Prefix, kEvalConstant)                                                    \
    VORUN_ORBITAL_VELOCITY_KERNELS_BY_OFFSET(Prefix, kEvalTwoConstants)                                                \
    VORUN_ORBITAL_VELOCITY_KERNELS_BY_OFFSET(Prefix, kEvalTwoPolynomials)                                              \
    VORUN_ORBITAL_VELOCITY_KERNELS_BY_OFFSET(Prefix, kEvalPolynomial)                                                  \
    VORUN_ORBITAL_VELOCITY_KERNELS_BY_OFFSET(Prefix, kEvalGeneric)

namespace FloatX4Plain
{
#include "Modules/ParticleSystem/Modules/VelocityKernelsLanes.inl"
} // namespace FloatX4Plain

#if VORUN_FLOATX4_HAS_SSE2
namespace FloatX4SSE2
{
#include "Modules/ParticleSystem/Modules/VelocityKernelsLanes.inl"
} // namespace FloatX4SSE2
#endif
