/*
 * Builds small curves from hand-picked keys and checks how they evaluate, how they wrap time
 * beyond their ends, and when a cached segment may answer. A time first goes against the cache. On
 * a miss it is wrapped or clamped by the infinity codes, a key segment is found from the cache's
 * index hint, and that segment's cubic is evaluated and, in most modes, stored back. Many cases
 * therefore fill a cache on purpose before an edit, since an empty one could not show that the
 * edit cleared it. Later cases cover key editing, vector and quaternion curves, and the assert on
 * key order.
 */
#include "Runtime/Math/AnimationCurve.h"

#include "Runtime/Math/KeyframeInterpolation.h"
#include "Runtime/TestSupport/AssertDeathTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Doubles as a marker: a cache whose start time is infinity is empty, because no finite time can
// reach it.
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Starts from the two-argument constructor, so weights and weighted mode stay as that constructor
// leaves them; cases that need weights set them afterwards.
Keyframe MakeKey(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// Loads through Assign, which drops keys with a non-finite time or value and asserts on keys out
// of time order. Cases that need such keys use AddKey instead. Infinite slopes do pass through.
AnimationCurve MakeCurve(const std::vector<Keyframe>& keys, int32_t preWrap = kCurveWrapClampForever,
                         int32_t postWrap = kCurveWrapClampForever)
{
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinity(preWrap);
    curve.SetPostInfinity(postWrap);
    return curve;
}

// f(t) = t^3 - 2t^2 + 0.5 sampled with exact slopes: Hermite segments reproduce it everywhere.
double Cubic(double t) { return t * t * t - 2.0 * t * t + 0.5; }
// Derivative of Cubic. Two end values and two end slopes fix a cubic completely, which is why
// exact slopes matter here.
double CubicSlope(double t) { return 3.0 * t * t - 4.0 * t; }

AnimationCurve MakeCubicCurve(int32_t preWrap = kCurveWrapClampForever, int32_t postWrap = kCurveWrapClampForever)
{
    std::vector<Keyframe> keys;
    // The spacing is uneven, so a segment length of 1 is not taken for granted. All six times are
    // exact in float, so values and slopes are sampled at precisely the stored key times.
    for (float t : {-1.0f, -0.25f, 0.5f, 1.0f, 1.75f, 2.0f})
        keys.push_back(MakeKey(t, float(Cubic(t)), float(CubicSlope(t)), float(CubicSlope(t))));
    return MakeCurve(keys, preWrap, postWrap);
}

// Linear 0 -> 1 over [0, 1] and 1 -> 0 over [1, 2]: easy to evaluate by hand.
AnimationCurve MakeTentCurve(int32_t preWrap, int32_t postWrap)
{
    // The middle key has in-slope 1 and out-slope -1. That corner keeps both segments straight.
    return MakeCurve(
        {MakeKey(0.0f, 0.0f, 1.0f, 1.0f), MakeKey(1.0f, 1.0f, 1.0f, -1.0f), MakeKey(2.0f, 0.0f, -1.0f, -1.0f)}, preWrap,
        postWrap);
}

// Looks only at index and start time; timeEnd and the coefficients may hold anything.
bool IsInvalid(const AnimationCurve::Cache& cache) { return cache.index == 0 && cache.time == kInf; }

TEST(AnimationCurveTests, DefaultCurveIsEmptyClampedAndInvalid)
{
    const AnimationCurve curve;
    EXPECT_EQ(curve.GetKeyCount(), 0);
    EXPECT_EQ(curve.GetPreInfinityCode(), kCurveInfinityClamp);
    EXPECT_EQ(curve.GetPostInfinityCode(), kCurveInfinityClamp);
    EXPECT_EQ(curve.GetRotationOrder(), 4);
    EXPECT_TRUE(IsInvalid(curve.GetSecondCache()));
    EXPECT_EQ(curve.GetKeys().get_memory_label(), MemLabelId(kMemAnimation));
    // With no keys both evaluation paths answer 0 rather than reading a first key.
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);
    EXPECT_EQ(curve.EvaluateWithoutCache(3.0f), 0.0f);
}

TEST(AnimationCurveTests, WrapModesMapToInternalCodesAndBack)
{
    // One round trip: wrapMode goes into the setter, code is what is stored, readBack is what the
    // getter returns.
    struct WrapCase
    {
        int32_t wrapMode;
        int32_t code;
        int32_t readBack;
    };
    // The mapping loses information: modes 1, 3, 5, -1 and 1000 are all stored as code 2, and code
    // 2 reads back as 8. Only 0, 2, 4 and 8 survive the round trip.
    const WrapCase cases[] = {
        {0, 3, 0}, {1, 2, 8}, {2, 1, 2}, {3, 2, 8}, {4, 0, 4}, {8, 2, 8}, {5, 2, 8}, {-1, 2, 8}, {1000, 2, 8},
    };
    for (const WrapCase& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreInfinity(c.wrapMode);
        curve.SetPostInfinity(c.wrapMode);
        EXPECT_EQ(curve.GetPreInfinityCode(), c.code) << c.wrapMode;
        EXPECT_EQ(curve.GetPostInfinityCode(), c.code) << c.wrapMode;
        EXPECT_EQ(curve.GetPreInfinity(), c.readBack) << c.wrapMode;
        EXPECT_EQ(curve.GetPostInfinity(), c.readBack) << c.wrapMode;
    }
    // Codes above 3 exist only in loaded data and read back as ClampForever.
    EXPECT_EQ(InfinityCodeToWrapMode(4), 8);
    EXPECT_EQ(InfinityCodeToWrapMode(-7), 8);
}

TEST(AnimationCurveTests, SettingAWrapModeInvalidatesBothCaches)
{
    AnimationCurve curve = MakeTentCurve(kCurveWrapClampForever, kCurveWrapClampForever);
    // Passing the second cache makes the result visible, as the curve's other cache is not
    // examined here. It has to be filled first, or the checks below would pass without any
    // invalidation.
    curve.Evaluate(0.5f, &curve.GetSecondCache());
    ASSERT_FALSE(IsInvalid(curve.GetSecondCache()));
    curve.SetPostInfinity(kCurveWrapLoop);
    EXPECT_TRUE(IsInvalid(curve.GetSecondCache()));
    // The previous setter emptied the cache, so it is filled again to test the pre side
    // separately.
    curve.Evaluate(0.5f, &curve.GetSecondCache());
    curve.SetPreInfinity(kCurveWrapLoop);
    EXPECT_TRUE(IsInvalid(curve.GetSecondCache()));
}

TEST(AnimationCurveTests, OneKeyGivesItsValueEverywhereInEveryWrapMode)
{
    // Covers modes that wrap by the key range, which is zero for a single key. The key's slope of
    // 2 would show up at 3.5 as 8.5 if the value were extrapolated.
    for (int32_t wrap : {0, 1, 2, 4, 8})
    {
        const AnimationCurve curve = MakeCurve({MakeKey(3.0f, 7.5f, 2.0f, 2.0f)}, wrap, wrap);
        for (float t : {-kInf, -100.0f, 3.0f, 3.5f, 1e9f, kInf, kNaN})
        {
            EXPECT_EQ(curve.Evaluate(t), 7.5f) << "wrap " << wrap << " t " << t;
            EXPECT_EQ(curve.EvaluateWithoutCache(t), 7.5f) << "wrap " << wrap << " t " << t;
        }
    }
}

TEST(AnimationCurveTests, EvaluationInsideTheKeysFollowsTheSampledCubic)
{
    const AnimationCurve curve = MakeCubicCurve();
    AnimationCurve::Cache cache;
    // Steps of 0.025 from -1 to 2 land on the key times as well as between them; step 30, for
    // example, is -0.25 and step 120 is the last key.
    for (int step = 0; step <= 120; ++step)
    {
        const float t = -1.0f + 3.0f * step / 120.0f;
        EXPECT_NEAR(curve.Evaluate(t), Cubic(t), 1e-5) << "t " << t;
        // The same cache serves the whole sweep, so this call mixes hits inside a segment with
        // searches that start from the previous segment's index.
        EXPECT_NEAR(curve.Evaluate(t, &cache), Cubic(t), 1e-5) << "t " << t;
        EXPECT_NEAR(curve.EvaluateWithoutCache(t), Cubic(t), 1e-5) << "t " << t;
    }
    // Backwards through the keys, so the hint search walks the other way.
    for (int step = 120; step >= 0; --step)
    {
        const float t = -1.0f + 3.0f * step / 120.0f;
        EXPECT_NEAR(curve.Evaluate(t, &cache), Cubic(t), 1e-5) << "t " << t;
    }
}

TEST(AnimationCurveTests, EvaluatingAtAKeyTimeGivesThatKeysValue)
{
    const AnimationCurve clamped = MakeTentCurve(kCurveWrapClampForever, kCurveWrapClampForever);
    const AnimationCurve repeated = MakeTentCurve(kCurveWrapLoop, kCurveWrapLoop);
    // The tent is 0 at both ends, so at time 2 it could not tell a clamp from a wrap. The ramps
    // below settle that case.
    for (const AnimationCurve* curve : {&clamped, &repeated})
    {
        EXPECT_EQ(curve->Evaluate(0.0f), 0.0f);
        EXPECT_EQ(curve->Evaluate(1.0f), 1.0f);
    }
    EXPECT_EQ(clamped.Evaluate(2.0f), 0.0f);

    // At the last key with repeat, time wraps to the first key: a curve ending higher shows it.
    const AnimationCurve ramp = MakeCurve({MakeKey(0.0f, 2.0f), MakeKey(1.0f, 5.0f)}, kCurveWrapLoop, kCurveWrapLoop);
    // The range is 1, so time 1 wraps to 0 and yields the first value, 2. The same keys with
    // clamped ends yield 5.
    EXPECT_EQ(ramp.Evaluate(1.0f), 2.0f);
    const AnimationCurve clampedRamp = MakeCurve({MakeKey(0.0f, 2.0f), MakeKey(1.0f, 5.0f)});
    EXPECT_EQ(clampedRamp.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurveTests, ClampedEndsAreCachedAsConstantSegments)
{
    const AnimationCurve curve = MakeTentCurve(kCurveWrapClampForever, kCurveWrapClampForever);
    const AnimationCurve withLastValue =
        MakeCurve({MakeKey(0.0f, -2.0f), MakeKey(1.0f, 4.0f)}, kCurveWrapClampForever, kCurveWrapClampForever);

    AnimationCurve::Cache cache;
    // Time 7 lies past the last key, so the cache becomes a constant segment open to infinity;
    // 1e30 below then falls inside it.
    EXPECT_EQ(withLastValue.Evaluate(7.0f, &cache), 4.0f);
    EXPECT_EQ(cache.time, 1.0f);
    EXPECT_EQ(cache.timeEnd, kInf);
    // Coefficients run from the cubic term at index 0 to the constant term at index 3, so a flat
    // segment has its value in the last one.
    EXPECT_EQ(cache.coeff[3], 4.0f);
    EXPECT_EQ(cache.coeff[0], 0.0f);
    EXPECT_EQ(withLastValue.Evaluate(1e30f, &cache), 4.0f);

    AnimationCurve::Cache preCache;
    EXPECT_EQ(withLastValue.Evaluate(-5.0f, &preCache), -2.0f);
    // Before the first key the constant segment opens 1000 before the requested time, -5 - 1000 =
    // -1005, and ends at the first key. Time -900 is thus still covered.
    EXPECT_EQ(preCache.time, -1005.0f);
    EXPECT_EQ(preCache.timeEnd, 0.0f);
    EXPECT_EQ(preCache.coeff[3], -2.0f);
    EXPECT_EQ(withLastValue.Evaluate(-900.0f, &preCache), -2.0f);

    EXPECT_EQ(curve.Evaluate(-3.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(3.0f), 0.0f);
}

TEST(AnimationCurveTests, InfiniteTimesOnClampedEndsGiveTheEndValuesAndLeaveUsableCaches)
{
    const AnimationCurve curve = MakeCurve({MakeKey(0.0f, -2.0f), MakeKey(1.0f, 4.0f)});
    // One cache is carried through all the calls, so each later result also depends on what the
    // earlier infinite times left in it.
    AnimationCurve::Cache cache;
    EXPECT_EQ(curve.Evaluate(kInf, &cache), 4.0f);
    EXPECT_EQ(curve.Evaluate(-kInf, &cache), -2.0f);
    // The start is subtracted from the time on a hit, and -infinity minus -infinity, or infinity
    // times a zero coefficient, would be NaN.
    EXPECT_TRUE(std::isfinite(cache.time));
    // A cache opened at -infinity would turn every later early time into NaN.
    EXPECT_EQ(curve.Evaluate(-50.0f, &cache), -2.0f);
    EXPECT_EQ(curve.Evaluate(-1e38f, &cache), -2.0f);
    EXPECT_EQ(curve.Evaluate(-kInf, &cache), -2.0f);
}

TEST(AnimationCurveTests, RepeatWrapsTimeAndCachesTheShiftedSegment)
{
    // Keys at 0 and 2; t = 5 evaluates as t = 1 and caches [4, 6).
    const AnimationCurve curve =
        MakeCurve({MakeKey(0.0f, 0.0f, 1.0f, 1.0f), MakeKey(2.0f, 2.0f, 1.0f, 1.0f)}, kCurveWrapLoop, kCurveWrapLoop);
    AnimationCurve::Cache cache;
    // The range is 2, so 5 wraps to 1, two whole ranges back. Those 4 units are added to the
    // segment [0, 2), which lets nearby unwrapped times hit the cache directly.
    EXPECT_FLOAT_EQ(curve.Evaluate(5.0f, &cache), 1.0f);
    EXPECT_EQ(cache.time, 4.0f);
    EXPECT_EQ(cache.timeEnd, 6.0f);
    // The index still names the real key, not the repetition, so it remains usable as a search
    // hint.
    EXPECT_EQ(cache.index, 0);
    // A hit without wrapping: 5.5 - 4 = 1.5 along a line of slope 1.
    EXPECT_FLOAT_EQ(curve.Evaluate(5.5f, &cache), 1.5f);

    // Before the first key repeat wraps too.
    EXPECT_FLOAT_EQ(curve.Evaluate(-0.5f, &cache), 1.5f);
    // Time -0.5 wraps to 1.5, one range forward, so the stored segment is shifted by -2.
    EXPECT_EQ(cache.time, -2.0f);
    EXPECT_EQ(cache.timeEnd, 0.0f);

    // The default mode repeats without caching.
    const AnimationCurve byDefault = MakeCurve({MakeKey(0.0f, 0.0f, 1.0f, 1.0f), MakeKey(2.0f, 2.0f, 1.0f, 1.0f)},
                                               kCurveWrapDefault, kCurveWrapDefault);
    AnimationCurve::Cache untouched;
    EXPECT_FLOAT_EQ(byDefault.Evaluate(5.0f, &untouched), 1.0f);
    EXPECT_FLOAT_EQ(byDefault.Evaluate(-0.5f, &untouched), 1.5f);
    EXPECT_TRUE(IsInvalid(untouched));
}

TEST(AnimationCurveTests, PingPongReflectsTimeAndIsNotCached)
{
    // The curve returns its own time within [0, 1], so one expected number serves both the wrapped
    // time and the value.
    const AnimationCurve curve = MakeCurve({MakeKey(0.0f, 0.0f, 1.0f, 1.0f), MakeKey(1.0f, 1.0f, 1.0f, 1.0f)},
                                           kCurveWrapPingPong, kCurveWrapPingPong);
    struct PingPongCase
    {
        float time, equivalent;
    };
    // The reflection has a period of twice the range. Time 3.25 reduces to 1.25, which mirrors at
    // 1 to 0.75, and -1.5 mirrors to 1.5 and then to 0.5.
    const PingPongCase cases[] = {{1.25f, 0.75f}, {-0.25f, 0.25f}, {2.5f, 0.5f}, {3.25f, 0.75f}, {-1.5f, 0.5f}};
    for (const PingPongCase& c : cases)
    {
        // A new cache for each case, so the check below concerns this evaluation alone.
        AnimationCurve::Cache cache;
        EXPECT_FLOAT_EQ(curve.WrapTime(c.time), c.equivalent) << c.time;
        EXPECT_FLOAT_EQ(curve.Evaluate(c.time, &cache), c.equivalent) << c.time;
        EXPECT_TRUE(IsInvalid(cache)) << c.time;
    }
}

TEST(AnimationCurveTests, WrapTimeFollowsTheCodesOnEachSide)
{
    const AnimationCurve clamped = MakeTentCurve(kCurveWrapClampForever, kCurveWrapClampForever);
    EXPECT_EQ(clamped.WrapTime(-1.0f), 0.0f);
    EXPECT_EQ(clamped.WrapTime(9.0f), 2.0f);
    EXPECT_EQ(clamped.WrapTime(1.5f), 1.5f);

    // Different modes on the two sides show which code is used. Loop takes -0.5 to 1.5 where a
    // reflection would give 0.5, and ping-pong takes 2.5 to 1.5 where a loop would give 0.5.
    const AnimationCurve mixed = MakeTentCurve(kCurveWrapLoop, kCurveWrapPingPong);
    EXPECT_FLOAT_EQ(mixed.WrapTime(-0.5f), 1.5f);
    EXPECT_FLOAT_EQ(mixed.WrapTime(2.5f), 1.5f);
    // Two ranges make one full ping-pong period of 4, so 4.5 becomes 0.5, running forwards again.
    EXPECT_FLOAT_EQ(mixed.WrapTime(4.5f), 0.5f);
}

TEST(AnimationCurveTests, TheCacheIsReusedWhileTimeStaysInsideIt)
{
    const AnimationCurve curve = MakeTentCurve(kCurveWrapClampForever, kCurveWrapClampForever);
    // The cache is filled by hand with a segment the curve does not have, so a hit and a real
    // evaluation cannot give the same answer: the curve itself is 0 from time 2 on.
    AnimationCurve::Cache cache;
    cache.index = 1;
    cache.time = 10.0f;
    cache.timeEnd = 20.0f;
    cache.coeff[0] = 0.0f;
    cache.coeff[1] = 1.0f;
    cache.coeff[2] = 0.0f;
    cache.coeff[3] = 100.0f;
    // Inside [10, 20) the cached cubic answers (100 + d^2), not the curve.
    EXPECT_EQ(curve.Evaluate(13.0f, &cache), 109.0f);
    EXPECT_EQ(curve.Evaluate(10.0f, &cache), 100.0f);
    // The end is exclusive and NaN never hits.
    EXPECT_EQ(curve.Evaluate(20.0f, &cache), 0.0f);
    EXPECT_EQ(cache.timeEnd, kInf);
}

TEST(AnimationCurveTests, EvaluateWithoutACacheUsesTheCurvesOwn)
{
    AnimationCurve curve = MakeTentCurve(kCurveWrapClampForever, kCurveWrapClampForever);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 0.5f);
    // The second cache stays the callers'.
    EXPECT_TRUE(IsInvalid(curve.GetSecondCache()));
    EXPECT_FLOAT_EQ(curve.Evaluate(1.75f, &curve.GetSecondCache()), 0.25f);
    // Time 1.75 lies in the segment that starts at key 1.
    EXPECT_EQ(curve.GetSecondCache().index, 1);
    curve.InvalidateCache();
    EXPECT_TRUE(IsInvalid(curve.GetSecondCache()));
}

TEST(AnimationCurveTests, NonFiniteEndKeysEvaluateToZeroOutsideTheCache)
{
    // Keys go in through AddKey because it accepts an infinite time, which Assign would drop.
    AnimationCurve curve;
    curve.AddKey(MakeKey(0.0f, 3.0f));
    curve.AddKey(MakeKey(kInf, 5.0f));
    // A last key at infinity makes the whole curve answer 0, even at a time after a finite key and
    // at one before it, where clamping would give 3.
    EXPECT_EQ(curve.Evaluate(1.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(-1.0f), 0.0f);

    AnimationCurve cached = MakeTentCurve(kCurveWrapClampForever, kCurveWrapClampForever);
    AnimationCurve::Cache cache;
    cache.index = 0;
    cache.time = 0.0f;
    cache.timeEnd = 1.0f;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = 0.0f;
    cache.coeff[3] = 42.0f;
    // This changes the curve but not the caller's own cache, which goes on covering [0, 1) with
    // the constant 42. Callers must reset such caches themselves after an edit.
    cached.AddKey(MakeKey(-kInf, 1.0f));
    // A hit is answered before the key check.
    EXPECT_EQ(cached.Evaluate(0.5f, &cache), 42.0f);
    // Time 1.5 misses, so the keys are examined, and the first one at -infinity forces 0.
    EXPECT_EQ(cached.Evaluate(1.5f, &cache), 0.0f);
}

TEST(AnimationCurveTests, InfiniteSlopesMakeSteppedSegments)
{
    // An infinite slope on either side of a segment is enough: the first segment has it only at
    // its start, the second only at its end. Both hold the left key's value until the next key's
    // time.
    const AnimationCurve curve =
        MakeCurve({MakeKey(0.0f, 1.0f, 0.0f, kInf), MakeKey(1.0f, 2.0f, 0.0f, 0.0f), MakeKey(2.0f, 3.0f, kInf, 0.0f)});
    for (float t : {0.0f, 0.5f, 0.999f})
    {
        EXPECT_EQ(curve.Evaluate(t), 1.0f) << t;
        EXPECT_EQ(curve.EvaluateWithoutCache(t), 1.0f) << t;
    }
    EXPECT_EQ(curve.Evaluate(1.0f), 2.0f);
    // The in-slope at key 2 steps the segment ending there too.
    EXPECT_EQ(curve.Evaluate(1.5f), 2.0f);
    EXPECT_EQ(curve.EvaluateWithoutCache(1.5f), 2.0f);
    EXPECT_EQ(curve.Evaluate(2.0f), 3.0f);
}

TEST(AnimationCurveTests, WeightedSegmentsEvaluateThroughBezierWithoutCaching)
{
    Keyframe lhs = MakeKey(0.0f, 0.0f, 0.0f, 2.0f);
    Keyframe rhs = MakeKey(2.0f, 1.0f, -1.0f, 0.0f);
    // Weighting only the out side of the left key is enough to send the segment to the Bezier
    // path.
    lhs.weightedMode = kKeyframeWeightedOut;
    lhs.outWeight = 0.7f;
    const AnimationCurve curve = MakeCurve({lhs, rhs, MakeKey(3.0f, 0.0f)});
    EXPECT_TRUE(curve.HasWeightedKeys());

    AnimationCurve::Cache cache;
    for (float t : {0.25f, 1.0f, 1.9f})
    {
        // Exact equality holds because the curve is expected to pass the same two keys to the same
        // function.
        EXPECT_EQ(curve.Evaluate(t, &cache), BezierInterpolate(t, lhs, rhs)) << t;
        EXPECT_TRUE(IsInvalid(cache)) << t;
    }
    // The next segment is not weighted and caches as usual.
    EXPECT_FLOAT_EQ(curve.Evaluate(2.5f, &cache), HermiteInterpolate(2.5f, rhs, curve.GetKey(2)));
    EXPECT_EQ(cache.index, 1);

    // Weights of 1/3 on both sides give the Hermite result.
    Keyframe a = MakeKey(0.0f, 1.0f, 0.0f, 3.0f);
    Keyframe b = MakeKey(1.0f, -1.0f, 2.0f, 0.0f);
    // Built before the modes change, so it keeps unweighted copies. The same two keys are then
    // marked as weighted for the second curve.
    const AnimationCurve plain = MakeCurve({a, b});
    a.weightedMode = kKeyframeWeightedBoth;
    b.weightedMode = kKeyframeWeightedBoth;
    const AnimationCurve weighted = MakeCurve({a, b});
    for (int step = 0; step <= 10; ++step)
        EXPECT_NEAR(weighted.Evaluate(step / 10.0f), plain.Evaluate(step / 10.0f), 2e-6f) << step;
}

// The hint goes in as the cache's index; lhs and rhs are the key indices expected back.
struct SamplingCase
{
    int32_t hint;
    float time;
    int32_t lhs, rhs;
};

TEST(AnimationCurveTests, FindIndexForSamplingFromHintsAndByBisection)
{
    std::vector<Keyframe> keys;
    for (int i = 0; i < 10; ++i)
        keys.push_back(MakeKey(float(i), 0.0f));
    const AnimationCurve curve = MakeCurve(keys);
    // Keys sit at times 0 to 9, so a key's index equals its time. A time exactly on a key belongs
    // to the segment starting there: 3.0 gives 3 and 4. From the last key on, both indices are 9,
    // meaning there is no segment to interpolate. A hint may only affect speed, never the result,
    // so negative and too large ones appear as well.
    const SamplingCase cases[] = {
        {0, 0.5f, 0, 1},  {0, 2.5f, 2, 3},    {0, 3.0f, 3, 4},  // forward hint steps
        {0, 3.5f, 3, 4},  {0, 7.25f, 7, 8},   {5, 5.0f, 5, 6},  // bisection; a hint at the time itself
        {5, 4.0f, 4, 5},  {5, 3.5f, 3, 4},    {5, 0.5f, 0, 1},  // backward steps, then bisection
        {-1, 6.5f, 6, 7}, {9, 9.0f, 9, 9},    {0, 12.0f, 9, 9}, // no hint; at and past the last key
        {4, -3.0f, 0, 1}, {0, -0.0f, 0, 1},                     // before the first key: segment 0
        {10, 2.5f, 2, 3}, {1000, 8.5f, 8, 9}, {-7, 1.5f, 1, 2}, // hints from a stale cache
        {3, kNaN, 9, 9},
    };
    for (const SamplingCase& c : cases)
    {
        AnimationCurve::Cache cache;
        cache.index = c.hint;
        // No key has index -100, so an output left unwritten fails the comparison.
        int32_t lhs = -100, rhs = -100;
        curve.FindIndexForSampling(cache, c.time, lhs, rhs);
        EXPECT_EQ(lhs, c.lhs) << "hint " << c.hint << " time " << c.time;
        EXPECT_EQ(rhs, c.rhs) << "hint " << c.hint << " time " << c.time;
    }
}

TEST(AnimationCurveTests, KeysSharingOneTimeDoNotTurnRepeatIntoNaN)
{
    // Assign accepts equal times, though AddKey refuses them. The range is then 1 - 1 = 0, and a
    // remainder by zero is NaN, so wrapping has to treat this case separately.
    const AnimationCurve curve = MakeCurve({MakeKey(1.0f, 2.0f), MakeKey(1.0f, 6.0f)}, kCurveWrapLoop, kCurveWrapLoop);
    for (float t : {0.0f, 1.0f, 3.0f})
    {
        AnimationCurve::Cache cache;
        EXPECT_FALSE(std::isnan(curve.Evaluate(t, &cache))) << t;
    }
    // With no range left, a repeated time lands on the first key, as at the last key's own time.
    EXPECT_EQ(curve.Evaluate(3.0f), 2.0f);
}

TEST(AnimationCurveTests, AddKeyKeepsTimeOrderAndRefusesDuplicateTimes)
{
    AnimationCurve curve;
    // The return value is the position at the time of insertion, not a lasting handle: this key
    // moves from 0 to 1 with the next call and ends at 2.
    EXPECT_EQ(curve.AddKey(MakeKey(2.0f, 20.0f)), 0);
    EXPECT_EQ(curve.AddKey(MakeKey(0.0f, 0.0f)), 0);
    EXPECT_EQ(curve.AddKey(MakeKey(3.0f, 30.0f)), 2);
    EXPECT_EQ(curve.AddKey(MakeKey(1.0f, 10.0f)), 1);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(curve.GetKey(i).time, float(i)) << i;

    curve.Evaluate(1.5f, &curve.GetSecondCache());
    // A refused key returns -1 and leaves the existing value of 20, yet the caches are cleared all
    // the same.
    EXPECT_EQ(curve.AddKey(MakeKey(2.0f, -1.0f)), -1);
    EXPECT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(2).value, 20.0f);
    EXPECT_TRUE(IsInvalid(curve.GetSecondCache()));
}

TEST(AnimationCurveTests, RemoveKeysTakesAHalfOpenRangeAndIgnoresIndicesOutside)
{
    AnimationCurve curve = MakeCubicCurve();
    curve.Evaluate(0.0f, &curve.GetSecondCache());
    // Removes keys 1 and 2, the ones at -0.25 and 0.5, so the key at 1.0 moves down to index 1.
    curve.RemoveKeys(1, 3);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(0).time, -1.0f);
    EXPECT_EQ(curve.GetKey(1).time, 1.0f);
    EXPECT_TRUE(IsInvalid(curve.GetSecondCache()));

    // The end is cut to the key count, so only key 3 goes. The reversed range and the one ending
    // at 0 below select nothing.
    curve.RemoveKeys(3, 100);
    EXPECT_EQ(curve.GetKeyCount(), 3);
    curve.RemoveKeys(2, 1);
    curve.RemoveKeys(-5, 0);
    EXPECT_EQ(curve.GetKeyCount(), 3);
}

TEST(AnimationCurveTests, AssignCopiesDropsInvalidKeysAndInvalidatesCaches)
{
    // Four of the seven keys have a NaN or infinite time or value. Those at times 0, 2 and 4
    // remain, with values 1, 3 and 5.
    const std::vector<Keyframe> keys = {MakeKey(0.0f, 1.0f), MakeKey(kNaN, 2.0f),  MakeKey(1.0f, kInf),
                                        MakeKey(2.0f, 3.0f), MakeKey(-kInf, 0.0f), MakeKey(3.0f, -kNaN),
                                        MakeKey(4.0f, 5.0f)};
    AnimationCurve curve = MakeTentCurve(kCurveWrapClampForever, kCurveWrapClampForever);
    curve.Evaluate(0.5f, &curve.GetSecondCache());
    curve.Assign(keys.data(), keys.data() + keys.size());
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(0).value, 1.0f);
    EXPECT_EQ(curve.GetKey(1).value, 3.0f);
    EXPECT_EQ(curve.GetKey(2).value, 5.0f);
    EXPECT_TRUE(IsInvalid(curve.GetSecondCache()));

    // A range inside the curve's own keys.
    const Keyframe* own = curve.GetKeys().begin();
    // Source and destination share storage here, so Assign must not free or overwrite the old keys
    // before it has read them. The pointer own must not be used after this call.
    curve.Assign(own + 1, own + 3);
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(0).value, 3.0f);
    EXPECT_EQ(curve.GetKey(1).value, 5.0f);

    // An empty range is valid and clears the curve.
    curve.Assign(keys.data(), keys.data());
    EXPECT_EQ(curve.GetKeyCount(), 0);
}

TEST(AnimationCurveTests, RemoveInvalidKeysKeepsOrderAndLeavesCaches)
{
    AnimationCurve curve;
    curve.AddKey(MakeKey(0.0f, 1.0f));
    curve.AddKey(MakeKey(1.0f, kNaN));
    curve.AddKey(MakeKey(2.0f, 2.0f));
    curve.AddKey(MakeKey(kInf, 4.0f));
    // Marked only after the keys are in, because AddKey clears the caches. The values are
    // arbitrary; they only have to come through unchanged.
    AnimationCurve::Cache& cache = curve.GetSecondCache();
    cache.index = 1;
    cache.time = 0.25f;
    cache.timeEnd = 0.75f;
    // Unlike Assign and RemoveKeys, this leaves the caches alone, so a caller that evaluates
    // afterwards has to call InvalidateCache itself.
    curve.RemoveInvalidKeys();
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);
    EXPECT_EQ(cache.index, 1);
    EXPECT_EQ(cache.time, 0.25f);
    EXPECT_EQ(cache.timeEnd, 0.75f);
}

TEST(AnimationCurveTests, ScaleTimeStretchesTimesAndShrinksSlopes)
{
    AnimationCurve curve = MakeCubicCurve();
    curve.Evaluate(0.0f, &curve.GetSecondCache());
    // Times are multiplied and slopes divided by the factor, which keeps the shape: the slope of 7
    // at the first key becomes 3.5, and the scaled curve at 2t equals the cubic at t.
    curve.ScaleTime(2.0f);
    EXPECT_TRUE(IsInvalid(curve.GetSecondCache()));
    EXPECT_EQ(curve.GetKey(0).time, -2.0f);
    EXPECT_EQ(curve.GetKey(0).inSlope, float(CubicSlope(-1.0)) / 2.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, float(CubicSlope(-1.0)) / 2.0f);
    for (int step = 0; step <= 30; ++step)
    {
        const float t = -1.0f + 3.0f * step / 30.0f;
        EXPECT_NEAR(curve.Evaluate(2.0f * t), Cubic(t), 1e-5) << t;
    }
}

TEST(AnimationCurveTests, MakeLinearSetsSegmentSlopes)
{
    AnimationCurve curve =
        MakeCurve({MakeKey(0.0f, 1.0f, 5.0f, 5.0f), MakeKey(2.0f, 5.0f, 5.0f, 5.0f), MakeKey(3.0f, 2.0f, 5.0f, 5.0f)});
    // Slopes come from neighbouring keys: (5 - 1) / 2 = 2, then (2 - 5) / 1 = -3. The first
    // in-slope and last out-slope border no segment and keep their 5.
    curve.MakeLinear();
    EXPECT_EQ(curve.GetKey(0).inSlope, 5.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, 2.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, -3.0f);
    EXPECT_EQ(curve.GetKey(2).inSlope, -3.0f);
    EXPECT_EQ(curve.GetKey(2).outSlope, 5.0f);

    // Clearing first ensures that the values below come from the new slopes: 1 + 2 * 1 = 3 and 5 -
    // 3 * 0.5 = 3.5.
    curve.InvalidateCache();
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 3.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.5f), 3.5f);

    AnimationCurve single = MakeCurve({MakeKey(0.0f, 1.0f, 5.0f, 7.0f)});
    // A single key has no segment, so both slopes stay.
    single.MakeLinear();
    EXPECT_EQ(single.GetKey(0).inSlope, 5.0f);
    EXPECT_EQ(single.GetKey(0).outSlope, 7.0f);
}

TEST(AnimationCurveTests, HasWeightedKeysNeedsTwoKeys)
{
    Keyframe weighted = MakeKey(0.0f, 1.0f);
    weighted.weightedMode = kKeyframeWeightedIn;
    // Weights only act on a segment between two keys, so a lone weighted key does not count.
    EXPECT_FALSE(MakeCurve({weighted}).HasWeightedKeys());
    EXPECT_TRUE(MakeCurve({MakeKey(-1.0f, 0.0f), weighted}).HasWeightedKeys());
    EXPECT_FALSE(MakeCurve({MakeKey(-1.0f, 0.0f), MakeKey(0.0f, 1.0f)}).HasWeightedKeys());
}

TEST(AnimationCurveTests, VectorCurvesShareTheKeyOperations)
{
    AnimationCurveVec3 curve;
    EXPECT_EQ(curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1.0f, 2.0f, 3.0f))), 0);
    // AddKey orders by time alone and accepts a NaN in the value. RemoveInvalidKeys drops the key
    // later, one bad component being enough.
    EXPECT_EQ(curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(kNaN, 0.0f, 0.0f))), 0);
    EXPECT_EQ(curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 0.0f, 0.0f))), -1);
    curve.RemoveInvalidKeys();
    ASSERT_EQ(curve.GetKeyCount(), 1);
    EXPECT_EQ(curve.GetKey(0).value, Vector3f(1.0f, 2.0f, 3.0f));

    AnimationCurveQuat rotation;
    rotation.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
    rotation.AddKey(KeyframeTpl<Quaternionf>(2.0f, Quaternionf(0.0f, 1.0f, 0.0f, 0.0f)));
    rotation.MakeLinear();
    // Quaternions are treated as four plain components: the difference (0, 1, 0, -1) divided by 2
    // seconds, with no normalisation. Halving the time below doubles the slope again.
    EXPECT_EQ(rotation.GetKey(0).outSlope, Quaternionf(0.0f, 0.5f, 0.0f, -0.5f));
    rotation.ScaleTime(0.5f);
    EXPECT_EQ(rotation.GetKey(1).time, 1.0f);
    EXPECT_EQ(rotation.GetKey(1).inSlope, Quaternionf(0.0f, 1.0f, 0.0f, -1.0f));
    // IsInvalid takes the float curve's cache type, so the same two fields are compared directly.
    EXPECT_EQ(rotation.GetSecondCache().index, 0);
    EXPECT_EQ(rotation.GetSecondCache().time, kInf);
}

TEST(AnimationCurveDeathTest, AssigningKeysOutOfTimeOrderAsserts)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // In this style the child process runs the test binary afresh instead of continuing from a
    // bare fork, which is more reliable when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Keyframe keys[] = {MakeKey(0.0f, 1.0f), MakeKey(2.0f, 2.0f), MakeKey(1.0f, 3.0f)};
    AnimationCurve curve;
    // The third key, at time 1, follows one at time 2. Assign runs in the child process, which
    // must die with a message that matches this text.
    EXPECT_DEATH(curve.Assign(keys, keys + 3), "sorted by time");
}
} // namespace
