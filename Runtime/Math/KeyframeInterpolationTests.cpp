/*
 * Checks the segment evaluators against references computed in double precision. The Bezier solver
 * is tested branch by branch with roots known by hand, then swept over a grid of handle positions
 * and times. The interpolators are compared with a known cubic, with each other at default handle
 * lengths, and with a Bezier rebuilt from bisection when weights apply. Segments of zero length
 * are covered separately.
 */
#include "Runtime/Math/KeyframeInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace KeyframeInterpolationTests
{

namespace
{
// The Bezier time polynomial in double precision, as an independent reference.
double BezierTime(double u, double w1, double w2)
{
    return 3.0 * w1 * u * (1.0 - u) * (1.0 - u) + 3.0 * w2 * u * u * (1.0 - u) + u * u * u;
}

// Root of BezierTime(u) = t on [0, 1] by bisection; the polynomial is monotone there for handle
// positions in [0, 1].
double BezierTimeRoot(double t, double w1, double w2)
{
    // A hundred halvings go beyond the precision of a double, so the reference adds no meaningful
    // error.
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 100; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        (BezierTime(mid, w1, w2) < t ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Weights and mode keep the constructor's values, a third and none, until a test changes them.
Keyframe MakeKey(float time, float value, float inSlope, float outSlope)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// CubicSlope is the derivative of this polynomial, so keys built from the pair describe it exactly
// and Hermite blending has to return it.
double Cubic(double t) { return t * t * t - 2.0 * t * t + 0.5; }
double CubicSlope(double t) { return 3.0 * t * t - 4.0 * t; }

TEST(KeyframeInterpolationTests, KeyframeConstructorSetsFlatUnweightedTangents)
{
    const Keyframe key(2.0f, 5.0f);
    EXPECT_EQ(key.time, 2.0f);
    EXPECT_EQ(key.value, 5.0f);
    EXPECT_EQ(key.inSlope, 0.0f);
    EXPECT_EQ(key.outSlope, 0.0f);
    EXPECT_EQ(key.weightedMode, 0);
    EXPECT_EQ(key.inWeight, 0.33333334f);
    EXPECT_EQ(key.outWeight, 0.33333334f);

    const KeyframeTpl<Vector3f> vectorKey(1.0f, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(vectorKey.inSlope, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(vectorKey.outWeight, Vector3f(0.33333334f, 0.33333334f, 0.33333334f));
}

// The label names the solver path that the inputs are meant to reach and is printed when a row
// fails.
struct ExtractCase
{
    const char* branch;
    float t, w1, w2;
    float expected;
};

TEST(KeyframeInterpolationTests, BezierExtractUBranches)
{
    const float third = 1.0f / 3.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Handles 0 and 1/3 cancel the cubic term and leave u^2, so t = 0.25 gives 0.5. Handles 2/3
    // and 1 leave 2u - u^2; at t = 0.75 the first root is 1.5, outside the range, and the second
    // is 0.5. Both handles at 0 leave u^3.
    const ExtractCase cases[] = {
        {"identity polynomial", 0.3f, third, 2.0f * third, 0.3f},
        {"linear answers without a range test", 1.5f, third, 2.0f * third, 1.5f},
        {"quadratic u^2", 0.25f, 0.0f, third, 0.5f},
        {"quadratic 2u - u^2", 0.75f, 2.0f * third, 1.0f, 0.5f},
        {"cubic u^3", 0.125f, 0.0f, 0.0f, 0.5f},
        {"three real roots, middle one", 0.5f, 0.2f, 0.8f, 0.5f},
        {"root above 1 falls back to 1", 1.5f, 0.0f, 0.0f, 1.0f},
        {"root below 0 falls back to 0", -0.5f, 0.0f, 0.0f, 0.0f},
        {"NaN falls back to 1", nan, 0.2f, 0.8f, 1.0f},
        {"quadratic without a root in range", -0.5f, 0.0f, third, 0.0f},
    };
    for (const ExtractCase& c : cases)
        EXPECT_NEAR(BezierExtractU(c.t, c.w1, c.w2), c.expected, 2e-6f) << c.branch;
}

TEST(KeyframeInterpolationTests, BezierExtractUSolvesTheTimePolynomialAcrossHandlePositions)
{
    // Single-precision Cardano loses the smaller cube-root term to cancellation when a handle
    // sits at an end (w1 = 0 or w2 = 1 with the other near it), costing up to about 0.01 in
    // time there; handles away from the ends stay within about 0.001.
    for (int i1 = 0; i1 <= 20; ++i1)
    {
        for (int i2 = 0; i2 <= 20; ++i2)
        {
            const float w1 = i1 / 20.0f;
            const float w2 = i2 / 20.0f;
            // Interior means both handle positions lie from 0.1 to 0.9.
            const bool interior = i1 >= 2 && i1 <= 18 && i2 >= 2 && i2 <= 18;
            const double tolerance = interior ? 1e-3 : 1e-2;
            for (int it = 0; it <= 50; ++it)
            {
                const float t = it / 50.0f;
                const float u = BezierExtractU(t, w1, w2);
                ASSERT_GE(u, 0.0f) << w1 << " " << w2 << " " << t;
                ASSERT_LE(u, 1.0f) << w1 << " " << w2 << " " << t;
                // Compares the time reached at u, not u itself: where the polynomial is nearly
                // flat, a tiny error in time is a large one in u. The bisection root appears only
                // in the failure message.
                EXPECT_NEAR(BezierTime(u, w1, w2), t, tolerance)
                    << "w1 " << w1 << " w2 " << w2 << " t " << t << " reference " << BezierTimeRoot(t, w1, w2);
            }
        }
    }
}

TEST(KeyframeInterpolationTests, HermiteReproducesACubicExactlyToRounding)
{
    // The spacing is uneven so that a missing or wrong scaling of the slopes by segment length
    // shows up.
    const float knots[] = {-1.0f, 0.25f, 1.5f, 2.0f};
    for (int i = 0; i + 1 < 4; ++i)
    {
        const float t0 = knots[i], t1 = knots[i + 1];
        // The slopes facing away from the segment are 0 here because interpolation does not read
        // them.
        const Keyframe lhs = MakeKey(t0, float(Cubic(t0)), 0.0f, float(CubicSlope(t0)));
        const Keyframe rhs = MakeKey(t1, float(Cubic(t1)), float(CubicSlope(t1)), 0.0f);
        for (int step = 0; step <= 8; ++step)
        {
            const float t = t0 + (t1 - t0) * step / 8.0f;
            EXPECT_NEAR(HermiteInterpolate(t, lhs, rhs), Cubic(t), 2e-6) << "t " << t;
        }
    }
}

TEST(KeyframeInterpolationTests, ZeroLengthSegmentsGiveTheLeftValue)
{
    // Both keys share a time but differ in value and slopes, so anything taken from rhs or from a
    // slope would change the result. A time of 2 lies past both keys and must still give 3.
    const Keyframe lhs = MakeKey(1.0f, 3.0f, 5.0f, 7.0f);
    const Keyframe rhs = MakeKey(1.0f, -4.0f, 9.0f, 1.0f);
    EXPECT_EQ(HermiteInterpolate(1.0f, lhs, rhs), 3.0f);
    EXPECT_EQ(HermiteInterpolate(2.0f, lhs, rhs), 3.0f);
    EXPECT_EQ(BezierInterpolate(2.0f, lhs, rhs), 3.0f);
}

TEST(KeyframeInterpolationTests, BezierWithOneThirdHandlesMatchesHermite)
{
    Keyframe lhs = MakeKey(0.5f, 1.0f, 0.0f, -3.0f);
    Keyframe rhs = MakeKey(2.5f, 2.0f, 4.0f, 0.0f);
    // The mode bits make the stored weights count, yet those are still a third, so the time
    // polynomial is the identity and both functions should agree.
    lhs.weightedMode = kKeyframeWeightedOut;
    rhs.weightedMode = kKeyframeWeightedIn;
    for (int step = 0; step <= 16; ++step)
    {
        const float t = 0.5f + 2.0f * step / 16.0f;
        EXPECT_NEAR(BezierInterpolate(t, lhs, rhs), HermiteInterpolate(t, lhs, rhs), 2e-6f) << "t " << t;
    }
}

TEST(KeyframeInterpolationTests, BezierUsesOnlyTheWeightsItsModeBitsSelect)
{
    Keyframe lhs = MakeKey(0.0f, 0.0f, 0.0f, 2.0f);
    Keyframe rhs = MakeKey(2.0f, 1.0f, -1.0f, 0.0f);
    // Both stored weights differ from a third, so using one whose bit is clear, or ignoring one
    // whose bit is set, moves the curve.
    lhs.outWeight = 0.8f;
    rhs.inWeight = 0.1f;

    struct ModeCase
    {
        int32_t lhsMode, rhsMode;
        double w1, w2; // the handle lengths that should take effect
    };
    const double third = 1.0 / 3.0;
    const ModeCase cases[] = {
        {kKeyframeWeightedOut, kKeyframeWeightedIn, 0.8, 0.1},
        {kKeyframeWeightedBoth, kKeyframeWeightedBoth, 0.8, 0.1},
        {kKeyframeWeightedOut, kKeyframeWeightedNone, 0.8, third},
        {kKeyframeWeightedIn, kKeyframeWeightedIn, third, 0.1}, // lhs's in bit does not select its out weight
    };
    for (const ModeCase& c : cases)
    {
        lhs.weightedMode = c.lhsMode;
        rhs.weightedMode = c.rhsMode;
        // The end points are left out because the curve passes through the key values there
        // whatever the weights are.
        for (int step = 1; step < 8; ++step)
        {
            const float t = 2.0f * step / 8.0f;
            // Reference: the Bezier with control values P0..P3, at the parameter where its time is t.
            const double s = t / 2.0;
            // The in weight becomes a position counted from the left key, as the time polynomial
            // expects: 0.1 becomes 0.9.
            const double u = BezierTimeRoot(s, c.w1, 1.0 - c.w2);
            // The inner control values are the key values moved along their slopes for weight
            // times duration. With weights 0.8 and 0.1, p1 is 2 * 2 * 0.8 = 3.2 and p2 is 1 + 2 *
            // 0.1 = 1.2.
            const double p0 = 0.0, p1 = 0.0 + 2.0 * 2.0 * c.w1, p2 = 1.0 - (-1.0) * 2.0 * c.w2, p3 = 1.0;
            const double v = 1.0 - u;
            const double expected = v * v * v * p0 + 3 * u * v * v * p1 + 3 * u * u * v * p2 + u * u * u * p3;
            EXPECT_NEAR(BezierInterpolate(t, lhs, rhs), expected, 2e-4)
                << "modes " << c.lhsMode << "/" << c.rhsMode << " t " << t;
        }
    }
}
} // namespace

} // namespace KeyframeInterpolationTests
