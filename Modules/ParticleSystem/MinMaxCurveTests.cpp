/*
 * Checks a particle curve setting from creation to storage: how a reset fills it, when its curves
 * qualify for the polynomial path, what it evaluates to, and what its stream and type tree hold.
 * Most tests build a record, change its keys or scalars and then compare against the plain
 * AnimationCurve or hand-worked numbers. Keys assigned through a record do not refresh the
 * polynomial flag by themselves, so tests that rely on the flag update it after the keys. Storage
 * tests write a record to bytes and read it back through the plain stream read, the read checked
 * against a type tree, or both.
 */
#include "Modules/ParticleSystem/MinMaxCurve.h"

#include "Modules/ParticleSystem/MinMaxCurveVersionOne.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/ParticleCurvesFuzzSeed.h"

#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace MinMaxCurveTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);

// Slopes default to zero, so Key(0, 0) followed by Key(1, 1) eases in and out instead of running
// straight. Tests that need a particular tangent pass it.
Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f, int32_t weightedMode = 0)
{
    Keyframe k(time, value);
    k.inSlope = inSlope;
    k.outSlope = outSlope;
    k.weightedMode = weightedMode;
    return k;
}

// The flag update has to follow the assignment, because the flag is judged from the keys present
// at that moment.
void SetMaxCurve(MinMaxCurve& curve, const std::vector<Keyframe>& keys)
{
    curve.GetOrCreateMaxCurve().curve.Assign(keys.data(), keys.data() + keys.size());
    curve.UpdatePolynomialFlag();
}

// A constant ignores both age and random value, so the 0.7 passed as random must not show in the
// result.
TEST(MinMaxCurve, NewRecordIsConstantOneWithoutCurves)
{
    MinMaxCurve curve(kLabel);
    EXPECT_EQ(curve.GetMode(), kMinMaxCurveConstant);
    EXPECT_EQ(curve.scalar, 1.0f);
    EXPECT_EQ(curve.minScalar, 1.0f);
    EXPECT_FALSE(curve.IsOptimized());
    for (float t : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(curve.Evaluate(t, 0.7f), 1.0f);
    EXPECT_EQ(curve.GetMaxCurve(), nullptr);
    EXPECT_EQ(curve.GetMinCurve(), nullptr);
}

// Reset to a curve mode gives a ramp from 0 to 1 that the scalar multiplies: with scalar 5, t =
// 0.25 reads 1.25. The same product is also checked by hand from the stored curve, so the keys
// must stay unscaled.
TEST(MinMaxCurve, ResetToCurveReadsValueTimesT)
{
    MinMaxCurve curve(kLabel);
    EXPECT_TRUE(curve.Reset(kMinMaxCurveCurve, 5.0f));
    ASSERT_NE(curve.GetMaxCurve(), nullptr);
    EXPECT_EQ(curve.GetMaxCurve()->curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetMinCurve(), nullptr);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        EXPECT_NEAR(curve.Evaluate(t, 0.0f), 5.0f * t, 1e-5f) << t;
        EXPECT_NEAR(curve.GetMaxCurve()->curve.Evaluate(t) * curve.scalar, 5.0f * t, 1e-5f) << t;
    }

    // Two curves both get the ramp and both take the scalar; minScalar plays no part.
    EXPECT_TRUE(curve.Reset(kMinMaxCurveTwoCurves, 2.0f));
    // Both curves read 0.5 * 2 = 1 at t = 0.5, so any blend of them is 1. If minScalar were
    // applied, the min side would read 50 and the result would be far off.
    curve.minScalar = 100.0f;
    ASSERT_NE(curve.GetMinCurve(), nullptr);
    EXPECT_NEAR(curve.Evaluate(0.5f, 0.5f), 1.0f, 1e-5f);

    // Back to a constant: the flag clears and the records stay, flattened.
    EXPECT_FALSE(curve.Reset(kMinMaxCurveTwoConstants, 3.0f));
    // The kept ramp had 0 in its first key, so reading 1 there shows that the keys were rewritten.
    ASSERT_NE(curve.GetMaxCurve(), nullptr);
    EXPECT_EQ(curve.GetMaxCurve()->curve.GetKey(0).value, 1.0f);
    // minScalar was 100 before this Reset. A result of 3 at random 0.5 is only possible if Reset
    // set both constants.
    EXPECT_EQ(curve.Evaluate(0.5f, 0.5f), 3.0f);
}

// A curve qualifies with at most three keys, none weighted, the first at time 0 and the last at 1.
// The end time has a small tolerance: 1.00005 passes and 0.99 does not. A single key is exempt
// from the time rule, as the one at 0.4 shows.
TEST(MinMaxCurve, PolynomialFlagFollowsTheCurveShape)
{
    struct Case
    {
        const char* name;
        std::vector<Keyframe> keys;
        bool optimized;
    };
    const Case cases[] = {
        {"no keys", {}, true},
        {"one key", {Key(0.4f, 2.0f)}, true},
        {"two keys", {Key(0.0f, 0.0f), Key(1.0f, 1.0f)}, true},
        {"three keys", {Key(0.0f, 0.0f), Key(0.3f, 1.0f), Key(1.0f, 0.0f)}, true},
        {"four keys", {Key(0.0f, 0.0f), Key(0.3f, 1.0f), Key(0.6f, 0.0f), Key(1.0f, 1.0f)}, false},
        {"weighted key", {Key(0.0f, 0.0f, 0, 0, kKeyframeWeightedOut), Key(1.0f, 1.0f)}, false},
        {"last key at 0.99", {Key(0.0f, 0.0f), Key(0.99f, 1.0f)}, false},
        {"last key at 1.00005", {Key(0.0f, 0.0f), Key(1.00005f, 1.0f)}, true},
        {"first key at 0.001", {Key(0.001f, 0.0f), Key(1.0f, 1.0f)}, false},
    };
    for (const Case& c : cases)
    {
        MinMaxCurve curve(kLabel);
        curve.Reset(kMinMaxCurveCurve, 1.0f);
        SetMaxCurve(curve, c.keys);
        // The flag only selects the evaluation path. The loop after it holds the result to the
        // uncached curve in both outcomes, so a wrongly accepted shape would also show up as a
        // wrong value.
        EXPECT_EQ(curve.IsOptimized(), c.optimized) << c.name;
        // Either path gives the curve's own value.
        for (float t : {0.1f, 0.5f, 0.9f})
            EXPECT_NEAR(curve.Evaluate(t, 0.0f), curve.GetMaxCurve()->curve.EvaluateWithoutCache(t), 1e-5f)
                << c.name << " at " << t;
    }
}

// The bad keys end at 0.5 and cannot become a polynomial. All four pairings are tried, so checking
// just one of the two curves would fail here.
TEST(MinMaxCurve, RebuildFailsForTwoCurvesWhenEitherIsIncompatible)
{
    const std::vector<Keyframe> good = {Key(0.0f, 0.0f), Key(1.0f, 1.0f)};
    const std::vector<Keyframe> bad = {Key(0.0f, 0.0f), Key(0.5f, 1.0f)};
    for (bool maxGood : {false, true})
        for (bool minGood : {false, true})
        {
            MinMaxCurve curve(kLabel);
            curve.Reset(kMinMaxCurveTwoCurves, 1.0f);
            const auto& maxKeys = maxGood ? good : bad;
            const auto& minKeys = minGood ? good : bad;
            curve.GetOrCreateMaxCurve().curve.Assign(maxKeys.data(), maxKeys.data() + maxKeys.size());
            curve.GetOrCreateMinCurve().curve.Assign(minKeys.data(), minKeys.data() + minKeys.size());
            EXPECT_EQ(curve.RebuildEvaluationCurves(), maxGood && minGood) << maxGood << minGood;
        }
}

// Build folds the scale into the coefficients, so Evaluate needs no further multiplication. The
// cases run from three keys down to none, then a step and a rejected curve.
TEST(PolynomialCurve, SegmentsAndSplit)
{
    PolynomialCurve poly;
    AnimationCurve three(kLabel);
    // The slopes on either side of the middle key differ (1 in, -1 out), so the two segments have
    // different shapes. The split time is that key's time, and the samples at 0.3 and 0.31 fall at
    // and just past it.
    const Keyframe keys3[] = {Key(0.0f, 0.0f, 0, 2.0f), Key(0.3f, 1.0f, 1.0f, -1.0f), Key(1.0f, 0.5f, 0.5f, 0)};
    three.Assign(keys3, keys3 + 3);
    ASSERT_TRUE(poly.Build(three, 2.0f));
    EXPECT_FLOAT_EQ(poly.timeValue, 0.3f);
    for (float t : {0.0f, 0.1f, 0.3f, 0.31f, 0.7f, 1.0f})
        EXPECT_NEAR(poly.Evaluate(t), 2.0f * three.EvaluateWithoutCache(t), 1e-4f) << t;

    AnimationCurve two(kLabel);
    const Keyframe keys2[] = {Key(0.0f, 1.0f), Key(1.0f, 3.0f, 1.0f, 0)};
    two.Assign(keys2, keys2 + 2);
    ASSERT_TRUE(poly.Build(two, 1.0f));
    // With two keys the split sits at the end and the second segment repeats the first, so a time
    // on either side of the split gives the same polynomial.
    EXPECT_EQ(poly.timeValue, 1.0f);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(poly.segments[1].coeff[c], poly.segments[0].coeff[c]);

    AnimationCurve none(kLabel);
    ASSERT_TRUE(poly.Build(none, 4.0f));
    // No keys means a value of 0 whatever the scale.
    EXPECT_EQ(poly.Evaluate(0.5f), 0.0f);
    AnimationCurve one(kLabel);
    const Keyframe key1 = Key(0.7f, 1.5f);
    one.Assign(&key1, &key1 + 1);
    ASSERT_TRUE(poly.Build(one, 4.0f));
    // One key is constant over the whole range: 1.5 * 4 = 6, both before and after its time of
    // 0.7.
    EXPECT_EQ(poly.Evaluate(0.2f), 6.0f);
    EXPECT_EQ(poly.Evaluate(0.9f), 6.0f);

    // A stepped key keeps only p0; an incompatible curve leaves the record as it was.
    AnimationCurve stepped(kLabel);
    // The infinite out slope marks a step, so the first value, 2, must still hold at 0.9 instead
    // of heading for 5. Feeding infinity into the cubic terms would not give a usable number.
    const Keyframe keysStep[] = {Key(0.0f, 2.0f, 0, std::numeric_limits<float>::infinity()), Key(1.0f, 5.0f)};
    stepped.Assign(keysStep, keysStep + 2);
    ASSERT_TRUE(poly.Build(stepped, 1.0f));
    EXPECT_EQ(poly.Evaluate(0.9f), 2.0f);
    const PolynomialCurve before = poly;
    AnimationCurve late(kLabel);
    const Keyframe keysLate[] = {Key(0.0f, 0.0f), Key(0.5f, 1.0f)};
    late.Assign(keysLate, keysLate + 2);
    EXPECT_FALSE(poly.Build(late, 1.0f));
    // Comparing the raw bytes covers the split time and every coefficient, so a Build that wrote
    // part of its result before rejecting the curve would be caught.
    EXPECT_EQ(std::memcmp(&before, &poly, sizeof(poly)), 0);
}

// A created curve multiplied by its scalar has to give back the scalar: -3 needs keys of 1, since
// -3 * 1 = -3. A scalar of 0 gets keys of 0, and 1e-7 is small enough to count as 0.
TEST(MinMaxCurve, CreatedCurvesAreFlatByTheirScalar)
{
    struct Case
    {
        float scalar;
        float keyValue;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{2.0f, 1.0f}, Case{-3.0f, 1.0f}, Case{1e-7f, 0.0f}})
    {
        MinMaxCurve curve(kLabel);
        // The scalars are set before the records are created, because the key values are chosen
        // from them at creation.
        curve.scalar = c.scalar;
        curve.minScalar = c.scalar;
        for (const CurveRecord* record : {&curve.GetOrCreateMaxCurve(), &curve.GetOrCreateMinCurve()})
        {
            ASSERT_EQ(record->curve.GetKeyCount(), 2);
            EXPECT_EQ(record->curve.GetKey(0).time, 0.0f);
            EXPECT_EQ(record->curve.GetKey(1).time, 1.0f);
            EXPECT_EQ(record->curve.GetKey(0).value, c.keyValue) << c.scalar;
            EXPECT_EQ(record->curve.GetKey(1).value, c.keyValue) << c.scalar;
            EXPECT_EQ(record->curve.GetPreInfinityCode(), kCurveInfinityClamp);
            EXPECT_EQ(record->curve.GetRotationOrder(), 4);
        }
    }
}

// Bytes of a MinMaxCurve stream: mode, padding, scalar, minScalar, then two curves.
size_t EmptyCurveBytes() { return 4 + 4 + 4 + 4; }

// The stream has a fixed shape in the constant modes: 12 bytes of mode, padding and scalars, then
// two 16-byte empty curves, 44 in all. Kept records must neither leak into it nor be overwritten
// when it is read.
TEST(MinMaxCurve, ConstantModesWriteEmptyCurvesAndReadLeavesRecords)
{
    MinMaxCurve source(kLabel);
    source.Reset(kMinMaxCurveCurve, 2.0f);
    source.Reset(kMinMaxCurveConstant, 4.0f); // the record stays but is not written
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    ASSERT_EQ(bytes.size(), 4 + 4 + 4 + 2 * EmptyCurveBytes());
    // The low byte of the mode comes first.
    EXPECT_EQ(bytes[0], 0);
    // The curves: no keys, clamp codes 2 both sides, rotation order 4.
    const uint32_t expectedCurve[4] = {0, 2, 2, 4};
    for (int curveIndex = 0; curveIndex < 2; ++curveIndex)
        EXPECT_EQ(std::memcmp(bytes.data() + 12 + curveIndex * 16, expectedCurve, 16), 0);

    MinMaxCurve target(kLabel);
    target.Reset(kMinMaxCurveTwoCurves, 1.0f);
    // 7 and 8 differ from anything a reset produces, so finding 7 after the read proves that the
    // target's own keys survived.
    const Keyframe keys[] = {Key(0.0f, 7.0f), Key(1.0f, 8.0f)};
    target.GetOrCreateMaxCurve().curve.Assign(keys, keys + 2);
    InMemoryTransfer::ReadStream(bytes, target);
    EXPECT_EQ(target.GetMode(), kMinMaxCurveConstant);
    EXPECT_EQ(target.scalar, 4.0f);
    // The target carried curves before the read, so the flag must be worked out again for the
    // constant mode and not left over.
    EXPECT_FALSE(target.IsOptimized());
    ASSERT_NE(target.GetMaxCurve(), nullptr);
    EXPECT_EQ(target.GetMaxCurve()->curve.GetKey(0).value, 7.0f);
}

TEST(MinMaxCurve, RoundTripsEveryModeThroughBothReads)
{
    // With VORUN_FUZZ_SEED_DIRECTORY set, the written records become the fuzz target's seeds.
    const char* seedFolder = std::getenv("VORUN_FUZZ_SEED_DIRECTORY");
    MinMaxGradient gradient(kLabel);
    gradient.Reset(kMinMaxGradientTwoGradients);
    // Only the gradient half of the seeds uses this record; five colour keys make it differ from a
    // default.
    gradient.GetOrCreateMaxGradient().m_NumColorKeys = 5;
    const Bytes gradientBytes = InMemoryTransfer::WriteStream(gradient);
    for (uint16_t mode = 0; mode <= 3; ++mode)
    {
        MinMaxCurve source(kLabel);
        source.Reset(mode, 3.0f);
        // Reset writes minScalar too, so the distinct value has to be set after it.
        source.minScalar = -1.0f;
        if (source.UsesMaxCurve())
        {
            // Three keys from 0 to 1 keep the max curve within the polynomial shape, so the curve
            // modes test the flag as well as the keys.
            const Keyframe keys[] = {Key(0.0f, 0.5f), Key(0.4f, 1.0f, 0.0f, -1.0f), Key(1.0f, 0.25f)};
            source.GetOrCreateMaxCurve().curve.Assign(keys, keys + 3);
            source.UpdatePolynomialFlag();
        }
        const Bytes bytes = InMemoryTransfer::WriteStream(source);
        const TypeTree tree = InMemoryTransfer::BuildTree(source);

        if (seedFolder != nullptr)
        {
            // Each mode gives two seeds with the same payload. They differ in name and in the 0 or
            // 1 passed along.
            WriteParticleCurvesFuzzSeed(seedFolder, "curves-stream-" + std::to_string(mode), 0, {bytes, gradientBytes});
            WriteParticleCurvesFuzzSeed(seedFolder, "curves-checked-" + std::to_string(mode), 1,
                                        {bytes, gradientBytes});
        }

        MinMaxCurve binary(kLabel);
        InMemoryTransfer::ReadStream(bytes, binary);
        MinMaxCurve checked(kLabel);
        InMemoryTransfer::ReadChecked(tree, bytes, checked);
        for (MinMaxCurve* read : {&binary, &checked})
        {
            EXPECT_EQ(read->GetMode(), mode);
            EXPECT_EQ(read->scalar, 3.0f);
            EXPECT_EQ(read->minScalar, -1.0f);
            // The stored layout names no field for the polynomial flag, so both reads have to
            // derive it from the mode and keys.
            EXPECT_EQ(read->IsOptimized(), source.IsOptimized()) << mode;
            EXPECT_EQ(read->GetMaxCurve() != nullptr, source.UsesMaxCurve()) << mode;
            EXPECT_EQ(read->GetMinCurve() != nullptr, source.UsesMinCurve()) << mode;
            for (float t : {0.0f, 0.3f, 0.5f, 1.0f})
                EXPECT_NEAR(read->Evaluate(t, 0.25f), source.Evaluate(t, 0.25f), 1e-6f) << mode << " " << t;
        }
    }
}

// Changing a name, type or the order here changes the layout that stored data is matched against.
// The leading fields are compared exactly.
TEST(MinMaxCurve, TypeTreeNamesTheStoredLayout)
{
    MinMaxCurve curve(kLabel);
    const TypeTree tree = InMemoryTransfer::BuildTree(curve);
    const std::string described = InMemoryTransfer::DescribeTypeTree(TypeTreeIterator(&tree, 0));
    // If maxCurve were missing, find would return npos and substr would yield the whole text, so
    // the comparison still runs on a valid range.
    EXPECT_EQ(described.substr(0, described.find(" maxCurve")),
              "Base:MinMaxCurve:-1:8000:v2\n minMaxState:UInt16:2:4000\n scalar:float:4\n minScalar:float:4\n")
        << described;
    EXPECT_NE(described.find(" maxCurve:AnimationCurve"), std::string::npos);
    EXPECT_NE(described.find(" minCurve:AnimationCurve"), std::string::npos);
}

// For mode 3, each constant is the stored scalar times the first key of its curve: 3 * 2 = 6 and 3
// * 0.5 = 1.5. A curve without keys gives 0.
TEST(MinMaxCurve, VersionOneTwoConstantsComeFromTheCurves)
{
    struct Case
    {
        uint16_t mode;
        float maxKey;
        float minKey;
        bool withKeys;
        float scalar;
        float minScalar;
    };
    const Case cases[] = {
        {kMinMaxCurveTwoConstants, 2.0f, 0.5f, true, 6.0f, 1.5f},
        {kMinMaxCurveTwoConstants, 0.0f, 0.0f, false, 0.0f, 0.0f},
        // Other modes keep the stored scalar; minScalar is absent and stays.
        {kMinMaxCurveConstant, 2.0f, 0.5f, true, 3.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        StoredMinMaxCurveVersionOne old;
        old.minMaxState = c.mode;
        if (c.withKeys)
        {
            // The second key is 9 in both curves, so taking the last key or sampling elsewhere
            // than the start would give a visibly different constant.
            const Keyframe maxKeys[] = {Key(0.0f, c.maxKey), Key(1.0f, 9.0f)};
            const Keyframe minKeys[] = {Key(0.0f, c.minKey), Key(1.0f, 9.0f)};
            old.maxCurve.Assign(maxKeys, maxKeys + 2);
            old.minCurve.Assign(minKeys, minKeys + 2);
        }
        const Bytes bytes = InMemoryTransfer::WriteStream(old);
        const TypeTree tree = InMemoryTransfer::BuildTree(old);
        MinMaxCurve read(kLabel);
        // The tree built from the old struct has no minScalar entry, which is why the constant
        // case ends with the new record's own value of 1.
        InMemoryTransfer::ReadChecked(tree, bytes, read);
        EXPECT_EQ(read.GetMode(), c.mode);
        EXPECT_FLOAT_EQ(read.scalar, c.scalar) << c.mode;
        EXPECT_FLOAT_EQ(read.minScalar, c.minScalar) << c.mode;
    }
}

// Mode 1 needs the max record, mode 2 needs both, and the constant modes 0 and 3 need none.
TEST(MinMaxCurve, ReferenceRemapCreatesTheUsedRecordsOnly)
{
    for (uint16_t mode = 0; mode <= 3; ++mode)
    {
        MinMaxCurve curve(kLabel);
        // Writing the field directly skips the creation that Reset would do, so any record found
        // afterwards came from the remap pass.
        curve.m_MinMaxState = mode;
        ReferenceRemapTransfer remap(0, false);
        remap.Transfer("Base", curve);
        EXPECT_EQ(curve.GetMaxCurve() != nullptr, mode == 1 || mode == 2) << mode;
        EXPECT_EQ(curve.GetMinCurve() != nullptr, mode == 2) << mode;
    }
}

// The result maps min to 0 and max to 1 through value * scale + offset. For 1 to 3 the scale is 1
// / 2 and the offset -1 * 0.5 = -0.5; a reversed range such as 3 to 1 gives a negative scale. An
// empty range stays finite: 2 and 2 give 2 * 2 - 4 = 0.
TEST(MinMaxCurve, InverseLerpOffsetScale)
{
    struct Case
    {
        float min, max, scale, offset;
    };
    for (const Case c : {Case{2, 2, 2, -4}, Case{1, 3, 0.5f, -0.5f}, Case{-1, 1, 0.5f, 0.5f}, Case{3, 1, -0.5f, 1.5f}})
    {
        const InverseLerpOffsetScale r = CalculateInverseLerpOffsetScale(c.min, c.max);
        EXPECT_FLOAT_EQ(r.scale, c.scale) << c.min << " " << c.max;
        EXPECT_FLOAT_EQ(r.offset, c.offset) << c.min << " " << c.max;
    }
}
} // namespace

} // namespace MinMaxCurveTests
