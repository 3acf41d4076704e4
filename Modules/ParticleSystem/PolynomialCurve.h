#pragma once
// A float curve of up to three keys rewritten as at most two cubics over normalised time, with
// the owning record's scalar folded into the coefficients, so per-particle kernels evaluate a
// curve with one comparison and one cubic.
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

    float Evaluate(float t) const
    {
        const bool second = t > timeValue;
        const Segment& s = segments[second ? 1 : 0];
        const float x = second ? t - timeValue : t;
        return s.coeff[3] + x * (s.coeff[2] + x * (s.coeff[1] + x * s.coeff[0]));
    }
};
