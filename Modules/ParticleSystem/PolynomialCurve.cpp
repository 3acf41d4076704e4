#include "Modules/ParticleSystem/PolynomialCurve.h"

#include <cmath>

namespace
{
constexpr float kEndTimeTolerance = 1e-4f;
constexpr int32_t kMaxPolynomialKeys = 3;
} // namespace

bool PolynomialCurve::IsCompatible(const AnimationCurve& curve)
{
    const int32_t n = curve.GetKeyCount();
    if (n > kMaxPolynomialKeys)
        return false;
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
            curve.CalculateSegmentPolynomial(cubic, i, i + 1, 0.0f);
            for (int32_t c = 0; c < 4; ++c)
                segments[i].coeff[c] = cubic.coeff[c];
            if (i == 1)
                splitTime = curve.GetKey(i).time;
        }
        else
        {
            segments[i] = segments[i - 1];
        }
    }
    for (Segment& s : segments)
        for (float& c : s.coeff)
            c *= scale;
    timeValue = splitTime;
    return true;
}
