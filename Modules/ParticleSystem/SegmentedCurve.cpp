/*
 * Turns an animation curve into scaled cubic segments and evaluates its first or second integral
 * in closed form. Build comes first, then either Integrate or DoubleIntegrate once, since both
 * rescale the coefficients in place and store the totals at each segment's start. The matching
 * evaluation and range methods rely on that rescaled form, and give wrong values on a curve that
 * was only built.
 */
#include "Modules/ParticleSystem/SegmentedCurve.h"

#include "Modules/ParticleSystem/CubicRoots.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr float kLastSegmentEnd = 1.01f;

bool Repeats(int32_t wrapMode) { return wrapMode == kCurveWrapLoop || wrapMode == kCurveWrapPingPong; }

void ScaleSegment(float s[4], float k3, float k2, float k1, float k0)
{
    s[0] *= k3;
    s[1] *= k2;
    s[2] *= k1;
    s[3] *= k0;
}

// x·(c3 + x·(c2 + x·(c1 + x·c0))).
float IntegratedTerm(const float c[4], float x) { return x * (c[3] + x * (c[2] + x * (c[1] + x * c[0]))); }
} // namespace

// Counts the segments Build would need: one between neighbouring keys, plus a constant one for a
// gap at either end. Nine keys from 0 to 1 need 8 and fit; nine that start after 0 need 9 and
// don't.
SegmentedCurveSupport SegmentedCurve::IsSupported(const AnimationCurve& curve)
{
    const int32_t n = curve.GetKeyCount();
    if (n == 0)
        return kSegmentedCurveSupported;
    int32_t count = n - 1;
    if (curve.GetKey(0).time != 0.0f)
    {
        // A constant segment can only stand for a held value, so a repeating wrap matters just
        // when there is a gap to fill. Keys that reach 0 and 1 pass with any wrap mode.
        if (Repeats(curve.GetPreInfinity()))
            return kSegmentedCurveRepeatsBefore;
        ++count;
    }
    if (curve.GetKey(n - 1).time != 1.0f)
    {
        if (Repeats(curve.GetPostInfinity()))
            return kSegmentedCurveRepeatsAfter;
        ++count;
    }
    return count > kMaxSegments ? kSegmentedCurveTooManySegments : kSegmentedCurveSupported;
}

bool SegmentedCurve::Build(const AnimationCurve& curve, float scale)
{
    // Constant segments set only the last coefficient and depend on the other three being zero.
    std::memset(this, 0, sizeof(*this));
    segmentCount = 1;
    times[0] = kLastSegmentEnd;

    const int32_t n = curve.GetKeyCount();
    if (n == 0)
    {
        segments[0][3] = scale;
        return true;
    }
    if (n == 1)
    {
        segments[0][3] = curve.GetKey(0).value * scale;
        return true;
    }

    // Keys at 0.25 and 0.75 give three segments ending at 0.25, 0.75 and 1.01: a constant, the
    // cubic and another constant.
    int32_t count = 0;
    const auto addConstant = [&](float value, float end)
    {
        if (count == kMaxSegments)
            return;
        segments[count][3] = value;
        times[count] = end;
        ++count;
    };
    if (curve.GetKey(0).time != 0.0f)
        addConstant(curve.GetKey(0).value, curve.GetKey(0).time);
    for (int32_t i = 0; i + 1 < n && count < kMaxSegments; ++i)
    {
        AnimationCurve::Cache cubic;
        curve.CalculateCacheData(cubic, i, i + 1, 0.0f);
        std::memcpy(segments[count], cubic.coeff, sizeof(segments[count]));
        times[count] = curve.GetKey(i + 1).time;
        ++count;
    }
    if (curve.GetKey(n - 1).time != 1.0f)
        addConstant(curve.GetKey(n - 1).value, kLastSegmentEnd);
    segmentCount = count;
    // Also covers a last key at exactly 1 and a curve cut off at kMaxSegments, whose last kept
    // segment is stretched to the end.
    times[count - 1] = kLastSegmentEnd;
    for (int32_t i = 0; i < count; ++i)
        ScaleSegment(segments[i], scale, scale, scale, scale);
    return true;
}

// Needs the coefficients as Build left them, because the divisions by 2, 3 and 4 happen here. The
// last segment's own area is not added, as no segment starts after it.
void SegmentedCurve::ComputeIntegrals()
{
    float sum = 0.0f;
    float previousEnd = 0.0f;
    for (int32_t i = 0; i < segmentCount; ++i)
    {
        integrals[i] = sum;
        if (i + 1 == segmentCount)
            break;
        const float* c = segments[i];
        const float d = times[i] - previousEnd;
        sum += d * (c[3] + d * (c[2] / 2.0f + d * (c[1] / 3.0f + d * c[0] / 4.0f)));
        previousEnd = times[i];
    }
}

// Runs after ComputeIntegrals and after the coefficients were scaled for double integration.
// Across a segment the double integral grows by the integral at its start times the width, plus
// the segment's own part.
void SegmentedCurve::ComputeDoubleIntegrals()
{
    float sum = 0.0f;
    float previousEnd = 0.0f;
    for (int32_t i = 0; i < segmentCount; ++i)
    {
        doubleIntegrals[i] = sum;
        const float d = std::max(times[i] - previousEnd, 0.0f);
        sum += integrals[i] * d + d * IntegratedTerm(segments[i], d);
        previousEnd = times[i];
    }
}

// Folds the integration divisors into the coefficients, so evaluation needs no division. A
// constant 2 evaluates to 1 at t = 0.5.
void SegmentedCurve::Integrate()
{
    ComputeIntegrals();
    for (int32_t i = 0; i < segmentCount; ++i)
        ScaleSegment(segments[i], 1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f);
}

void SegmentedCurve::DoubleIntegrate()
{
    ComputeIntegrals();
    // Integrating x³ twice gives x⁵/20, x² gives x⁴/12, and so on. A constant 2 becomes 1, which
    // yields 1 · 0.5 · 0.5 = 0.25 at t = 0.5. ComputeIntegrals has to run before this scaling and
    // ComputeDoubleIntegrals after it.
    for (int32_t i = 0; i < segmentCount; ++i)
        ScaleSegment(segments[i], 1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 1.0f / 2.0f);
    ComputeDoubleIntegrals();
}

template <bool Double> void SegmentedCurve::Evaluate4(const float t[4], float out[4]) const
{
    int32_t found[4];
    bool any = false;
    for (int lane = 0; lane < 4; ++lane)
    {
        found[lane] = -1;
        for (int32_t i = 0; i < segmentCount; ++i)
        {
            // A time exactly on a boundary belongs to the segment that ends there.
            if (times[i] >= t[lane])
            {
                found[lane] = i;
                any = true;
                break;
            }
        }
    }
    for (int lane = 0; lane < 4; ++lane)
    {
        // The lanes are not independent: when none of the four falls in a segment all return 1,
        // but if one does, a lane past the end continues the last cubic.
        if (!any)
        {
            out[lane] = 1.0f;
            continue;
        }
        const int32_t i = found[lane] >= 0 ? found[lane] : segmentCount - 1;
        const float x = t[lane] - SegmentStart(i);
        if constexpr (Double)
            out[lane] = doubleIntegrals[i] + x * integrals[i] + x * IntegratedTerm(segments[i], x);
        else
            out[lane] = integrals[i] + IntegratedTerm(segments[i], x);
    }
}

void SegmentedCurve::EvaluateIntegrated(const float t[4], float out[4]) const { Evaluate4<false>(t, out); }
void SegmentedCurve::EvaluateDoubleIntegrated(const float t[4], float out[4]) const { Evaluate4<true>(t, out); }

ValueRange SegmentedCurve::FindIntegratedRange() const
{
    ValueRange range{0.0f, 0.0f};
    const auto integralAt = [this](float t)
    {
        const float times4[4] = {t, t, t, t};
        float values[4];
        EvaluateIntegrated(times4, values);
        return values[0];
    };
    for (int32_t i = 0; i < segmentCount; ++i)
    {
        const float* c = segments[i];
        const float start = SegmentStart(i);
        float roots[3];
        // The factors undo Integrate's scaling and restore the curve itself. Its zeros are where
        // the integral turns, so only they and the segment ends can be extremes.
        const int count = CubicRoots(c[0] * 4.0, c[1] * 3.0, c[2] * 2.0, c[3], roots);
        for (int r = 0; r < count; ++r)
        {
            const float t = start + roots[r];
            if (start <= t && t < times[i])
                ExpandRange(range, integralAt(t));
        }
        ExpandRange(range, integralAt(times[i]));
    }
    return range;
}

// Samples the double integral at 20 times, 0.05 to 1.00, instead of solving for its turning
// points. The range starts at 0, the value at t = 0.
ValueRange SegmentedCurve::FindDoubleIntegratedRange() const
{
    ValueRange range{0.0f, 0.0f};
    for (int group = 0; group < 5; ++group)
    {
        const float base = 0.2f * static_cast<float>(group);
        const float t[4] = {base + 0.05f, base + 0.10f, base + 0.15f, base + 0.20f};
        float values[4];
        EvaluateDoubleIntegrated(t, values);
        for (float v : values)
            ExpandRange(range, v);
    }
    return range;
}
