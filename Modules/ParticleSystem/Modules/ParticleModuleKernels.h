#pragma once
// Pieces shared by the modules' four-lane kernels: partial groups at the end of a range, the
// curve kernels chosen once per range by the curves' mode, curve integrals for new particles,
// the per-particle random values of a group and a 3x3 matrix applied to three lane vectors.
// Pure.
#include "Modules/ParticleSystem/FloatX4.h"
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxCurveIntegrals.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/ParticleCurveSampling.h"
#include "Modules/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

namespace ParticleModuleKernels
{
using namespace FloatX4Lanes;

// The start lifetime from its stored inverse by the refined reciprocal estimate; 0 rather than
// infinity where the inverse is 0 (no end to the lifetime), so integrals over it stay finite.
inline FloatX4 StartLifetime(FloatX4 inverse)
{
    const FloatX4 endless = Less(Abs(inverse), Splat(1e-30f));
    return Select(endless, Splat(0.0f), Reciprocal(Select(endless, Splat(1.0f), inverse)));
}

// The by-speed modules' time of a group: |velocity + animated velocity| (refined reciprocal
// square root, 0 at rest) mapped by the range's scale and offset, clamped to [0, 1].
template <typename Store> FloatX4 SpeedTimes(const Store& store, size_t i, size_t n, InverseLerpOffsetScale map)
{
    FloatX4 q = Splat(0.0f);
    for (int a = 0; a < 3; ++a)
    {
        const FloatX4 v =
            LoadLanes(store.velocity[a].data() + i, n) + LoadLanes(store.animatedVelocity[a].data() + i, n);
        q = q + v * v;
    }
    const FloatX4 moving = Less(Splat(1e-30f), q);
    const FloatX4 speed = Select(moving, q * ReciprocalSqrt(Select(moving, q, Splat(1.0f))), Splat(0.0f));
    // Max before Min: NaN from a fuzzed range lands on 0.
    return Min(Max(speed * Splat(map.scale) + Splat(map.offset), Splat(0.0f)), Splat(1.0f));
}

// The same for one particle, with an exact square root.
inline float SpeedTime(const Vector3f& velocity, InverseLerpOffsetScale map)
{
    const float t = Magnitude(velocity) * map.scale + map.offset;
    return !(t > 0.0f) ? 0.0f : (t < 1.0f ? t : 1.0f);
}

enum class CurveKernel
{
    Constant,
    TwoConstants,
    TwoCurvesFast,
    CurveFast,
    Generic,
};

// By the first curve's mode; any other curve in another mode takes the generic kernel, which
// reads each curve in its own mode. Curve modes need every curve's fast form.
CurveKernel ChooseCurveKernel(const MinMaxCurve* const* curves, int count);

// Whether the kernel reads a random value per particle.
template <CurveKernel Kernel>
constexpr bool kCurveKernelDraws = Kernel != CurveKernel::Constant&& Kernel != CurveKernel::CurveFast;

// The curve's value at t with random r, four lanes.
template <CurveKernel Kernel> FloatX4 EvaluateCurve(const MinMaxCurve& curve, FloatX4 t, FloatX4 r)
{
    if constexpr (Kernel == CurveKernel::Constant)
        return Splat(curve.scalar);
    else if constexpr (Kernel == CurveKernel::TwoConstants)
        return Splat(curve.minScalar) + r * Splat(curve.scalar - curve.minScalar);
    else if constexpr (Kernel == CurveKernel::CurveFast)
        return SamplePolynomialCurve(curve.GetMaxCurve()->polynomial, t);
    else if constexpr (Kernel == CurveKernel::TwoCurvesFast)
    {
        return SampleTwoPolynomialCurves(curve.GetMinCurve()->polynomial, curve.GetMaxCurve()->polynomial, t, r);
    }
    else
    {
        float tl[4], rl[4], out[4];
        Store(tl, t);
        Store(rl, r);
        for (int lane = 0; lane < 4; ++lane)
            out[lane] = curve.Evaluate(tl[lane], rl[lane]);
        return Load(out);
    }
}

// The same through a kernel chosen at run time, for loops that read several curves each in its
// own mode.
inline FloatX4 EvaluateCurve(CurveKernel kernel, const MinMaxCurve& curve, FloatX4 t, FloatX4 r)
{
    switch (kernel)
    {
    case CurveKernel::Constant: return EvaluateCurve<CurveKernel::Constant>(curve, t, r);
    case CurveKernel::TwoConstants: return EvaluateCurve<CurveKernel::TwoConstants>(curve, t, r);
    case CurveKernel::TwoCurvesFast: return EvaluateCurve<CurveKernel::TwoCurvesFast>(curve, t, r);
    case CurveKernel::CurveFast: return EvaluateCurve<CurveKernel::CurveFast>(curve, t, r);
    case CurveKernel::Generic: break;
    }
    return EvaluateCurve<CurveKernel::Generic>(curve, t, r);
}

// Calls run.template operator()<Kernel>() for the chosen kernel: one specialised loop per mode.
template <typename Run> void DispatchCurveKernel(CurveKernel kernel, Run&& run)
{
    switch (kernel)
    {
    case CurveKernel::Constant: return run.template operator()<CurveKernel::Constant>();
    case CurveKernel::TwoConstants: return run.template operator()<CurveKernel::TwoConstants>();
    case CurveKernel::TwoCurvesFast: return run.template operator()<CurveKernel::TwoCurvesFast>();
    case CurveKernel::CurveFast: return run.template operator()<CurveKernel::CurveFast>();
    case CurveKernel::Generic: return run.template operator()<CurveKernel::Generic>();
    }
}

// The first and, when asked, second integral of one curve over normalised age from 0, prepared
// once per range. Constant modes integrate in closed form; curves through their fast forms when
// valid, else through segmented forms of the exact curves.
class CurveIntegrals
{
  public:
    void Prepare(const MinMaxCurve& curve, bool alsoDouble);
    // At ages a with random r; mode 1 uses its max curve as the min too.
    void Evaluate(const float a[4], const float r[4], float once[4], float twice[4]) const;

  private:
    uint16_t m_Mode = kMinMaxCurveConstant;
    float m_MinScalar = 0.0f;
    float m_Scalar = 0.0f;
    bool m_Polynomial = false;
    bool m_Double = false;
    MinMaxPolynomialCurves m_Once;
    MinMaxPolynomialCurves m_Twice;
    MinMaxSegmentedCurves m_SegmentsOnce;
    MinMaxSegmentedCurves m_SegmentsTwice;
};

// ParticleRandom01 of each particle of a group.
inline FloatX4 ParticleRandom01X4(const uint32_t* seeds, size_t n, uint32_t k)
{
    return ParticleRandom::FirstFloat(LoadSeeds(seeds, n), k);
}

// ParticleRandom3 of each particle of a group: out[axis] holds the four lanes.
inline void ParticleRandom3X4(const uint32_t* seeds, size_t n, uint32_t k, FloatX4 out[3])
{
    ParticleRandom random(LoadSeeds(seeds, n), k);
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = random.NextFloat();
}

// m × v for three lane vectors, in the order of Matrix3x3f::MultiplyVector3.
inline void MultiplyVector3(const Matrix3x3f& m, const FloatX4 v[3], FloatX4 out[3])
{
    for (int row = 0; row < 3; ++row)
        out[row] = Splat(m.Get(row, 0)) * v[0] + Splat(m.Get(row, 1)) * v[1] + Splat(m.Get(row, 2)) * v[2];
}
} // namespace ParticleModuleKernels
