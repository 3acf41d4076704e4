/*
 * Evaluates one curve segment in either of two ways. The Hermite path turns time into a fraction
 * of the segment and blends values and slopes directly. The Bezier path first has to find the
 * parameter u whose time matches, which means solving a polynomial of degree three or less, and
 * then blends four control values at that u. The functions keep no state between calls.
 */
#include "Runtime/Math/KeyframeInterpolation.h"

#include <cmath>

namespace
{
// Coefficients at or below this magnitude count as zero, so near-degenerate cubics are solved as
// quadratics or lines instead of dividing by almost nothing.
const float kDegenerateCoefficient = 0.001f;

// 2 * pi / 3: the spacing of the three real roots on the circle of the trigonometric solution.
const float kThirdTurn = 2.0943952f;

// Real cube root with the sign of v: single-precision logarithm, double-precision division and
// exponential. Changing that mix moves curve values in their last bits.
float CubeRoot(float v)
{
    // A zero input works without a special case: the logarithm is minus infinity and its
    // exponential is 0.
    float logMagnitude = std::log(std::fabs(v));
    float root = static_cast<float>(std::exp(static_cast<double>(logMagnitude) / 3.0));
    return v < 0.0f ? -root : root;
}

bool IsInUnitRange(float u) { return u >= 0.0f && u <= 1.0f; }

// Solves a*u^3 + b*u^2 + c*u = t. Shifting u by f removes the square term, and the sign of d then
// tells one real root from three. The caller guarantees that a is not close to zero.
float SolveCubic(float t, float a, float b, float c, float fallback)
{
    float f = -b / (3.0f * a);
    float q = f * f * f + (b * c + 3.0f * a * t) / (6.0f * a * a);
    float p = c / (3.0f * a) - f * f;
    float d = q * q + p * p * p;

    // Written as a negated test so that a NaN d comes this way, fails the range check and ends in
    // the fallback.
    if (!(d < 0.0f))
    {
        float s = std::sqrt(d);
        float u = f + CubeRoot(q + s) + CubeRoot(q - s);
        return IsInUnitRange(u) ? u : fallback;
    }

    // Three real roots.
    float phi = std::atan2(std::sqrt(-d), q);
    // q * q - d equals -p^3, so r is the square root of -p.
    float r = CubeRoot(std::sqrt(q * q - d));
    float angle = phi / 3.0f;
    float u1 = f + 2.0f * r * std::cos(angle);
    if (IsInUnitRange(u1))
        return u1;
    float u2 = f + 2.0f * r * std::cos(angle + kThirdTurn);
    if (IsInUnitRange(u2))
        return u2;
    // For w1 = 0.2, w2 = 0.8 and t = 0.5, f is 0.5 and q is 0, so the angle is 30 degrees. The
    // first two roots are about 1.72 and -0.72, and this one gives 0.5.
    float u3 = f + 2.0f * r * std::cos(angle - kThirdTurn);
    if (IsInUnitRange(u3))
        return u3;
    return fallback;
}

float SolveQuadratic(float t, float b, float c, float fallback)
{
    // With no real root this is NaN, both range checks fail and the fallback is returned.
    float root = std::sqrt(c * c + 4.0f * b * t);
    float u1 = (-c - root) / (2.0f * b);
    if (IsInUnitRange(u1))
        return u1;
    float u2 = (root - c) / (2.0f * b);
    if (IsInUnitRange(u2))
        return u2;
    return fallback;
}

bool UsesOutWeight(const Keyframe& key) { return (key.weightedMode & kKeyframeWeightedOut) != 0; }

bool UsesInWeight(const Keyframe& key) { return (key.weightedMode & kKeyframeWeightedIn) != 0; }
} // namespace

float BezierExtractU(float t, float w1, float w2)
{
    float a = 3.0f * w1 - 3.0f * w2 + 1.0f;
    float b = 3.0f * w2 - 6.0f * w1;
    float c = 3.0f * w1;
    float fallback = t < 0.5f ? 0.0f : 1.0f;

    if (std::fabs(a) > kDegenerateCoefficient)
        return SolveCubic(t, a, b, c, fallback);
    if (std::fabs(b) > kDegenerateCoefficient)
        return SolveQuadratic(t, b, c, fallback);
    // The coefficients sum to 1, so once a and b are negligible c is close to 1. The quotient is
    // not range checked, so t = 1.5 gives about 1.5.
    if (std::fabs(c) > kDegenerateCoefficient)
        return t / c;
    return 0.0f;
}

float HermiteInterpolate(float time, const Keyframe& lhs, const Keyframe& rhs)
{
    float dx = rhs.time - lhs.time;
    float s = 0.0f, m0 = 0.0f, m1 = 0.0f;
    if (dx != 0.0f)
    {
        s = (time - lhs.time) / dx;
        // Slopes are per unit of time; multiplying by dx makes them per unit of s. With dx = 0, s
        // stays 0 and the blend reduces to lhs.value.
        m0 = lhs.outSlope * dx;
        m1 = rhs.inSlope * dx;
    }
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = 3.0f * s2 - 2.0f * s3;
    float h11 = s3 - s2;
    return h00 * lhs.value + h10 * m0 + h01 * rhs.value + h11 * m1;
}

float BezierInterpolate(float time, const Keyframe& lhs, const Keyframe& rhs)
{
    float dx = rhs.time - lhs.time;
    if (dx == 0.0f)
        return lhs.value;

    float w1 = UsesOutWeight(lhs) ? lhs.outWeight : kDefaultKeyframeWeight;
    float w2 = UsesInWeight(rhs) ? rhs.inWeight : kDefaultKeyframeWeight;
    float s = (time - lhs.time) / dx;
    // The in handle is measured back from rhs, so a weight of 1/3 puts it at position 2/3.
    float u = BezierExtractU(s, w1, 1.0f - w2);

    float p0 = lhs.value;
    float p1 = lhs.value + lhs.outSlope * dx * w1;
    float p2 = rhs.value - rhs.inSlope * dx * w2;
    float p3 = rhs.value;
    float v = 1.0f - u;
    return v * v * v * p0 + 3.0f * u * v * v * p1 + 3.0f * u * u * v * p2 + u * u * u * p3;
}
