/*
 * Checks the closed-form curve integrals, the root solver and the value ranges against hand-worked
 * numbers and a fine numeric integration. Small helpers turn lists of points into keys, curves and
 * MinMaxCurves; table-driven tests then loop over named cases. The segmented and polynomial forms
 * follow one order: build from a curve and a scale, integrate in place once or twice, then
 * evaluate with the matching function. Curves those forms cannot hold are tested through their
 * support checks and their sampled ranges.
 */
#include "Modules/ParticleSystem/CubicRoots.h"
#include "Modules/ParticleSystem/CurveValueRange.h"
#include "Modules/ParticleSystem/MinMaxCurveIntegrals.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
const MemLabelId kLabel(kMemParticles);

Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe k(time, value);
    k.inSlope = inSlope;
    k.outSlope = outSlope;
    return k;
}

AnimationCurve MakeCurve(const std::vector<Keyframe>& keys)
{
    AnimationCurve curve(kLabel);
    curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

// Straight lines between the given (time, value) points.
std::vector<Keyframe> Linear(const std::vector<std::pair<float, float>>& points)
{
    std::vector<Keyframe> keys;
    for (const auto& [t, v] : points)
        keys.push_back(Key(t, v));
    // Each pair of neighbours shares one slope, which makes the cubic between them a straight
    // line: (0.2, 1) to (0.8, 3) gives 2 / 0.6, about 3.33. Times must differ, as their difference
    // is the divisor. The first key's inSlope and the last key's outSlope stay 0.
    for (size_t i = 0; i + 1 < keys.size(); ++i)
    {
        const float slope = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
        keys[i].outSlope = slope;
        keys[i + 1].inSlope = slope;
    }
    return keys;
}

// Reset comes first because it sets the mode and scalar, and the flag is updated last because it
// depends on the keys assigned in between. The minimum keys are ignored unless the mode is two
// curves.
void SetCurve(MinMaxCurve& curve, uint16_t mode, float scalar, const std::vector<Keyframe>& maxKeys,
              const std::vector<Keyframe>& minKeys = {})
{
    curve.Reset(mode, scalar);
    curve.GetOrCreateMaxCurve().curve.Assign(maxKeys.data(), maxKeys.data() + maxKeys.size());
    if (mode == kMinMaxCurveTwoCurves)
        curve.GetOrCreateMinCurve().curve.Assign(minKeys.data(), minKeys.data() + minKeys.size());
    curve.UpdatePolynomialFlag();
}

// ∫₀ᵗ and its integral of scalar·curve(t) by fine steps, the reference for the closed forms.
struct Integrals
{
    std::vector<float> once, twice;
};
// Trapezoid sums over [0, 1] in steps of 1 / steps, so entry i of each list belongs to time i /
// steps and the lists have steps + 1 entries. Sums are kept in double so that 20000 small
// additions do not build up rounding error.
Integrals Reference(const AnimationCurve& curve, float scalar, int steps = 20000)
{
    Integrals out;
    double integral = 0.0, doubleIntegral = 0.0;
    double previous = curve.EvaluateWithoutCache(0.0f) * scalar;
    out.once.push_back(0.0f);
    out.twice.push_back(0.0f);
    for (int i = 1; i <= steps; ++i)
    {
        const double value = curve.EvaluateWithoutCache(static_cast<float>(i) / steps) * scalar;
        const double next = integral + 0.5 * (previous + value) / steps;
        // Needs the first integral at both ends of the step, so it runs before integral is
        // overwritten with next.
        doubleIntegral += 0.5 * (integral + next) / steps;
        integral = next;
        previous = value;
        out.once.push_back(static_cast<float>(integral));
        out.twice.push_back(static_cast<float>(doubleIntegral));
    }
    return out;
}

TEST(CubicRoots, Cases)
{
    struct Case
    {
        double k3, k2, k1, k0;
        std::vector<float> roots;
    };
    // The rows with k3 = 0 drop to the quadratic, and those with k2 = 0 as well to the linear
    // form. For {1, 0, 0, -8} the real root 2 leaves x² + 2x + 4, whose discriminant is -12, so
    // one root is expected. The triple root is reported three times, not once.
    const Case cases[] = {
        {0, 0, 0, 1, {}},      {1, 0, 0, -8, {2}}, {1, -6, 11, -6, {1, 2, 3}}, {0, 1, -3, 2, {1, 2}},
        {0, 0, 2, -1, {0.5f}}, {0, 1, 0, 1, {}},   {1, -3, 3, -1, {1, 1, 1}}, // a triple root
    };
    for (const Case& c : cases)
    {
        float roots[3];
        const int count = CubicRoots(c.k3, c.k2, c.k1, c.k0, roots);
        ASSERT_EQ(count, static_cast<int>(c.roots.size())) << c.k3 << " " << c.k2 << " " << c.k1 << " " << c.k0;
        std::vector<float> found(roots, roots + count);
        // The solver returns the cubic's first root ahead of the two from the quadratic, so x³ -
        // 6x² + 11x - 6 comes back as 3, 2, 1.
        std::sort(found.begin(), found.end());
        // A repeated root moves by about the square root of a rounding error in the discriminant,
        // which is why the tolerance is this wide.
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR(found[i], c.roots[i], 2e-3f) << c.k3 << " " << c.k2 << " " << c.k1 << " " << c.k0;
    }
}

TEST(SegmentedCurve, BuildPlacesSegments)
{
    struct Case
    {
        const char* name;
        std::vector<Keyframe> keys;
        std::vector<float> ends;
    };
    // The expected ends show how the range is filled. Keys at 0.2 and 0.8 give three segments: a
    // constant up to 0.2, the cubic up to 0.8 and a constant after it. The last end is 1.01, past
    // the range, so a time of exactly 1 still lies below it.
    const Case cases[] = {
        {"no keys", {}, {1.01f}},
        {"one key", {Key(0.3f, 2.0f)}, {1.01f}},
        {"0, 0.5, 1", Linear({{0, 0}, {0.5f, 1}, {1, 0}}), {0.5f, 1.01f}},
        {"0.2, 0.8", Linear({{0.2f, 1}, {0.8f, 3}}), {0.2f, 0.8f, 1.01f}},
    };
    for (const Case& c : cases)
    {
        const AnimationCurve curve = MakeCurve(c.keys);
        SegmentedCurve segmented;
        ASSERT_TRUE(segmented.Build(curve, 2.0f));
        ASSERT_EQ(segmented.segmentCount, static_cast<int32_t>(c.ends.size())) << c.name;
        for (size_t i = 0; i < c.ends.size(); ++i)
            EXPECT_FLOAT_EQ(segmented.times[i], c.ends[i]) << c.name << " " << i;
    }

    // Keys at 0.2 and 0.8: constants at the end keys' values around the cubic, all times the scale.
    SegmentedCurve segmented;
    segmented.Build(MakeCurve(Linear({{0.2f, 1}, {0.8f, 3}})), 2.0f);
    EXPECT_EQ(segmented.segments[0][3], 2.0f);
    EXPECT_EQ(segmented.segments[0][2], 0.0f);
    EXPECT_EQ(segmented.segments[2][3], 6.0f);
    // Index 3 is the constant term and index 2 the linear one. The line rises 2 over 0.6, and the
    // scale of 2 turns that slope of 3.33 into 6.67.
    EXPECT_FLOAT_EQ(segmented.segments[1][2], 2.0f * 2.0f / 0.6f);

    // No keys reads the scale; the polynomial form of the same curve reads 0.
    SegmentedCurve empty;
    empty.Build(MakeCurve({}), 3.0f);
    empty.Integrate();
    const float t[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    float out[4];
    // A constant 3 integrates to 3t, so the four times give 0.75, 1.5, 2.25 and 3.
    empty.EvaluateIntegrated(t, out);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(out[i], 3.0f * t[i], 1e-6f);
    PolynomialCurve poly;
    ASSERT_TRUE(poly.Build(MakeCurve({}), 3.0f));
    EXPECT_EQ(poly.Evaluate(0.5f), 0.0f);
}

TEST(SegmentedCurve, IsSupported)
{
    // Gives n keys evenly spread over [0, 1] with values alternating between 0 and 1; n must be at
    // least 2, since n - 1 is the divisor.
    const auto evenKeys = [](int n)
    {
        std::vector<std::pair<float, float>> points;
        for (int i = 0; i < n; ++i)
            points.push_back({static_cast<float>(i) / static_cast<float>(n - 1), static_cast<float>(i % 2)});
        return Linear(points);
    };
    struct Case
    {
        const char* name;
        std::vector<Keyframe> keys;
        int32_t preWrap, postWrap;
        SegmentedCurveSupport expected;
    };
    // The limit counts segments, not keys. Nine keys from 0 to 1 make eight spans and fit, while
    // ten make nine. The eight keys between 0.1 and 0.8 make seven spans plus a constant on either
    // side, nine again. A repeating wrap mode is refused where the keys leave part of [0, 1]
    // uncovered on that side; with keys at 0 and 1 it is accepted.
    const Case cases[] = {
        {"no keys", {}, kCurveWrapClampForever, kCurveWrapClampForever, kSegmentedCurveSupported},
        {"9 keys", evenKeys(9), kCurveWrapClampForever, kCurveWrapClampForever, kSegmentedCurveSupported},
        {"10 keys", evenKeys(10), kCurveWrapClampForever, kCurveWrapClampForever, kSegmentedCurveTooManySegments},
        {"8 keys inside",
         Linear({{0.1f, 0}, {0.2f, 1}, {0.3f, 0}, {0.4f, 1}, {0.5f, 0}, {0.6f, 1}, {0.7f, 0}, {0.8f, 1}}),
         kCurveWrapClampForever, kCurveWrapClampForever, kSegmentedCurveTooManySegments},
        {"late start, loop", Linear({{0.2f, 0}, {1, 1}}), kCurveWrapLoop, kCurveWrapClampForever,
         kSegmentedCurveRepeatsBefore},
        {"late start, ping-pong", Linear({{0.2f, 0}, {1, 1}}), kCurveWrapPingPong, kCurveWrapClampForever,
         kSegmentedCurveRepeatsBefore},
        {"early end, loop", Linear({{0, 0}, {0.7f, 1}}), kCurveWrapClampForever, kCurveWrapLoop,
         kSegmentedCurveRepeatsAfter},
        {"full range, loop", Linear({{0, 0}, {1, 1}}), kCurveWrapLoop, kCurveWrapLoop, kSegmentedCurveSupported},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve(c.keys);
        curve.SetPreInfinity(c.preWrap);
        curve.SetPostInfinity(c.postWrap);
        EXPECT_EQ(SegmentedCurve::IsSupported(curve), c.expected) << c.name;
    }

    // A curve that needs more segments than the record holds keeps the first eight.
    SegmentedCurve segmented;
    segmented.Build(MakeCurve(evenKeys(12)), 1.0f);
    EXPECT_EQ(segmented.segmentCount, SegmentedCurve::kMaxSegments);
    // Twelve even keys would end the eighth span at 8/11, about 0.73. The stored end is 1.01
    // instead, so the last kept segment covers the rest of the range.
    EXPECT_FLOAT_EQ(segmented.times[SegmentedCurve::kMaxSegments - 1], 1.01f);
}

// Both integrated forms agree with a fine numeric integral of the curve.
TEST(CurveIntegrals, ClosedFormsMatchNumericIntegrals)
{
    struct Case
    {
        const char* name;
        std::vector<Keyframe> keys;
        float scalar;
    };
    const Case cases[] = {
        {"flat", Linear({{0, 1}, {1, 1}}), 1.0f},
        {"line 1 to -1", Linear({{0, 1}, {1, -1}}), 1.0f},
        {"three keys", {Key(0, 0, 0, 2), Key(0.4f, 1, -1, -1), Key(1, 0.5f, 0.5f, 0)}, 2.5f},
        {"inner keys", Linear({{0.2f, 1}, {0.5f, -2}, {0.8f, 3}}), -1.5f},
        {"five keys", Linear({{0, 0}, {0.25f, 1}, {0.5f, -1}, {0.75f, 2}, {1, 0}}), 1.0f},
    };
    // 0.1 lies before the first key of the "inner keys" case, 0.5 falls on a key in two cases, and
    // 1 is the end of the range.
    const float t[4] = {0.1f, 0.37f, 0.5f, 1.0f};
    for (const Case& c : cases)
    {
        const AnimationCurve curve = MakeCurve(c.keys);
        const Integrals reference = Reference(curve, c.scalar);
        // 20000 must equal the default step count of Reference: 0.37 reads entry 7400 and 1 the
        // last entry, 20000. Rounding matters because the float product can land just below the
        // whole number.
        const auto at = [&](const std::vector<float>& v, float time)
        { return v[static_cast<size_t>(std::lround(time * 20000.0f))]; };

        SegmentedCurve once, twice;
        once.Build(curve, c.scalar);
        // Integration rewrites the coefficients in place, so the copy is taken while they still
        // describe the plain curve.
        twice = once;
        once.Integrate();
        twice.DoubleIntegrate();
        float onceOut[4], twiceOut[4];
        once.EvaluateIntegrated(t, onceOut);
        twice.EvaluateDoubleIntegrated(t, twiceOut);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(onceOut[i], at(reference.once, t[i]), 1e-4f) << c.name << " at " << t[i];
            EXPECT_NEAR(twiceOut[i], at(reference.twice, t[i]), 1e-4f) << c.name << " at " << t[i];
        }

        PolynomialCurve poly;
        // Build returns false for a curve that the polynomial form cannot represent; such a case
        // ends with the segmented checks above.
        if (!poly.Build(curve, c.scalar))
            continue;
        PolynomialCurve polyTwice = poly;
        poly.Integrate();
        polyTwice.DoubleIntegrate();
        for (float time : t)
        {
            EXPECT_NEAR(poly.EvaluateIntegrated(time), at(reference.once, time), 1e-4f) << c.name << " at " << time;
            EXPECT_NEAR(polyTwice.EvaluateDoubleIntegrated(time), at(reference.twice, time), 1e-4f)
                << c.name << " at " << time;
        }
    }
}

TEST(CurveIntegrals, MinMaxCurveRanges)
{
    struct Case
    {
        const char* name;
        uint16_t mode;
        float scalar, minScalar;
        std::vector<Keyframe> maxKeys, minKeys;
        ValueRange once, twice;
    };
    const std::vector<Keyframe> flat = Linear({{0, 1}, {1, 1}});
    const std::vector<Keyframe> down = Linear({{0, 1}, {1, -1}});
    // Not polynomial (a key inside), so the segmented form answers; its last segment reaches 1.01.
    const std::vector<Keyframe> downSegmented = Linear({{0, 1}, {0.25f, 0.5f}, {0.5f, 0}, {0.75f, -0.5f}, {1, -1}});
    const Case cases[] = {
        {"constant -2", kMinMaxCurveConstant, -2, -2, {}, {}, {-2, 0}, {-1, 0}},
        {"constant 4", kMinMaxCurveConstant, 4, 4, {}, {}, {0, 4}, {0, 2}},
        {"constants 1 and 3", kMinMaxCurveTwoConstants, 3, 1, {}, {}, {1, 3}, {0.5f, 1.5f}},
        {"constants 3 and 1", kMinMaxCurveTwoConstants, 1, 3, {}, {}, {1, 3}, {0.5f, 1.5f}},
        {"flat curve", kMinMaxCurveCurve, 1, 1, flat, {}, {0, 1}, {0, 0.5f}},
        {"line down", kMinMaxCurveCurve, 1, 1, down, {}, {0, 0.25f}, {0, 1.0f / 6.0f}},
        {"line down, segmented",
         kMinMaxCurveCurve,
         1,
         1,
         downSegmented,
         {},
         {1.01f - 1.01f * 1.01f, 0.25f},
         {0, 1.0f / 6.0f}},
        {"two curves", kMinMaxCurveTwoCurves, 2, 1, flat, down, {0, 2}, {0, 1}},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve(kLabel);
        if (c.maxKeys.empty())
        {
            // Reset takes one scalar, so the lower constant is set by hand afterwards. The curve
            // cases do not use the minScalar column.
            curve.Reset(c.mode, c.scalar);
            curve.minScalar = c.minScalar;
        }
        else
        {
            SetCurve(curve, c.mode, c.scalar, c.maxKeys, c.minKeys);
        }
        EXPECT_TRUE(curve.SupportsProcedural()) << c.name;
        const ValueRange once = curve.GetIntegratedRange();
        const ValueRange twice = curve.GetDoubleIntegratedRange();
        EXPECT_NEAR(once.minimum, c.once.minimum, 1e-4f) << c.name;
        EXPECT_NEAR(once.maximum, c.once.maximum, 1e-4f) << c.name;
        EXPECT_NEAR(twice.minimum, c.twice.minimum, 1e-3f) << c.name;
        EXPECT_NEAR(twice.maximum, c.twice.maximum, 1e-3f) << c.name;
    }
}

// A curve beyond eight segments, or one that repeats outside its keys, takes a sampled range.
TEST(CurveIntegrals, CurvesBeyondTheSegmentedFormAreSampled)
{
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i <= 11; ++i)
        points.push_back({static_cast<float>(i) / 11.0f, 1.0f - 2.0f * static_cast<float>(i) / 11.0f});
    MinMaxCurve many(kLabel);
    SetCurve(many, kMinMaxCurveCurve, 1.0f, Linear(points));
    ASSERT_FALSE(many.IsOptimized());
    EXPECT_FALSE(many.SupportsProcedural());
    const ValueRange once = many.GetIntegratedRange();
    EXPECT_NEAR(once.minimum, 0.0f, 1e-3f);
    EXPECT_NEAR(once.maximum, 0.25f, 1e-3f);
    const ValueRange twice = many.GetDoubleIntegratedRange();
    EXPECT_NEAR(twice.maximum, 1.0f / 6.0f, 1e-3f);

    // A half-length ramp that loops: 0..1 twice over [0, 1] integrates to 0.5.
    MinMaxCurve looping(kLabel);
    SetCurve(looping, kMinMaxCurveCurve, 1.0f, Linear({{0, 0}, {0.5f, 1}}));
    looping.GetOrCreateMaxCurve().curve.SetPostInfinity(kCurveWrapLoop);
    // SetCurve updated the flag before the loop mode was set, so it has to be updated again before
    // the checks below.
    looping.UpdatePolynomialFlag();
    ASSERT_FALSE(looping.IsOptimized());
    EXPECT_FALSE(looping.SupportsProcedural());
    EXPECT_NEAR(looping.GetIntegratedRange().maximum, 0.5f, 1e-2f);
}

TEST(CurveValueRange, Cases)
{
    struct Case
    {
        const char* name;
        std::vector<Keyframe> keys;
        ValueRange start, expected;
    };
    // The "bump" keys, both of value 0 and slope 1, give 2x³ - 3x² + x. Its derivative vanishes at
    // 0.5 ± √3/6, about 0.211 and 0.789, where the value is ±0.0962.
    const float extreme = std::sqrt(3.0f) / 18.0f;
    // The start range is widened, not replaced: with no keys it stays at 0.5, and a single key of
    // -2 keeps the starting 0. In the stepped case the infinite slope holds 1 until the last key,
    // so the 5 comes from that key's own value.
    const Case cases[] = {
        {"no keys", {}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {"one key", {Key(0.3f, -2)}, {0, 0}, {-2, 0}},
        {"bump", {Key(0, 0, 0, 1), Key(1, 0, 1, 0)}, {0, 0}, {-extreme, extreme}},
        {"line", Linear({{0, 1}, {1, 3}}), {2, 2}, {1, 3}},
        {"stepped", {Key(0, 1, 0, INFINITY), Key(1, 5)}, {1, 1}, {1, 5}},
    };
    for (const Case& c : cases)
    {
        ValueRange range = c.start;
        CalculateCurveValueRange(MakeCurve(c.keys), range);
        EXPECT_NEAR(range.minimum, c.expected.minimum, 1e-4f) << c.name;
        EXPECT_NEAR(range.maximum, c.expected.maximum, 1e-4f) << c.name;
    }
}
} // namespace
