/*
 * Turns an animation curve into a list of segments whose integral can be read in closed form.
 * Build lays down a constant piece, one cubic per key interval and a closing constant, then stores
 * the integral accumulated up to each segment start. Evaluate finds the segment that holds t, adds
 * the part inside it and subtracts the value at time 0. Build must run before Evaluate, because
 * the lookup needs at least one segment.
 */
#include "Modules/ParticleSystem/KeyedCurveIntegral.h"

#include <algorithm>

namespace
{
// ∫ from 0 to x of p3·x³ + p2·x² + p1·x + p0.
float SegmentIntegral(const std::array<float, 4>& c, float x)
{
    // Horner form: with p1 = 2, p0 = 1 and x = 3 it gives 3 * (1 + 3 * 1) = 12, which is x² + x.
    return x * (c[3] + x * (c[2] / 2.0f + x * (c[1] / 3.0f + x * c[0] / 4.0f)));
}
} // namespace

KeyedCurveIntegral::KeyedCurveIntegral(MemLabelId label) : m_Starts(label), m_Segments(label), m_Integrals(label) {}

void KeyedCurveIntegral::Build(const AnimationCurve& curve, float scale)
{
    m_Starts.clear();
    m_Segments.clear();
    m_Integrals.clear();
    const int32_t n = curve.GetKeyCount();
    const auto addConstant = [&](float start, float value)
    {
        m_Starts.push_back(start);
        m_Segments.push_back({0.0f, 0.0f, 0.0f, value * scale});
    };
    if (n == 0)
        addConstant(0.0f, 1.0f);
    else
    {
        // The first value holds before the first key, the last after the last one.
        addConstant(std::min(0.0f, curve.GetKey(0).time), curve.GetKey(0).value);
        for (int32_t i = 0; i + 1 < n; ++i)
        {
            AnimationCurve::Cache cubic;
            curve.CalculateCacheData(cubic, i, i + 1, 0.0f);
            m_Starts.push_back(curve.GetKey(i).time);
            m_Segments.push_back(
                {cubic.coeff[0] * scale, cubic.coeff[1] * scale, cubic.coeff[2] * scale, cubic.coeff[3] * scale});
        }
        // The closing constant has no end, so the sum below skips its area.
        addConstant(curve.GetKey(n - 1).time, curve.GetKey(n - 1).value);
    }
    float sum = 0.0f;
    for (size_t i = 0; i < m_Starts.size(); ++i)
    {
        m_Integrals.push_back(sum);
        if (i + 1 < m_Starts.size())
            sum += SegmentIntegral(m_Segments[i], m_Starts[i + 1] - m_Starts[i]);
    }
    m_AtZero = 0.0f;
    // With a first key at -2 the sums start at -2, so the area up to 0 has to come off.
    m_AtZero = Antiderivative(0.0f);
}

float KeyedCurveIntegral::Antiderivative(float t) const
{
    // The last segment starting at or before t, the first one before them all.
    const size_t i =
        static_cast<size_t>(std::upper_bound(m_Starts.begin() + 1, m_Starts.end(), t) - m_Starts.begin()) - 1;
    return m_Integrals[i] + SegmentIntegral(m_Segments[i], t - m_Starts[i]);
}

float KeyedCurveIntegral::Evaluate(float t) const { return Antiderivative(t) - m_AtZero; }
