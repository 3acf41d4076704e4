// The injected math helpers of Random, Mathf, Quaternion and Matrix4x4, called as compiled
// managed code calls them.
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace
{
using ScriptMathBindingsTest = BindingTest;

TEST_F(ScriptMathBindingsTest, IntegerRangesStayInsideTheirBoundsAndEqualBoundsDrawNothing)
{
    auto rangeInt = Icall<int32_t(int32_t, int32_t)>("VorunEngine.Random::RandomRangeInt(System.Int32,System.Int32)");
    // A fixed seed makes the draws below the same on every run.
    GetGlobalRand().SetSeed(1234);
    // A copy by value: it keeps the generator's state while the global one moves on, which shows
    // whether a call has drawn a number.
    const Rand before = GetGlobalRand();
    EXPECT_EQ(rangeInt(5, 5), 5);
    EXPECT_EQ(GetGlobalRand().w, before.w);
    EXPECT_EQ(GetGlobalRand().x, before.x);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 200; ++i)
    {
        // The span from INT_MIN to INT_MAX is 4294967295, which fits unsigned 32 bits but not
        // int32. Seeing both signs shows that the offset wraps correctly across zero.
        const int32_t wide = rangeInt(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
        sawNegative |= wide < 0;
        sawPositive |= wide > 0;
        // With min above max the result counts down from min: 10 - r % 10 runs from 10 to 1, so
        // the first bound is included and the second is not.
        const int32_t reversed = rangeInt(10, 0);
        EXPECT_GT(reversed, 0);
        EXPECT_LE(reversed, 10);
    }
    EXPECT_TRUE(sawNegative && sawPositive);

    // Each float draw is f * min + (1 - f) * max with f from one generator step.
    auto range = Icall<float(float, float)>("VorunEngine.Random::Range(System.Single,System.Single)");
    // Taken before the call and stepped by hand, so it yields the very number the next global draw
    // will use.
    Rand copy = GetGlobalRand();
    // Takes the low 23 bits of the draw, scaled so that 0x7FFFFF becomes about 1. A draw of 0
    // would make the expected result 6, the max argument.
    const float f = static_cast<float>(copy.Get() & 0x7FFFFFu) * 1.1920930e-07f;
    EXPECT_FLOAT_EQ(range(-2.0f, 6.0f), f * -2.0f + (1.0f - f) * 6.0f);
}

TEST_F(ScriptMathBindingsTest, NextPowerOfTwoWorksOnUnsigned32Bits)
{
    auto next = Icall<int32_t(int32_t)>("VorunEngine.Mathf::NextPowerOfTwo(System.Int32)");
    // For 5, 5 - 1 = 4 has its lower bits filled to 7, and adding 1 gives 8. The subtraction is
    // what keeps 1024 at 1024. 0 wraps to all ones and back to 0. INT_MIN is 2^31 when read as
    // unsigned, already a power of two, while INT_MIN + 1 would need 2^32 and wraps to 0.
    const struct
    {
        int32_t value;
        int32_t expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 8}, {1024, 1024}, {1025, 2048}, {INT_MIN, INT_MIN}, {INT_MIN + 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(next(c.value), c.expected) << c.value;
}

TEST_F(ScriptMathBindingsTest, QuaternionHelpersGiveTheScriptValues)
{
    const Quaternionf q = EulerToQuaternion(Vector3f(0.4f, -0.3f, 1.1f));
    Quaternionf out;
    // A quaternion and its negation blend to the first one, normalised.
    const Quaternionf scaled(q.x * 2.0f, q.y * 2.0f, q.z * 2.0f, q.w * 2.0f);
    // Both inputs have length 2 and point in opposite directions, so an unflipped blend at 0.5
    // would be zero. With the flip the blend equals `scaled`, and normalising takes it back to q.
    const Quaternionf negated(-scaled.x, -scaled.y, -scaled.z, -scaled.w);
    Icall<void(const Quaternionf*, const Quaternionf*, float, Quaternionf*)>(
        "VorunEngine.Quaternion::Lerp_Injected(VorunEngine.Quaternion&,VorunEngine.Quaternion&,System.Single,"
        "VorunEngine.Quaternion&)")(&scaled, &negated, 0.5f, &out);
    EXPECT_NEAR(out.x, q.x, 1e-5f);
    EXPECT_NEAR(out.w, q.w, 1e-5f);

    Icall<void(const Quaternionf*, Quaternionf*)>(
        "VorunEngine.Quaternion::Inverse_Injected(VorunEngine.Quaternion&,VorunEngine.Quaternion&)")(&scaled, &out);
    // Inverse only changes signs, so the values compare exactly and the length of 2 is kept.
    EXPECT_EQ(out.x, -scaled.x);
    EXPECT_EQ(out.w, scaled.w);

    // Radians, with x well inside a quarter turn and y and z inside a half turn, where the z, x, y
    // order has a single set of angles. The round trip can therefore be compared angle by angle.
    const Vector3f euler(0.2f, 0.5f, -0.7f);
    Icall<void(const Vector3f*, Quaternionf*)>(
        "VorunEngine.Quaternion::Internal_FromEulerRad_Injected(VorunEngine.Vector3&,VorunEngine.Quaternion&)")(&euler,
                                                                                                                &out);
    Vector3f back;
    Icall<void(const Quaternionf*, Vector3f*)>(
        "VorunEngine.Quaternion::Internal_ToEulerRad_Injected(VorunEngine.Quaternion&,VorunEngine.Vector3&)")(&out,
                                                                                                              &back);
    EXPECT_NEAR(back.x, euler.x, 1e-4f);
    EXPECT_NEAR(back.y, euler.y, 1e-4f);
    EXPECT_NEAR(back.z, euler.z, 1e-4f);

    auto lookRotation = Icall<void(const Vector3f*, const Vector3f*, Quaternionf*)>(
        "VorunEngine.Quaternion::LookRotation_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&,VorunEngine."
        "Quaternion&)");
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    const Vector3f up(0.0f, 1.0f, 0.0f);
    LogCapture log;
    lookRotation(&zero, &up, &out);
    EXPECT_TRUE(log.Contains("Look rotation viewing vector is zero"));
    // `out` still held the rotation made from the Euler angles, so these values show that the
    // identity was written after the failure.
    EXPECT_EQ(out.w, 1.0f);
    EXPECT_EQ(out.x, 0.0f);
}

TEST_F(ScriptMathBindingsTest, TRSScalesTheRotationColumnsAndPlacesThePosition)
{
    const Vector3f position(1.0f, 2.0f, 3.0f);
    const Quaternionf rotation = Quaternionf::identity;
    const Vector3f scale(2.0f, 3.0f, 4.0f);
    Matrix4x4f out;
    Icall<void(const Vector3f*, const Quaternionf*, const Vector3f*, Matrix4x4f*)>(
        "VorunEngine.Matrix4x4::TRS_Injected(VorunEngine.Vector3&,VorunEngine.Quaternion&,VorunEngine.Vector3&,"
        "VorunEngine.Matrix4x4&)")(&position, &rotation, &scale, &out);
    // With the identity rotation the scale stands alone on the diagonal, and the position fills
    // column 3; Get takes the row first and then the column.
    EXPECT_EQ(out.Get(0, 0), 2.0f);
    EXPECT_EQ(out.Get(1, 1), 3.0f);
    EXPECT_EQ(out.Get(2, 2), 4.0f);
    EXPECT_EQ(out.Get(0, 3), 1.0f);
    EXPECT_EQ(out.Get(2, 3), 3.0f);
}
} // namespace
