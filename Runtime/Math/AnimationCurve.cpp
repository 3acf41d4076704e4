#include "Runtime/Math/AnimationCurve.h"

#include "Runtime/Math/KeyframeInterpolation.h"

#include <cmath>
#include <limits>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

// Clamped pre ranges are cached from this far before the evaluated time, so that times drifting
// earlier keep hitting the cache.
const float kPreClampCacheReach = 1000.0f;

// Shortest segment the cubic is fitted to; keeps the coefficient division finite for keys that
// share a time.
const float kMinSegmentDuration = 0.0001f;

float EvaluateCache(const AnimationCurve::Cache& cache, float time)
{
    float d = time - cache.time;
    return ((cache.coeff[0] * d + cache.coeff[1]) * d + cache.coeff[2]) * d + cache.coeff[3];
}

void SetConstantCache(AnimationCurve::Cache& cache, float start, float end, float value)
{
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = 0.0f;
    cache.coeff[3] = value;
}

// Keys that share one time leave no range to repeat over; the division would make the time,
// and then the cached segment, NaN.
float RepeatTime(float time, float first, float range)
{
    if (!(range > 0.0f))
        return first;
    return first + ((time - first) - range * std::floor((time - first) / range));
}
} // namespace

template <> float AnimationCurveTpl<float>::Evaluate(float time, Cache* cache) const
{
    const size_t n = m_Curve.size();
    if (n == 1)
        return m_Curve[0].value;

    Cache& c = cache != nullptr ? *cache : m_Cache;
    if (time >= c.time && time < c.timeEnd)
        return EvaluateCache(c, time);

    if (n == 0)
        return 0.0f;
    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    if (!std::isfinite(first) || !std::isfinite(last))
        return 0.0f;
    const float range = last - first;

    float wrapped = time;
    if (time >= last)
    {
        if (m_PostInfinity == kCurveInfinityClamp)
        {
            SetConstantCache(c, last, kInfinity, m_Curve[n - 1].value);
            // Returned directly rather than through the cubic, where an infinite time would
            // turn the zero coefficients into NaN.
            return c.coeff[3];
        }
        if (m_PostInfinity != kCurveInfinityRepeat)
            return EvaluateWithoutCache(time);
        wrapped = RepeatTime(time, first, range);
        wrapped = wrapped < first ? first : (wrapped > last ? last : wrapped);
    }
    else if (time < first)
    {
        if (m_PreInfinity == kCurveInfinityClamp)
        {
            // A cache starting at -infinity would give d = +infinity, and NaN, for every later
            // hit: keep its start finite.
            float start = time - kPreClampCacheReach;
            if (!(start >= -std::numeric_limits<float>::max()))
                start = -std::numeric_limits<float>::max();
            SetConstantCache(c, start, first, m_Curve[0].value);
            return c.coeff[3];
        }
        if (m_PreInfinity != kCurveInfinityRepeat)
            return EvaluateWithoutCache(time);
        wrapped = RepeatTime(time, first, range);
    }

    int32_t lhs, rhs;
    FindIndexForSampling(c, wrapped, lhs, rhs);
    if (IsWeightedSegment(lhs, rhs))
        return EvaluateWithoutCache(time);

    CalculateCacheData(c, lhs, rhs, time - wrapped);
    return EvaluateCache(c, time);
}

template <> float AnimationCurveTpl<float>::EvaluateWithoutCache(float time) const
{
    const size_t n = m_Curve.size();
    if (n == 0)
        return 0.0f;
    if (n == 1)
        return m_Curve[0].value;

    const float wrapped = WrapTime(time);
    int32_t lhs, rhs;
    FindIndexForSampling(m_Cache, wrapped, lhs, rhs);
    const Keyframe& lhsKey = m_Curve[lhs];
    const Keyframe& rhsKey = m_Curve[rhs];

    if (lhsKey.outSlope == kInfinity || rhsKey.inSlope == kInfinity)
        return lhsKey.value;
    if (IsWeightedSegment(lhs, rhs))
        return BezierInterpolate(wrapped, lhsKey, rhsKey);
    return HermiteInterpolate(wrapped, lhsKey, rhsKey);
}

template <>
void AnimationCurveTpl<float>::CalculateCacheData(Cache& cache, int32_t lhs, int32_t rhs, float timeOffset) const
{
    const Keyframe& lhsKey = m_Curve[lhs];
    const Keyframe& rhsKey = m_Curve[rhs];
    cache.index = lhs;
    cache.time = lhsKey.time + timeOffset;
    cache.timeEnd = rhsKey.time + timeOffset;

    float dx = rhsKey.time - lhsKey.time;
    if (dx < kMinSegmentDuration)
        dx = kMinSegmentDuration;
    const float dy = rhsKey.value - lhsKey.value;
    const float m0 = lhsKey.outSlope;
    const float m1 = rhsKey.inSlope;

    if (m0 == kInfinity || m1 == kInfinity)
    {
        cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = 0.0f;
        cache.coeff[3] = lhsKey.value;
        return;
    }

    const float dx2 = dx * dx;
    const float dx3 = dx2 * dx;
    cache.coeff[0] = (m0 * dx + m1 * dx - 2.0f * dy) / dx3;
    cache.coeff[1] = (3.0f * dy - 2.0f * m0 * dx - m1 * dx) / dx2;
    cache.coeff[2] = m0;
    cache.coeff[3] = lhsKey.value;
}
