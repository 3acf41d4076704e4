/*
 * Pins down the arithmetic of the managed vector, quaternion and matrix types, including results
 * for NaN, signed zero, rounding and bad indices. Most pure calculations are called directly and
 * compared bit by bit, while Equals and GetHashCode mostly go through boxed values as scripts
 * would reach them. Quaternion inverse and matrix TRS cross into native code, so the fixture
 * registers small engine sides for both before each test.
 */
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"

#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace CoreModuleValueTypesTests
{
using namespace Managed::VorunEngine;
using namespace CoreModuleValueTests;

// Comparisons with NaN are false, so a case using it shows which branch a method takes when its
// test fails.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares bits, so 0 and -0 differ here although == would call them equal; a NaN expectation
// accepts any NaN.
void ExpectBits(Vector3 actual, float x, float y, float z, const char* what)
{
    EXPECT_TRUE(SameBits(actual.x, x)) << what << " x " << actual.x;
    EXPECT_TRUE(SameBits(actual.y, y)) << what << " y " << actual.y;
    EXPECT_TRUE(SameBits(actual.z, z)) << what << " z " << actual.z;
}

// The engine's side of the injected matrix call (the inverse's is shared with the transform's
// tests): the managed wrappers must pass copies of the arguments and a zeroed result.
void TRSNative(const Vector3* t, const Quaternion*, const Vector3* s, Matrix4x4* out)
{
    // The rotation is left out, so the result is a true TRS matrix only for the identity rotation,
    // which the tests pass. Scale goes on the diagonal and translation in the last column.
    Matrix4x4 m{};
    m.e00 = s->x;
    m.e11 = s->y;
    m.e22 = s->z;
    m.e03 = t->x;
    m.e13 = t->y;
    m.e23 = t->z;
    m.e33 = 1.0f;
    *out = m;
}

class CoreModuleValueTypesTest : public testing::Test
{
  protected:
    // The native sides must be in place before a wrapper is first called, because wrappers keep
    // the first function they resolve.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.Quaternion::Inverse_Injected",
                                 reinterpret_cast<const void*>(&InverseNative));
        torvic_add_internal_call("VorunEngine.Matrix4x4::TRS_Injected", reinterpret_cast<const void*>(&TRSNative));
    }
};

TEST_F(CoreModuleValueTypesTest, VectorEqualityUsesTheStrictSquaredTolerance)
{
    struct Case
    {
        Vector3 a;
        Vector3 b;
        bool equal;
    };
    // The squared distance must be below the tolerance: a gap of 9e-6 passes and 1e-5, right on
    // the limit, does not. NaN makes the comparison false, so such a vector is unequal even to
    // itself.
    const Case cases[] = {
        {{0, 0, 0}, {1e-5f, 0, 0}, false},   {{0, 0, 0}, {9e-6f, 0, 0}, true}, {{0, 0, 0}, {-0.0f, 0, 0}, true},
        {{kNaN, 0, 0}, {kNaN, 0, 0}, false}, {{1, 2, 3}, {1, 2, 3}, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Vector3::op_Equality(c.a, c.b), c.equal) << c.b.x;
        // Inequality must be the exact negation, so that NaN vectors count as different.
        EXPECT_EQ(Vector3::op_Inequality(c.a, c.b), !c.equal) << c.b.x;
    }
    EXPECT_FALSE(Vector2::op_Equality({0, 0}, {1e-5f, 0}));
    EXPECT_TRUE(Vector4::op_Equality({0, 0, 0, 0}, {0, 0, 0, 9e-6f}));
}

TEST_F(CoreModuleValueTypesTest, ExactEqualityTreatsNaNAsEqualAndHashesSeeTheSign)
{
    const Vector3 nan{kNaN, 1, 2};
    EXPECT_TRUE(BoxedEquals(nan, Box(nan)));
    // Equal values with different hashes: 0 and -0 compare equal as floats, but the hash is taken
    // from the bits. Such vectors can miss each other as hash keys.
    EXPECT_TRUE(BoxedEquals(Vector3{0, 0, 0}, Box(Vector3{-0.0f, 0, 0})));
    EXPECT_NE(BoxedHash(Vector3{0, 0, 0}), BoxedHash(Vector3{-0.0f, 0, 0}));
    EXPECT_FALSE(BoxedEquals(Vector3{1, 2, 3}, nullptr));
    // The type is checked before the components: a Vector2 with the same x and y is still not
    // equal.
    EXPECT_FALSE(BoxedEquals(Vector3{1, 2, 0}, Box(Vector2{1, 2})));
    EXPECT_FALSE(BoxedEquals(Vector4{1, 2, 3, 4}, Box(Vector4{1, 2, 3, 5})));
    // Equals compares components, so the zero quaternion equals itself here, while the operator,
    // which uses the dot product, says otherwise.
    EXPECT_TRUE(BoxedEquals(Quaternion{0, 0, 0, 0}, Box(Quaternion{0, 0, 0, 0})));

    // h(x) ^ (h(y) << 2) ^ (h(z) >> 2) ^ (h(w) >> 1), the right shifts arithmetic.
    const int32_t one = std::bit_cast<int32_t>(1.0f);
    // A negative number is chosen to tell the shifts apart. Its bits are 0xC0000000; arithmetic
    // shifts give 0xF0000000 and 0xE0000000, whose XOR is 0x10000000, whereas logical shifts would
    // give 0x50000000.
    const int32_t minusTwo = std::bit_cast<int32_t>(-2.0f);
    // The left shift is done unsigned so that high bits simply drop out: 0x3F800000 becomes
    // 0xFE000000.
    EXPECT_EQ((Vector2{1, 1}.GetHashCode()), one ^ static_cast<int32_t>(static_cast<uint32_t>(one) << 2));
    EXPECT_EQ(BoxedHash(Vector4{0, 0, -2, -2}), (minusTwo >> 2) ^ (minusTwo >> 1));
    EXPECT_EQ(BoxedHash(Quaternion{0, 0, -2, -2}), (minusTwo >> 2) ^ (minusTwo >> 1));
}

TEST_F(CoreModuleValueTypesTest, NormalisationTreatsShortAndNaNVectorsAsZero)
{
    // A length of 1e-5 is still too short and gives zero; twice that is normalised to exactly 1. A
    // NaN length fails the same comparison and also ends as zero.
    ExpectBits(Vector3::Normalize({1e-5f, 0, 0}), 0, 0, 0, "1e-5");
    ExpectBits(Vector3::Normalize({2e-5f, 0, 0}), 1, 0, 0, "2e-5");
    ExpectBits(Vector3{kNaN, 1, 0}.get_normalized(), 0, 0, 0, "NaN");
    // The length is 5, so the expected components are the same divisions the method performs, bit
    // for bit.
    Vector3 v{0, 3, 4};
    v.Normalize();
    ExpectBits(v, 0, 3.0f / 5.0f, 4.0f / 5.0f, "in place");
    // A limit of 0 must give clean zeros, and the zero vector in the next check must not be
    // divided by its own length.
    ExpectBits(Vector3::ClampMagnitude({3, 4, 0}, 0), 0, 0, 0, "clamped to 0");
    ExpectBits(Vector3::ClampMagnitude({0, 0, 0}, 0), 0, 0, 0, "zero unchanged");
    ExpectBits(Vector3::ClampMagnitude({3, 4, 0}, 10), 3, 4, 0, "short enough");
}

TEST_F(CoreModuleValueTypesTest, StepsAndDampingReachTheTargetExactly)
{
    // The distance is 5, equal to the step, so the target itself is returned and no rounding can
    // leave the result just short of it.
    ExpectBits(Vector3::StepTowards({0, 0, 0}, {3, 4, 0}, 5), 3, 4, 0, "distance equals delta");
    // With no distance to cover, the target is returned before a division by zero could produce
    // NaN.
    ExpectBits(Vector3::StepTowards({1, 1, 1}, {1, 1, 1}, 0), 1, 1, 1, "coinciding");
    ExpectBits(Vector3::StepTowards({0, 0, 0}, {10, 0, 0}, 2), 2, 0, 0, "partial step");
    ExpectBits(Vector3::StepTowards({0, 0, 0}, {10, 0, 0}, -2), -2, 0, 0, "negative delta moves away");

    // deltaTime 0: k = 1 and no step, the velocity unchanged and the position kept.
    Vector3 velocity{1, 2, 3};
    const Vector3 kept =
        Vector3::DampTowards({1, 2, 3}, {5, 5, 5}, velocity, 0, std::numeric_limits<float>::infinity(), 0);
    // The velocity is passed by reference and must keep its exact bits, while the position is
    // compared with the tolerant operator because it is recomputed and may round.
    ExpectBits(velocity, 1, 2, 3, "velocity with deltaTime 0");
    EXPECT_TRUE(Vector3::op_Equality(kept, {1, 2, 3}));

    velocity = {0, 0, 0};
    // One ordinary step must move towards the target without reaching it, and must leave the new
    // velocity in the caller's variable for the next step.
    const Vector3 moved = Vector3::DampTowards({0, 0, 0}, {10, 0, 0}, velocity, 1, 100, 0.02f);
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_LT(moved.x, 10.0f);
    EXPECT_GT(velocity.x, 0.0f);
}

TEST_F(CoreModuleValueTypesTest, ComponentArithmeticSumsFromFirstToLast)
{
    // Floats near 1e8 are 8 apart, so adding 1 to 1e8 changes nothing, and the order of the sum
    // decides the result.
    const Vector3 a{1e8f, 1, -1e8f};
    const Vector3 b{1, 1, 1};
    // ((1e8 + 1) + -1e8) is 0 in single precision; another order would give 1.
    EXPECT_EQ(Vector3::Dot(a, b), 0.0f);
    EXPECT_EQ(Vector4::Dot({1e8f, 1, -1e8f, 0}, {1, 1, 1, 1}), 0.0f);
    ExpectBits(Vector3::Cross({1, 0, 0}, {0, 1, 0}), 0, 0, 1, "cross");
    // Negation flips the sign of zero as well, which subtracting from 0 would not do.
    ExpectBits(Vector3::op_UnaryNegation({0, 1, -1}), -0.0f, -1, 1, "negation");
    // A NaN on either side makes the comparison false and selects b, so a NaN in a is dropped and
    // one in b is kept.
    ExpectBits(Vector3::Min({kNaN, 1, 5}, {2, kNaN, 3}), 2, kNaN, 3, "min takes b on NaN");
    // Division by zero follows float rules and raises no exception: 0/0 is NaN, the others are
    // signed infinities.
    ExpectBits(Vector3::op_Division({1, 0, -1}, 0), std::numeric_limits<float>::infinity(), kNaN,
               -std::numeric_limits<float>::infinity(), "division by zero");
    // The factor is clamped to 0..1: 2 acts as 1 and -1 as 0, while NaN slips through the clamp
    // into the result.
    const Vector2 lerped = Vector2::Lerp({0, 0}, {10, 20}, 2);
    EXPECT_EQ(lerped.x, 10.0f);
    EXPECT_EQ(lerped.y, 20.0f);
    EXPECT_TRUE(std::isnan(Vector2::Lerp({0, 0}, {10, 20}, kNaN).x));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {10, 20}, -1).y, 0.0f);
}

TEST_F(CoreModuleValueTypesTest, ConversionsKeepOrDropComponents)
{
    ExpectBits(Vector2::op_Implicit(Vector2{1, 2}), 1, 2, 0, "vector2 to vector3");
    ExpectBits(Vector4::op_Implicit(Vector4{1, 2, 3, 4}), 1, 2, 3, "vector4 to vector3");
    // The added w is 0, not 1, so a widened vector carries no translation when used with a matrix.
    const Vector4 widened = Vector4::op_Implicit(Vector3{1, 2, 3});
    EXPECT_EQ(widened.w, 0.0f);
    EXPECT_EQ(Vector2::op_Implicit(Vector3{1, 2, 3}).y, 2.0f);
    ExpectBits(Vector3::get_forward(), 0, 0, 1, "forward");
    EXPECT_EQ(Vector2::get_right().x, 1.0f);
}

TEST_F(CoreModuleValueTypesTest, BadIndicesRaiseAndWriteNothing)
{
    Vector2 v2{1, 2};
    Vector3 v3{1, 2, 3};
    Vector4 v4{1, 2, 3, 4};
    Matrix4x4 m{};
    EXPECT_EQ(ThrownClass([&] { v2.get_Item(2); }), "IndexOutOfRangeException");
    EXPECT_EQ(ThrownClass([&] { v2.get_Item(-1); }), "IndexOutOfRangeException");
    EXPECT_EQ(ThrownClass([&] { v3.set_Item(3, 9); }), "IndexOutOfRangeException");
    EXPECT_EQ(ThrownClass([&] { v4.set_Item(4, 9); }), "IndexOutOfRangeException");
    EXPECT_EQ(ThrownClass([&] { m.get_Item(16); }), "IndexOutOfRangeException");
    EXPECT_EQ(ThrownClass([&] { m.get_Item(-1); }), "IndexOutOfRangeException");
    // Row and column combine as row + column * 4, so (0, 4) is 16, one past the last element.
    EXPECT_EQ(ThrownClass([&] { m.get_Item(0, 4); }), "IndexOutOfRangeException");
    EXPECT_EQ(ThrownClass([&] { m.SetColumn(4, {1, 1, 1, 1}); }), "IndexOutOfRangeException");
    EXPECT_EQ(ThrownClass([&] { m.GetColumn(-1); }), "IndexOutOfRangeException");
    // Rows and columns far out of range wrap as managed 32-bit arithmetic does and are refused.
    EXPECT_EQ(ThrownClass([&] { m.get_Item(0, INT32_MAX); }), "IndexOutOfRangeException");
    // INT32_MAX + 4 wraps to a negative index, which the range check refuses like any other.
    EXPECT_EQ(ThrownClass([&] { m.set_Item(INT32_MAX, 1, 9); }), "IndexOutOfRangeException");
    EXPECT_EQ(ThrownClass([&] { m.SetColumn(INT32_MAX, {1, 1, 1, 1}); }), "IndexOutOfRangeException");
    // The refused writes above must have left both values untouched, so the range check has to
    // come before the store.
    EXPECT_TRUE(BoxedEquals(v4, Box(Vector4{1, 2, 3, 4})));
    EXPECT_TRUE(BoxedEquals(m, Box(Matrix4x4{})));
    v3.set_Item(2, 9);
    EXPECT_EQ(v3.get_Item(2), 9.0f);
    m.e33 = 7;
    EXPECT_EQ(m.get_Item(3, 3), 7.0f);
    m.e01 = 5;
    // Only the combined index is checked: row 4 of column 0 is index 4, the same element as row 0
    // of column 1, and is accepted.
    EXPECT_EQ(m.get_Item(4, 0), 5.0f);
}

TEST_F(CoreModuleValueTypesTest, QuaternionEqualityIsByDotProduct)
{
    const Quaternion q{0, 0.6f, 0, 0.8f};
    EXPECT_TRUE(Quaternion::op_Equality(q, q));
    // The negated quaternion is the same rotation, but its dot product with q is -1, so the
    // operator calls them different.
    EXPECT_FALSE(Quaternion::op_Equality(q, {-0.0f, -0.6f, -0.0f, -0.8f}));
    // The dot product must be close to 1. Zero quaternions give 0 and NaN fails the comparison, so
    // neither equals itself.
    EXPECT_FALSE(Quaternion::op_Equality({0, 0, 0, 0}, {0, 0, 0, 0}));
    EXPECT_FALSE(Quaternion::op_Equality({kNaN, 0, 0, 1}, {kNaN, 0, 0, 1}));
    // The dot product is 0.9999995, near enough to 1 although x differs by 0.001.
    EXPECT_TRUE(Quaternion::op_Equality({0, 0, 0, 1}, {0.001f, 0, 0, 0.9999995f}));
}

TEST_F(CoreModuleValueTypesTest, QuaternionProductsAndRotations)
{
    // 90 degrees about y turns forward into right.
    const float s = std::sqrt(0.5f);
    // Components hold the sine and cosine of half the angle, 45 degrees, which are both sqrt(0.5).
    const Quaternion yaw{0, s, 0, s};
    const Vector3 right = Quaternion::op_Multiply(yaw, Vector3{0, 0, 1});
    EXPECT_NEAR(right.x, 1.0f, 1e-6f);
    EXPECT_NEAR(right.z, 0.0f, 1e-6f);
    // Two quarter turns make a half turn: y becomes 2 * s * s = 1 and w becomes s * s - s * s = 0,
    // up to rounding.
    const Quaternion twice = Quaternion::op_Multiply(yaw, yaw);
    EXPECT_NEAR(twice.y, 1.0f, 1e-6f);
    EXPECT_NEAR(twice.w, 0.0f, 1e-6f);
    // A non-unit quaternion scales the point.
    ExpectBits(Quaternion::op_Multiply(Quaternion{0, 0, 0, 2}, Vector3{1, 0, 0}), 1, 0, 0, "w only");
    // With x, y and z at zero the point comes back unchanged, whether w is 2 as above or 0 as
    // here.
    ExpectBits(Quaternion::op_Multiply(Quaternion{0, 0, 0, 0}, Vector3{1, 2, 3}), 1, 2, 3, "zero quaternion");

    const Vector3 wrapped = Quaternion::WrapEulerDegrees({-90, 360, -0.01f});
    ExpectBits(wrapped, 270, 0, -0.01f + 360.0f, "wrapped");
    // Angles just below zero are left alone: -0.001 stays, while -0.01 above was moved up by 360.
    ExpectBits(Quaternion::WrapEulerDegrees({-0.001f, 359.99f, 0}), -0.001f, 359.99f, 0, "kept");

    // Shared with other tests, so it is cleared first; a true value afterwards must come from this
    // call.
    g_ResultWasZero = false;
    const Quaternion inverse = Quaternion::Inverse({0, 0, 0, 2});
    EXPECT_TRUE(g_ResultWasZero);
    // The native side negates x, turning 0 into -0, and keeps w at 2. Both survive, so the wrapper
    // returns the native result without normalising it.
    EXPECT_EQ(Bits(inverse.x), Bits(-0.0f));
    EXPECT_EQ(inverse.w, 2.0f);
    EXPECT_EQ(Quaternion::get_identity().w, 1.0f);
}

TEST_F(CoreModuleValueTypesTest, MatrixTransformsPointsWithAndWithoutTheDivide)
{
    const Matrix4x4 trs = Matrix4x4::TRS({1, 2, 3}, Quaternion::get_identity(), {2, 2, 2});
    Matrix4x4 m = trs;
    // Each coordinate is scaled by 2 and then translated: 2 + 1, 2 + 2, 2 + 3.
    ExpectBits(m.MultiplyPoint({1, 1, 1}), 3, 4, 5, "through TRS");
    EXPECT_EQ(m.GetColumn(3).w, 1.0f);
    // The bottom row now yields w' = 2, so MultiplyPoint halves (3, 4, 5), while the 3x4 variant
    // ignores that row and does not divide.
    m.e33 = 2;
    ExpectBits(m.MultiplyPoint({1, 1, 1}), 1.5f, 2, 2.5f, "halved by w'");
    ExpectBits(m.MultiplyPoint3x4({1, 1, 1}), 3, 4, 5, "affine");
    Matrix4x4 set{};
    set.SetTRS({1, 2, 3}, Quaternion::get_identity(), {2, 2, 2});
    EXPECT_TRUE(BoxedEquals(set, Box(trs)));
    EXPECT_EQ(BoxedHash(set), BoxedHash(trs));
    // Column 1 was (0, 2, 0, 0), so only its last component changes; equality must therefore look
    // at the bottom row too.
    set.SetColumn(1, {0, 2, 0, 1});
    EXPECT_FALSE(BoxedEquals(set, Box(trs)));
}
} // namespace CoreModuleValueTypesTests
