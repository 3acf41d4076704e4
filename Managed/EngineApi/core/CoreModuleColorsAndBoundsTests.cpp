/*
 * Checks the colour, rectangle, box and ray values against worked numbers, along with their text,
 * and closes with integer ranges and boot configuration wrappers. Most tests call the C++ methods
 * directly; the Boxed helpers take values through their managed object form, where Equals, hashing
 * and text apply. Tables of cases hold inputs beside expected results. The fixture prepares the
 * scripting runtime before each test.
 */
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleRanges.h"

#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace CoreModuleColorsAndBoundsTests
{
using namespace Managed::VorunEngine;
using namespace CoreModuleValueTests;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class CoreModuleColorsAndBoundsTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }
};

// No tolerance is allowed, so the expected numbers used with this helper and the next are whole or
// half values that a float holds exactly.
bool SameRect(Rect r, float x, float y, float width, float height)
{
    return SameBits(r.x, x) && SameBits(r.y, y) && SameBits(r.width, width) && SameBits(r.height, height);
}

bool SameVector(Vector3 v, float x, float y, float z)
{
    return SameBits(v.x, x) && SameBits(v.y, y) && SameBits(v.z, z);
}

TEST_F(CoreModuleColorsAndBoundsTest, ColoursConvertToBytesByTruncation)
{
    struct Case
    {
        Color colour;
        Color32 bytes;
    };
    // 0.5 scales to 127.5 and 0.999 to 254.745, so rounding would give 128 and 255 and fail. The
    // -0.2 and 2 exercise the clamp, and 0.004 scales to 1.02.
    const Case cases[] = {
        {{1, 0.5f, -0.2f, kNaN}, {255, 127, 0, 0}},
        {{2, 1, 0.999f, 0.004f}, {255, 255, 254, 1}},
    };
    for (const Case& c : cases)
    {
        const Color32 b = Color32::op_Implicit(c.colour);
        EXPECT_EQ(b.r, c.bytes.r);
        EXPECT_EQ(b.g, c.bytes.g);
        EXPECT_EQ(b.b, c.bytes.b);
        EXPECT_EQ(b.a, c.bytes.a);
    }
    const Color back = Color32::op_Implicit(Color32{255, 128, 0, 255});
    EXPECT_EQ(back.r, 1.0f);
    EXPECT_EQ(Bits(back.g), Bits(128.0f / 255.0f));
    EXPECT_EQ(back.b, 0.0f);

    const Color yellow = Color::get_yellow();
    // Comparing bit patterns pins the constants to the exact floats, not just to nearby values.
    EXPECT_EQ(Bits(yellow.g), 0x3F6BEBECu);
    EXPECT_EQ(Bits(yellow.b), 0x3C808081u);
}

TEST_F(CoreModuleColorsAndBoundsTest, ColourEqualityIsTheVectorTolerance)
{
    // The tolerance for a single channel lies between these two differences, 5e-6 and about 1e-5.
    EXPECT_TRUE(Color::op_Equality({1, 1, 1, 1}, {1, 1, 1, 0.999995f}));
    EXPECT_FALSE(Color::op_Equality({1, 1, 1, 1}, {1, 1, 1, 0.99999f}));
    EXPECT_TRUE(BoxedEquals(Color{kNaN, 0, 0, 1}, Box(Color{kNaN, 0, 0, 1})));
    // The four floats match, but the boxed type does not, and that alone must make Equals false.
    EXPECT_FALSE(BoxedEquals(Color{0, 0, 0, 1}, Box(Vector4{0, 0, 0, 1})));
    EXPECT_EQ(BoxedHash(Color{1, 2, 3, 4}), (Vector4{1, 2, 3, 4}.GetHashCode()));
    // A t beyond 1 must stop at the end colour; unclamped, alpha would be -1.
    const Color lerped = Color::Lerp(Color::get_black(), Color::get_clear(), 2);
    EXPECT_EQ(lerped.a, 0.0f);
}

TEST_F(CoreModuleColorsAndBoundsTest, RectanglesContainTheirMinimumEdgesOnly)
{
    Rect square{0, 0, 10, 10};
    EXPECT_TRUE(square.Contains(Vector2{0, 0}));
    EXPECT_TRUE(square.Contains(Vector2{9.999f, 9.999f}));
    EXPECT_FALSE(square.Contains(Vector2{10, 5}));
    EXPECT_FALSE(square.Contains(Vector2{5, 10}));
    EXPECT_FALSE(square.Contains(Vector2{kNaN, 5}));
    EXPECT_TRUE(square.Contains(Vector3{5, 5, 100}));

    // The right edge is 10 + -10 = 0, so no x can be at least 10 and below 0. Sorting gives {0, 0,
    // 10, 10}, which is why only the call with allowInverse finds the overlap.
    Rect inverted{10, 0, -10, 10};
    EXPECT_FALSE(inverted.Contains(Vector2{5, 5}));
    EXPECT_TRUE(inverted.Overlaps(Rect{5, 5, 1, 1}, true));
    EXPECT_FALSE(inverted.Overlaps(Rect{5, 5, 1, 1}, false));
    // Overlaps must have sorted a copy, not the rectangle itself.
    EXPECT_TRUE(SameRect(inverted, 10, 0, -10, 10));
    EXPECT_FALSE(square.Overlaps(Rect{10, 0, 5, 5}));
    EXPECT_TRUE(square.Overlaps(Rect{9, 0, 5, 5}));
}

TEST_F(CoreModuleColorsAndBoundsTest, RectangleCornerSettersKeepTheOppositeEdge)
{
    struct Case
    {
        void (Rect::*setter)(float);
        float value;
        Rect expected;
    };
    // Every case starts from {0, 0, 10, 10}. Moving the lower y edge to 12 passes the upper edge
    // at 10, so the height becomes -2. set_width is the contrast: it moves the right edge and
    // keeps x.
    const Case cases[] = {
        {&Rect::set_xMin, 2, {2, 0, 8, 10}},    {&Rect::set_xMax, 4, {0, 0, 4, 10}},
        {&Rect::set_yMin, 12, {0, 12, 10, -2}}, {&Rect::set_yMax, 3, {0, 0, 10, 3}},
        {&Rect::set_width, 7, {0, 0, 7, 10}},
    };
    for (const Case& c : cases)
    {
        // A fresh rectangle for each case keeps one setter's result out of the next.
        Rect r{0, 0, 10, 10};
        (r.*c.setter)(c.value);
        EXPECT_TRUE(SameRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height))
            << r.x << ", " << r.y << ", " << r.width << ", " << r.height;
    }
    // The same NaN rectangle is unequal by operator and equal by Equals.
    const Rect withNaN{kNaN, 0, 1, 1};
    EXPECT_FALSE(Rect::op_Equality(withNaN, withNaN));
    EXPECT_TRUE(Rect::op_Inequality(withNaN, withNaN));
    EXPECT_TRUE(BoxedEquals(withNaN, Box(withNaN)));
    // The two rectangles hold the same numbers with y and width exchanged.
    EXPECT_NE(BoxedHash(Rect{1, 2, 3, 4}), BoxedHash(Rect{1, 3, 2, 4}));
}

TEST_F(CoreModuleColorsAndBoundsTest, BoxesGrowAndCompareByTheirCorners)
{
    Bounds box{};
    box.Construct({1, 2, 3}, {2, 2, 2});
    EXPECT_TRUE(SameVector(box.get_min(), 0, 1, 2));
    EXPECT_TRUE(SameVector(box.get_max(), 2, 3, 4));
    // The point lies outside in x and below in y and z, so the minimum falls from {0, 1, 2} to {0,
    // 0, 0} and the maximum rises from {2, 3, 4} to {5, 3, 4}.
    box.GrowToInclude({5, 0, 0});
    EXPECT_TRUE(SameVector(box.get_min(), 0, 0, 0));
    EXPECT_TRUE(SameVector(box.get_max(), 5, 3, 4));
    EXPECT_TRUE(SameVector(box.center, 2.5f, 1.5f, 2));
    EXPECT_TRUE(SameVector(box.extents, 2.5f, 1.5f, 2));

    Bounds shifted = box;
    // Float spacing near 2.5 is about 2.4e-7, so this step is not lost in rounding: the operator
    // tolerates it, and Equals must see it.
    shifted.center.x += 1e-6f;
    EXPECT_TRUE(Bounds::op_Equality(box, shifted));
    EXPECT_FALSE(BoxedEquals(box, Box(shifted)));
    EXPECT_TRUE(BoxedEquals(box, Box(box)));
    // The shift is done on an unsigned value, so bits pushed out of a negative or large hash are
    // simply dropped.
    EXPECT_EQ(BoxedHash(box),
              box.center.GetHashCode() ^ static_cast<int32_t>(static_cast<uint32_t>(box.extents.GetHashCode()) << 2));
}

TEST_F(CoreModuleColorsAndBoundsTest, RaysNormaliseTheirDirection)
{
    Ray ray{};
    ray.Construct({1, 2, 3}, {0, 0, 5});
    EXPECT_TRUE(SameVector(ray.get_direction(), 0, 0, 1));
    EXPECT_TRUE(SameVector(ray.PointAt(2), 1, 2, 5));
    // This length is below the 1e-5 limit, so the direction collapses to zero and even a distance
    // of 1000 stays at the origin.
    ray.Construct({1, 2, 3}, {0, 0, 1e-6f});
    EXPECT_TRUE(SameVector(ray.get_direction(), 0, 0, 0));
    EXPECT_TRUE(SameVector(ray.PointAt(1000), 1, 2, 3));
}

TEST_F(CoreModuleColorsAndBoundsTest, TextFormsFormatEveryComponent)
{
    Bounds box{};
    box.Construct({1, 2, 3}, {2, 4, 6});
    Ray ray{};
    ray.Construct({0, 0, 0}, {0, 0, 2});
    struct Case
    {
        std::string actual;
        const char* expected;
    };
    // The table fixes the rounding: -2.25 prints as -2.3, and -0.04 prints as 0.0 without a sign.
    // The box was built with size {2, 4, 6}, so its text shows the halves.
    const Case cases[] = {
        {BoxedText(Vector2{1, -2.25f}), "(1.0, -2.3)"},
        {BoxedText(Vector3{0.04f, -0.04f, 1e6f}), "(0.0, 0.0, 1000000.0)"},
        {BoxedText(Vector4{1, 2, 3, kNaN}), "(1.0, 2.0, 3.0, NaN)"},
        {BoxedText(Quaternion{0, 0, 0, 1}), "(0.0, 0.0, 0.0, 1.0)"},
        {BoxedText(Color{1, 0.5f, 0.25f, 1}), "RGBA(1.000, 0.500, 0.250, 1.000)"},
        {BoxedText(Color32{255, 128, 0, 7}), "RGBA(255, 128, 0, 7)"},
        {BoxedText(Rect{1, 2, 3.5f, -4}), "(x:1.00, y:2.00, width:3.50, height:-4.00)"},
        {BoxedText(box), "Center: (1.0, 2.0, 3.0), Extents: (1.0, 2.0, 3.0)"},
        {BoxedText(ray), "Origin: (0.0, 0.0, 0.0), Dir: (0.0, 0.0, 1.0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    Matrix4x4 identity{};
    identity.e00 = identity.e11 = identity.e22 = identity.e33 = 1;
    // An element off the diagonal shows the row order: e03 must print at the end of the first
    // line, not the start of the last.
    identity.e03 = 5;
    EXPECT_EQ(BoxedText(identity), "1.00000\t0.00000\t0.00000\t5.00000\n0.00000\t1.00000\t0.00000\t0.00000\n"
                                   "0.00000\t0.00000\t1.00000\t0.00000\n0.00000\t0.00000\t0.00000\t1.00000\n");
}

TEST_F(CoreModuleColorsAndBoundsTest, IntRangesWrapAndBootConfigurationsNeedAPointer)
{
    IntRange range{};
    range.Construct(5, 3);
    EXPECT_EQ(range.get_end(), 8);
    // The end is start plus length, which wraps past the largest int here. The expected value is
    // written as a subtraction because 2147483648 does not fit an int literal.
    range.Construct(2147483647, 1);
    EXPECT_EQ(range.get_end(), -2147483647 - 1);

    EXPECT_EQ(ThrownClass([] { BootConfigData::WrapBootConfigData(nullptr); }), "ArgumentException");
    // Any non-null address will do; the test only checks that the wrapper holds it.
    int configuration = 0;
    BootConfigData* wrapped = BootConfigData::WrapBootConfigData(&configuration);
    EXPECT_EQ(wrapped->klass, TorvicClassOf<BootConfigData>());
    EXPECT_EQ(wrapped->m_Ptr, &configuration);
}
} // namespace CoreModuleColorsAndBoundsTests
