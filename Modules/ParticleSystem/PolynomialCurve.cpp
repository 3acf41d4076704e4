/*
 * Turns an animation curve of at most three keys into two cubics and gives their first and second
 * integrals in closed form. Build fills the coefficients with the scale folded in; Integrate or
 * DoubleIntegrate then rescales them in place, once, after which the matching evaluator and range
 * finder apply and the plain Evaluate no longer does. The segments meet at timeValue: times up to
 * it use segment 0, and later ones add what segment 1 gathers past it.
 */
#include "Modules/ParticleSystem/PolynomialCurve.h"

#include "Modules/ParticleSystem/CubicRoots.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kEndTimeTolerance = 1e-4f;
constexpr int32_t kMaxPolynomialKeys = 3;

void Scale(PolynomialCurve::Segment& s, float k3, float k2, float k1, float k0)
{
    s.coeff[0] *= k3;
    s.coeff[1] *= k2;
    s.coeff[2] *= k1;
    s.coeff[3] *= k0;
}

// x·(c3 + x·(c2 + x·(c1 + x·c0))): the integrated form without its start value.
float IntegratedTerm(const PolynomialCurve::Segment& s, float x)
{
    return x * (s.coeff[3] + x * (s.coeff[2] + x * (s.coeff[1] + x * s.coeff[0])));
}
} // namespace

bool PolynomialCurve::IsCompatible(const AnimationCurve& curve)
{
    const int32_t n = curve.GetKeyCount();
    if (n > kMaxPolynomialKeys)
        return false;
    // No key or one key is a constant, so its time and weights do not matter.
    if (n < 2)
        return true;
    if (curve.HasWeightedKeys())
        return false;
    return std::fabs(curve.GetKey(0).time) <= kEndTimeTolerance &&
           std::fabs(curve.GetKey(n - 1).time - 1.0f) <= kEndTimeTolerance;
}

bool PolynomialCurve::Build(const AnimationCurve& curve, float scale)
{
    if (!IsCompatible(curve))
        return false;
    for (Segment& s : segments)
        for (float& c : s.coeff)
            c = 0.0f;
    timeValue = 1.0f;

    const int32_t n = curve.GetKeyCount();
    if (n == 0)
        return true;
    if (n == 1)
    {
        segments[0].coeff[3] = segments[1].coeff[3] = curve.GetKey(0).value * scale;
        return true;
    }

    float splitTime = 1.0f;
    for (int32_t i = 0; i < 2; ++i)
    {
        if (i + 1 < n)
        {
            AnimationCurve::Cache cubic;
            curve.CalculateCacheData(cubic, i, i + 1, 0.0f);
            for (int32_t c = 0; c < 4; ++c)
                segments[i].coeff[c] = cubic.coeff[c];
            if (i == 1)
                splitTime = curve.GetKey(i).time;
        }
        else
        {
            // With two keys segment 1 repeats segment 0 and the split stays at 1, so times in [0,
            // 1] do not reach it.
            segments[i] = segments[i - 1];
        }
    }
    for (Segment& s : segments)
        for (float& c : s.coeff)
            c *= scale;
    timeValue = splitTime;
    return true;
}

void PolynomialCurve::Integrate()
{
    // The cubic term integrates to a quarter of x⁴ and so on down; IntegratedTerm supplies the
    // extra factor x. Coefficients 4, 3, 2, 1 become 1, 1, 1, 1, which at x = 1 give 4.
    for (Segment& s : segments)
        Scale(s, 1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f);
}

void PolynomialCurve::DoubleIntegrate()
{
    const Segment& s = segments[0];
    const float split = timeValue;
    // The first integral at the split, taken from the plain coefficients, so it must come before
    // the scaling below. EvaluateDoubleIntegrated carries it through segment 1 as a constant
    // slope.
    integralTimeValue =
        split * (s.coeff[3] + split * (s.coeff[2] / 2.0f + split * (s.coeff[1] / 3.0f + split * s.coeff[0] / 4.0f)));
    for (Segment& segment : segments)
        Scale(segment, 1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 1.0f / 2.0f);
}

float PolynomialCurve::EvaluateIntegrated(float t) const
{
    const float u = std::min(t, timeValue);
    const float v = std::max(t - timeValue, 0.0f);
    return IntegratedTerm(segments[0], u) + IntegratedTerm(segments[1], v);
}

float PolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const float u = std::min(t, timeValue);
    const float v = std::max(t - timeValue, 0.0f);
    return v * integralTimeValue + u * IntegratedTerm(segments[0], u) + v * IntegratedTerm(segments[1], v);
}

ValueRange PolynomialCurve::FindIntegratedRange() const
{
    ValueRange range{0.0f, 0.0f};
    const float bounds[3] = {0.0f, timeValue, 1.0f};
    for (int i = 0; i < 2; ++i)
    {
        const Segment& s = segments[i];
        // The integral's extremes lie where the plain cubic is zero.
        float roots[3];
        // The factors 4, 3 and 2 undo Integrate. Roots count from the segment's own start, hence
        // the added bound, and those outside the segment are dropped.
        const int count = CubicRoots(s.coeff[0] * 4.0, s.coeff[1] * 3.0, s.coeff[2] * 2.0, s.coeff[3], roots);
        for (int r = 0; r < count; ++r)
        {
            const float t = bounds[i] + roots[r];
            if (bounds[i] <= t && t < bounds[i + 1])
                ExpandRange(range, EvaluateIntegrated(t));
        }
        ExpandRange(range, EvaluateIntegrated(bounds[i + 1]));
    }
    return range;
}

ValueRange PolynomialCurve::FindDoubleIntegratedRange() const
{
    ValueRange range{0.0f, 0.0f};
    for (int i = 1; i <= 20; ++i)
        ExpandRange(range, EvaluateDoubleIntegrated(static_cast<float>(i) * 0.05f));
    return range;
}
