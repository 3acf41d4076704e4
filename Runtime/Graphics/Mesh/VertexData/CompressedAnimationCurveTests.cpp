/*
 * Packs small quaternion curves with CompressQuatCurve, unpacks them with DecompressQuatCurve, and
 * compares the result with the source. Normalized, MakeKey and MakeCurve build the curves. The
 * first test bounds the error of an ordinary round trip, the second looks at the packed fields
 * when there is nothing to vary and at the longer slope list of step keys. The third damages a
 * valid packed curve one field at a time and expects a refusal.
 */
#include "Runtime/Graphics/Mesh/VertexData/CompressedAnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Key = KeyframeTpl<Quaternionf>;

// Scales to unit length so that a dropped component can be rebuilt from the other three. At least
// one argument must be non-zero, since the length is a divisor.
Quaternionf Normalized(float x, float y, float z, float w)
{
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    return Quaternionf(x / length, y / length, z / length, w / length);
}

Key MakeKey(float time, const Quaternionf& value, const Quaternionf& in, const Quaternionf& out)
{
    Key key(time, value);
    key.inSlope = in;
    key.outSlope = out;
    return key;
}

QuaternionCurve MakeCurve(const std::vector<Key>& keys)
{
    QuaternionCurve curve;
    curve.curve.Assign(keys.data(), keys.data() + keys.size());
    // The two codes differ so that a mix-up of the pre and post fields would show in the
    // comparison.
    curve.curve.SetInfinityCodes(kCurveInfinityRepeat, kCurveInfinityPingPong);
    curve.path = "Hips/Spine";
    return curve;
}

TEST(CompressedAnimationCurve, RoundTripKeepsKeysWithinThePackedPrecision)
{
    const Quaternionf slope(0.1f, -0.2f, 0.3f, 0.0f);
    const Quaternionf other(-0.5f, 0.25f, 0.0f, 1.0f);
    struct Case
    {
        const char* name;
        std::vector<Key> keys;
        // The time the packed keys are counted from: 0, or the first key's time when that is
        // negative. It is subtracted from the source times before they are compared.
        float origin;
    };
    // The times include fractions finer than a hundredth, so the truncation has something to cut.
    // The single late key shows that a positive start is kept and not moved to 0.
    const Case cases[] = {
        {"times from zero",
         {MakeKey(0.0f, Normalized(0, 0, 0, 1), slope, slope),
          MakeKey(0.257f, Normalized(0.3f, -0.4f, 0.1f, 0.8f), slope, other),
          MakeKey(1.5f, Normalized(-0.9f, 0.1f, 0.2f, 0.3f), other, other)},
         0.0f},
        {"negative first key",
         {MakeKey(-0.5f, Normalized(0.1f, 0.9f, 0.1f, 0.1f), slope, slope),
          MakeKey(0.333f, Normalized(0.2f, 0.1f, -0.95f, 0.2f), other, slope)},
         -0.5f},
        {"late start", {MakeKey(2.019f, Normalized(0.5f, 0.5f, 0.5f, -0.5f), slope, slope)}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QuaternionCurve source = MakeCurve(c.keys);
        CompressedAnimationCurve compressed;
        CompressedAnimationCurve::CompressQuatCurve(compressed, source);
        QuaternionCurve decoded;
        ASSERT_TRUE(CompressedAnimationCurve::DecompressQuatCurve(compressed, decoded));
        EXPECT_EQ(decoded.path, source.path);
        EXPECT_EQ(decoded.curve.GetPreInfinityCode(), kCurveInfinityRepeat);
        EXPECT_EQ(decoded.curve.GetPostInfinityCode(), kCurveInfinityPingPong);
        ASSERT_EQ(decoded.curve.GetKeyCount(), source.curve.GetKeyCount());
        for (int i = 0; i < decoded.curve.GetKeyCount(); ++i)
        {
            const Key& in = source.curve.GetKey(i);
            const Key& out = decoded.curve.GetKey(i);
            // Times are cut, not rounded, to hundredths: 0.257 comes back as 0.25. In the case
            // that starts at -0.5, the key at 0.333 lies 0.833 after the origin and comes back as
            // 0.83.
            EXPECT_NEAR(out.time, std::trunc((in.time - c.origin) * 100.0f) / 100.0f, 1e-5f);
            // Values: 9 or 10 bits over [-1, 1] per component, the dropped one rebuilt.
            EXPECT_NEAR(out.value.x, in.value.x, 0.01f);
            EXPECT_NEAR(out.value.y, in.value.y, 0.01f);
            EXPECT_NEAR(out.value.z, in.value.z, 0.01f);
            EXPECT_NEAR(out.value.w, in.value.w, 0.01f);
            // Without a NaN in-slope only in-slopes are stored: the out-slope comes back equal.
            EXPECT_NEAR(out.inSlope.x, in.inSlope.x, 0.02f);
            EXPECT_NEAR(out.inSlope.w, in.inSlope.w, 0.02f);
            // Compared with the decoded in-slope and not with the source out-slope, because some
            // keys have different slopes on their two sides and that difference is lost in
            // packing.
            EXPECT_EQ(out.outSlope.x, out.inSlope.x);
            EXPECT_EQ(out.weightedMode, 0);
            EXPECT_EQ(out.inWeight.y, kDefaultKeyframeWeight);
            EXPECT_EQ(out.outWeight.w, kDefaultKeyframeWeight);
        }
        // Four components per key and in-slopes alone: three keys give 12 items.
        EXPECT_EQ(compressed.m_Slopes.m_NumItems, 4u * c.keys.size());
    }
}

TEST(CompressedAnimationCurve, DegenerateInputsPackWithoutBits)
{
    const Quaternionf flat(0.5f, 0.5f, 0.5f, 0.5f);
    // One key at time 0 with all slope components equal leaves no spread in either the times or
    // the slopes.
    const QuaternionCurve curve = MakeCurve({MakeKey(0.0f, Normalized(0, 0, 0, 1), flat, flat)});
    CompressedAnimationCurve compressed;
    CompressedAnimationCurve::CompressQuatCurve(compressed, curve);
    EXPECT_EQ(compressed.m_Times.m_BitSize, 0);
    EXPECT_TRUE(compressed.m_Times.m_Data.empty());
    EXPECT_EQ(compressed.m_Slopes.m_BitSize, 0);
    // With zero bits per item the shared value lives in m_Start alone, and the decoder must return
    // it for each component.
    EXPECT_EQ(compressed.m_Slopes.m_Start, 0.5f);
    QuaternionCurve decoded;
    ASSERT_TRUE(CompressedAnimationCurve::DecompressQuatCurve(compressed, decoded));
    EXPECT_EQ(decoded.curve.GetKey(0).inSlope.z, 0.5f);
    EXPECT_EQ(decoded.curve.GetKey(0).outSlope.w, 0.5f);

    // A step key (not-a-number in-slope) stores the out-slopes after all in-slopes.
    const Quaternionf step(NAN, 0, 0, 0);
    const QuaternionCurve stepped = MakeCurve({MakeKey(0.0f, Normalized(0, 0, 0, 1), step, Quaternionf(0, 1, 0, 0)),
                                               MakeKey(0.5f, Normalized(0, 1, 0, 1), flat, Quaternionf(0, 0, 1, 0))});
    // The same compressed object is used again, so packing has to replace what the first curve
    // left in it.
    CompressedAnimationCurve::CompressQuatCurve(compressed, stepped);
    // Two keys with four in-slope and four out-slope components each make 16 items.
    EXPECT_EQ(compressed.m_Slopes.m_NumItems, 16u);
    ASSERT_TRUE(CompressedAnimationCurve::DecompressQuatCurve(compressed, decoded));
    // The finite slopes run from 0 to 1, so 6 bits give steps of 1/63, about 0.016, which fits the
    // tolerance of 0.02. The not-a-number component itself is not compared.
    EXPECT_NEAR(decoded.curve.GetKey(0).outSlope.y, 1.0f, 0.02f);
    EXPECT_NEAR(decoded.curve.GetKey(1).outSlope.z, 1.0f, 0.02f);
    EXPECT_NEAR(decoded.curve.GetKey(1).inSlope.x, 0.5f, 0.02f);
}

TEST(CompressedAnimationCurve, InconsistentVectorsDecodeToNoKeys)
{
    const Quaternionf zero(0, 0, 0, 0);
    // Equal slopes pack into zero bits, as in the test above. Raising their item count to 12
    // therefore asks for no more bytes, and the refusal has to come from comparing 12 with the 8
    // or 16 that two keys allow.
    const QuaternionCurve curve = MakeCurve(
        {MakeKey(0.0f, Normalized(0, 0, 0, 1), zero, zero), MakeKey(1.0f, Normalized(1, 0, 0, 1), zero, zero)});
    CompressedAnimationCurve good;
    CompressedAnimationCurve::CompressQuatCurve(good, curve);
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(CompressedAnimationCurve&);
    };
    const Case cases[] = {
        {"more times than their bits", [](CompressedAnimationCurve& c) { c.m_Times.m_NumItems = 1000; }},
        {"fewer values than times", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems = 1; }},
        {"values without their bytes", [](CompressedAnimationCurve& c) { c.m_Values.m_Data.clear(); }},
        {"slopes neither 4 nor 8 per key", [](CompressedAnimationCurve& c) { c.m_Slopes.m_NumItems = 12; }},
        {"slope bit size past 24", [](CompressedAnimationCurve& c) { c.m_Slopes.m_BitSize = 40; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so one change cannot hide behind another.
        CompressedAnimationCurve spoiled = good;
        c.spoil(spoiled);
        // Starts with the two source keys, so a count of 0 afterwards proves that the failing call
        // removed them.
        QuaternionCurve decoded = curve;
        EXPECT_FALSE(CompressedAnimationCurve::DecompressQuatCurve(spoiled, decoded));
        EXPECT_EQ(decoded.curve.GetKeyCount(), 0);
    }
}
} // namespace
