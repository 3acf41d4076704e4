/*
 * Widens a range by the extremes of each cubic between neighbouring keys: the inner points where
 * the derivative is zero, and the segment ends. The range passed in is kept as a starting point,
 * and a curve without keys leaves it unchanged.
 */
#include "Modules/ParticleSystem/CurveValueRange.h"

#include <cmath>

namespace
{
constexpr float kDerivativeEpsilon = 1e-5f;

float EvaluateCubic(const float c[4], float x) { return c[3] + x * (c[2] + x * (c[1] + x * c[0])); }
} // namespace

void CalculateCurveValueRange(const AnimationCurve& curve, ValueRange& range)
{
    const int32_t n = curve.GetKeyCount();
    if (n == 0)
        return;
    ExpandRange(range, curve.GetKey(0).value);
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        AnimationCurve::Cache cubic;
        curve.CalculateCacheData(cubic, i, i + 1, 0.0f);
        const float* c = cubic.coeff;
        const float start = curve.GetKey(i).time;
        const float length = curve.GetKey(i + 1).time - start;

        // Extremes where the derivative 3·p3·x² + 2·p2·x + p1 vanishes.
        const float a = 3.0f * c[0];
        const float b = 2.0f * c[1];
        float roots[2];
        int count = 0;
        // With a near 0 the derivative is a line, and the quadratic formula would divide by almost
        // 0. If b is near 0 too, no root is added and the ends decide.
        if (std::fabs(a) < kDerivativeEpsilon)
        {
            if (std::fabs(b) > kDerivativeEpsilon)
                roots[count++] = -c[2] / b;
        }
        else
        {
            const float disc = b * b - 4.0f * a * c[2];
            if (disc >= 0.0f)
            {
                roots[count++] = (std::sqrt(disc) - b) / (2.0f * a);
                roots[count++] = (-std::sqrt(disc) - b) / (2.0f * a);
            }
        }
        for (int r = 0; r < count; ++r)
        {
            // Roots are measured from the segment's start; one outside the segment would add a
            // value the curve does not take.
            if (roots[r] >= 0.0f && start + roots[r] < start + length)
                ExpandRange(range, EvaluateCubic(c, roots[r]));
        }
        ExpandRange(range, EvaluateCubic(c, length));
    }
    // A stepped last segment ends at the first key's value, but the curve still reaches the
    // last key's value at its time.
    ExpandRange(range, curve.GetKey(n - 1).value);
}
