#pragma once
// Pieces shared by the modules' four-lane kernels: partial groups at the end of a range, the
// fast curve form over four lanes, the per-particle random values of a group and a 3x3 matrix
// applied to three lane vectors. Pure.
#include "Modules/ParticleSystem/FloatX4.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Math/Matrix3x3.h"

#include <cstddef>
#include <cstdint>

namespace ParticleModuleKernels
{
using namespace FloatX4Lanes;

// Lanes n and up of a short group repeat the last particle; the arrays need no padding.
inline FloatX4 LoadLanes(const float* p, size_t n)
{
    if (n >= 4)
        return Load(p);
    float lanes[4];
    for (size_t k = 0; k < 4; ++k)
        lanes[k] = p[k < n ? k : n - 1];
    return Load(lanes);
}

inline void StoreLanes(float* p, FloatX4 value, size_t n)
{
    if (n >= 4)
    {
        Store(p, value);
        return;
    }
    float lanes[4];
    Store(lanes, value);
    for (size_t k = 0; k < n; ++k)
        p[k] = lanes[k];
}

// The two cubics of the fast form: the second segment beyond its time, measured from there.
inline FloatX4 EvaluatePolynomial(const PolynomialCurve& curve, FloatX4 t)
{
    const FloatX4 second = Less(Splat(curve.timeValue), t);
    const FloatX4 x = Select(second, t - Splat(curve.timeValue), t);
    const PolynomialCurve::Segment& a = curve.segments[0];
    const PolynomialCurve::Segment& b = curve.segments[1];
    const auto c = [&](int i) { return Select(second, Splat(b.coeff[i]), Splat(a.coeff[i])); };
    return c(3) + x * (c(2) + x * (c(1) + x * c(0)));
}

// ParticleRandom3 of each particle of a group: out[axis] holds the four lanes.
inline void ParticleRandom3X4(const uint32_t* seeds, size_t n, uint32_t k, FloatX4 out[3])
{
    float lanes[3][4];
    for (size_t lane = 0; lane < 4; ++lane)
    {
        float r[3];
        ParticleRandom3(seeds[lane < n ? lane : n - 1], k, r);
        for (int axis = 0; axis < 3; ++axis)
            lanes[axis][lane] = r[axis];
    }
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = Load(lanes[axis]);
}

// m × v for three lane vectors, in the order of Matrix3x3f::MultiplyVector3.
inline void MultiplyVector3(const Matrix3x3f& m, const FloatX4 v[3], FloatX4 out[3])
{
    for (int row = 0; row < 3; ++row)
        out[row] = Splat(m.Get(row, 0)) * v[0] + Splat(m.Get(row, 1)) * v[1] + Splat(m.Get(row, 2)) * v[2];
}
} // namespace ParticleModuleKernels
