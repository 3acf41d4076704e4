// The colour and vector comparisons, the 8-bit colour arithmetic, the store-if-changed, the string
// of a character array and the extents' text form.
#include "Managed/Quillo/Extents.h"
#include "Managed/Quillo/QLR_ValueHelpers.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace QLR_ValueHelpersTests
{

namespace
{
using namespace Managed::Quillo;
using Managed::System::Collections::Generic::TorvicNewArrayOf;
using Managed::VorunEngine::Color;
using Managed::VorunEngine::Color32;
using Managed::VorunEngine::Quaternion;
using Managed::VorunEngine::Vector3;

// Narrows each 16-bit code to one char, which gives correct text only for ASCII, as in the strings
// compared here.
std::string Utf8(TorvicString* text) { return std::string(text->chars, text->chars + text->length); }
// Widened to int so that a failed comparison prints the channels as numbers rather than
// characters.
std::vector<int> Bytes(Color32 c) { return {c.r, c.g, c.b, c.a}; }

TEST(QLR_ValueHelpersTest, ColourComparisonsDifferOnlyInWhetherAlphaCounts)
{
    // Four different channel values, so a comparison that mixed up two channels would fail on the
    // equal row.
    const Color32 base{10, 20, 30, 40};
    const struct
    {
        // After the equal row, each row changes one channel by 1; only the alpha row may still
        // match when alpha is left out.
        Color32 other;
        bool same;
        bool sameRgb;
    } cases[] = {
        {{10, 20, 30, 40}, true, true},   {{10, 20, 30, 41}, false, true},  {{11, 20, 30, 40}, false, false},
        {{10, 21, 30, 40}, false, false}, {{10, 20, 31, 40}, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(Bytes(c.other)));
        EXPECT_EQ(QLR_ValueHelpers::SameColor32(base, c.other), c.same);
        EXPECT_EQ(QLR_ValueHelpers::SameColor32Rgb(base, c.other), c.sameRgb);
    }
    EXPECT_TRUE(QLR_ValueHelpers::SameColor(Color{0.5f, 0.25f, 1.0f, 0.0f}, Color{0.5f, 0.25f, 1.0f, 0.0f}));
    // The alphas differ by 1e-7 only, which shows that the float comparison has no tolerance.
    EXPECT_FALSE(QLR_ValueHelpers::SameColor(Color{0.5f, 0.25f, 1.0f, 0.0f}, Color{0.5f, 0.25f, 1.0f, 1e-7f}));
    EXPECT_TRUE(QLR_ValueHelpers::SameVector3(Vector3{1, 2, 3}, Vector3{1, 2, 3}));
    EXPECT_FALSE(QLR_ValueHelpers::SameVector3(Vector3{1, 2, 3}, Vector3{1, 2, 3.0001f}));
}

TEST(QLR_ValueHelpersTest, ComparisonsAtAnAccuracyTruncateTheScaledComponents)
{
    // NaN stays NaN through scaling and truncation and equals nothing, so its row expects false
    // even for two identical inputs.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        // At accuracy 1000, a step counts only when the scaled value crosses a whole number:
        // 0.9999 becomes 999.9 and truncates to 999, while 1.0 gives 1000.
        float a;
        float b;
        bool same;
    } cases[] = {
        {0.0004f, 0.0009f, true},   // both truncate to 0
        {0.9999f, 1.0f, false},     // 999 and 1000
        {-0.0009f, 0.0009f, true},  // toward zero on both sides
        {-0.0011f, 0.0011f, false}, // -1 and 1
        {3e30f, 3e30f, true},       // beyond any integer type
        {nan, nan, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        // The tested pair sits in the last component and the others are equal, so the result
        // depends on that component being compared.
        EXPECT_EQ(QLR_ValueHelpers::SameVector3Within(1000, Vector3{1, 2, c.a}, Vector3{1, 2, c.b}), c.same);
        EXPECT_EQ(QLR_ValueHelpers::SameQuaternionWithin(1000, Quaternion{0, 0, 0, c.a}, Quaternion{0, 0, 0, c.b}),
                  c.same);
    }
    // The rows above vary the last component only; this pair differs in x, 500 against 600 once
    // scaled.
    EXPECT_FALSE(QLR_ValueHelpers::SameVector3Within(1000, Vector3{0.5f, 0, 0}, Vector3{0.6f, 0, 0}));
    // The same 0.5 stands in x on one side and in y on the other, so components must be compared
    // by position.
    EXPECT_FALSE(QLR_ValueHelpers::SameQuaternionWithin(1000, Quaternion{0.5f, 0, 0, 0}, Quaternion{0, 0.5f, 0, 0}));
}

TEST(QLR_ValueHelpersTest, MultiplyAndTintTruncateTheirChannels)
{
    const Color32 white{255, 255, 255, 255};
    // All 256 values are tried because dividing by 255 and multiplying back could land just below
    // a whole number, and truncation would then lose 1.
    for (int v = 0; v < 256; ++v)
    {
        const auto b = static_cast<uint8_t>(v);
        ASSERT_EQ(Bytes(QLR_ValueHelpers::MultiplyColor32(white, Color32{b, b, 0, b})), (std::vector<int>{v, v, 0, v}))
            << "white keeps the other colour";
    }
    // The channels give 64.25, 1, 0 and 78.43 before truncation; the last would also catch a
    // result rounded up.
    EXPECT_EQ(Bytes(QLR_ValueHelpers::MultiplyColor32(Color32{128, 255, 0, 200}, Color32{128, 1, 255, 100})),
              (std::vector<int>{64, 1, 0, 78}));

    const struct
    {
        // The factor applies to alpha as well: the tinted colour has alpha 1, which becomes 2 at
        // factor 2 and 0 at factor 0.5, where 0.5 is truncated.
        float factor;
        std::vector<int> bytes;
    } tints[] = {
        {2.0f, {255, 200, 0, 2}},
        {0.5f, {100, 50, 0, 0}},
        {-1.0f, {0, 0, 0, 0}},
        {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0}},
    };
    for (const auto& t : tints)
    {
        SCOPED_TRACE(t.factor);
        EXPECT_EQ(Bytes(QLR_ValueHelpers::TintColor32(Color32{200, 100, 0, 1}, t.factor)), t.bytes);
    }
}

TEST(QLR_ValueHelpersTest, SetColorIfChangedStoresOnlyADifferentColour)
{
    Color target{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_FALSE(QLR_ValueHelpers::SetColorIfChanged(target, Color{0.1f, 0.2f, 0.3f, 0.4f}));
    // Only alpha differs here, so the store depends on alpha being part of the comparison.
    EXPECT_TRUE(QLR_ValueHelpers::SetColorIfChanged(target, Color{0.1f, 0.2f, 0.3f, 0.5f}));
    EXPECT_EQ(target.a, 0.5f);
    // The target now holds the colour stored above, so setting it to itself changes nothing.
    EXPECT_FALSE(QLR_ValueHelpers::SetColorIfChanged(target, target));
}

TEST(QLR_ValueHelpersTest, CharsToStringStopsAtTheFirstZero)
{
    // The arrays and strings below are allocated by the scripting runtime, which has to be up
    // first.
    EnsureTestScriptingRuntime();
    const struct
    {
        // Rows with a zero inside pass their length explicitly, since a string built from the bare
        // literal would end at that zero.
        std::u16string chars;
        std::string text;
    } cases[] = {
        {std::u16string(u"AB\0X", 4), "AB"},
        {u"ABC", "ABC"},
        {std::u16string(u"\0A", 2), ""},
        {u"", ""},
    };
    for (const auto& c : cases)
    {
        // The array has exactly the row's length and no terminator, so \"ABC\" ends at the array's
        // end and the last row makes an array of length 0.
        auto* chars = TorvicNewArrayOf<char16_t>(static_cast<int32_t>(c.chars.size()));
        for (size_t i = 0; i < c.chars.size(); ++i)
            TorvicArrayAt(chars, static_cast<int32_t>(i)) = c.chars[i];
        EXPECT_EQ(Utf8(QLR_ValueHelpers::CharsToString(chars)), c.text);
    }
    EXPECT_EQ(CorlibRaisedClassName([] { QLR_ValueHelpers::CharsToString(nullptr); }), "NullReferenceException");
}

TEST(QLR_ValueHelpersTest, ExtentsPrintBothCornersWithTwoDecimals)
{
    EnsureTestScriptingRuntime();
    // 300.125 is exact in binary and so a true tie at two decimals; the expected 300.13 fixes
    // rounding away from zero, and 0.004 rounds down to 0.00.
    Extents extents{{-1.5f, 2.0f}, {300.125f, 0.004f}};
    EXPECT_EQ(Utf8(extents.ToString()), "Min (-1.50, 2.00)   Max (300.13, 0.00)");
}
} // namespace

} // namespace QLR_ValueHelpersTests
