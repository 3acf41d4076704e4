#pragma once
// A float curve of up to three keys rewritten as at most two cubics over normalised time, with
// the owning record's scalar folded into the coefficients, so per-particle kernels evaluate a
// curve with one comparison and one cubic.
#include "Modules/ParticleSystem/CurveValueRange.h"
#include "Runtime/Math/AnimationCurve.h"

struct PolynomialCurve
{
    // p3, p2, p1, p0 of p3·x³ + p2·x² + p1·x + p0.
    struct Segment
    {
        float coeff[4];
    };

    Segment segments[2];
    float timeValue;         // where segment 0 ends and segment 1 (evaluated at t - timeValue) begins
    float integralTimeValue; // set only by double integration

    // At most 3 keys, none weighted, the ends at 0 and 1 (within 1e-4).
    static bool IsCompatible(const AnimationCurve& curve);
    // False, leaving the record untouched, for an incompatible curve.
    bool Build(const AnimationCurve& curve, float scale);

    // The integrated and double-integrated forms replace the plain coefficients.
    void Integrate();
    void DoubleIntegrate();
    // ∫₀ᵗ and its integral, on a curve integrated once or twice.
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    // Over t in [0, 1], starting from the value 0 at t = 0; the double-integrated range is
    // sampled at 20 times.
    ValueRange FindIntegratedRange() const;
    ValueRange FindDoubleIntegratedRange() const;

    float Evaluate(float t) const
    {
        const bool second = t > timeValue;
        const Segment& s = segments[second ? 1 : 0];
        const float x = second ? t - timeValue : t;
        return s.coeff[3] + x * (s.coeff[2] + x * (s.coeff[1] + x * s.coeff[0]));
    }
};
