/*
 * Checks the static helpers of QLR_TextQueries against fixed expected values: string hashes,
 * character tables, hex reading, and the geometry of quads, segments and planes. Each test runs a
 * table of cases through one or more helpers and shares no fixture with the others. Tests that
 * build managed strings start the scripting runtime first, since the strings are made through it.
 * Null strings are expected to raise a managed exception, not to give a value.
 */
#include "Managed/Quillo/QLR_TextQueries.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Managed::Quillo::QLR_TextQueries;

// The length is passed in UTF-16 units, so a character outside the basic plane counts as two.
TorvicString* Utf16(const std::u16string& text)
{
    return torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
}

// The expected values follow hash * 33 ^ unit, starting from 0: "abc" goes 97, then 97 * 33 ^ 98 =
// 3299, then 3299 * 33 ^ 99 = 108832. The emoji adds its two surrogates as separate steps.
TEST(QLR_TextQueriesTest, TheNameHashWrapsOverUtf16Units)
{
    EnsureTestScriptingRuntime();
    const struct
    {
        std::u16string text;
        int32_t hash;
    } cases[] = {
        {u"", 0},
        {u"abc", 108832},
        // Wraps past 32 bits and reads back negative.
        {u"Fallback Font Asset", -1867856721},
        {u"\u00e9", 0xe9},
        {u"\U0001F600", 1769949},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QLR_TextQueries::HashCode(Utf16(c.text)), c.hash);
    EXPECT_EQ(CorlibRaisedClassName([] { QLR_TextQueries::HashCode(nullptr); }), "NullReferenceException");
}

// Only ASCII letters change case; '@' and '[' sit just outside A to Z and stay as they are.
// HexDigitValue reports no failure: anything that is not a hex digit reads as 15, the same as F,
// so a caller has to validate first.
TEST(QLR_TextQueriesTest, TagCharactersReadThroughTheTables)
{
    const struct
    {
        char16_t code;
        char16_t upper;
        char16_t folded;
        int32_t hexDigit;
    } cases[] = {
        {u'0', u'0', u'0', 0},
        {u'9', u'9', u'9', 9},
        {u'a', u'A', u'a', 10},
        {u'E', u'E', u'e', 14},
        {u'e', u'E', u'e', 14},
        {u'f', u'F', u'f', 15},
        {u'F', u'F', u'f', 15},
        {u'G', u'G', u'g', 15},
        {u'z', u'Z', u'z', 15},
        {u'Z', u'Z', u'z', 15},
        {u'@', u'@', u'@', 15},
        {u'[', u'[', u'[', 15},
        {u'<', u'<', u'<', 15},
        {u'\u007f', u'\u007f', u'\u007f', 15},
        {u'\u00c9', u'\u00c9', u'\u00c9', 15},
        {u'\u00e9', u'\u00e9', u'\u00e9', 15},
        {u'\u0101', u'\u0101', u'\u0101', 15},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(QLR_TextQueries::ToUpperByTable(c.code), c.upper) << static_cast<int>(c.code);
        EXPECT_EQ(QLR_TextQueries::FoldCaseByTable(c.code), c.folded) << static_cast<int>(c.code);
        EXPECT_EQ(QLR_TextQueries::HexDigitValue(c.code), c.hexDigit) << static_cast<int>(c.code);
    }
}
// The folded hash takes the same steps from 5381, with A to Z lowered first: "a" gives 5381 * 33 ^
// 97 = 177604. Its empty string therefore gives 5381, not 0, and the two hashes cannot be compared
// with each other.
TEST(QLR_TextQueriesTest, TheFoldedHashIgnoresAsciiCaseAndHexStringsReadDigitByDigit)
{
    EnsureTestScriptingRuntime();
    const struct
    {
        std::u16string text;
        int32_t folded;
    } hashes[] = {
        {u"", 5381},
        {u"a", 177604},
        {u"abc", 193409669},
        {u"ABC", 193409669},
        {u"Link Id", -371912856},
        // Only ASCII folds.
        {u"\u00c9", 177516},
    };
    for (const auto& c : hashes)
        EXPECT_EQ(QLR_TextQueries::HashCodeFolded(Utf16(c.text)), c.folded);

    const struct
    {
        std::u16string text;
        // Signed, so values from 80000000 up read back negative.
        int32_t value;
    } hex[] = {
        {u"", 0},
        {u"1F", 31},
        {u"1f", 31},
        {u"G", 15},
        {u"FF", 255},
        {u"10", 16},
        {u"7FFFFFFF", 2147483647},
        // Wraps past 32 bits.
        {u"FFFFFFFF", -1},
        // 16^8 is past int32 and truncates to its minimum.
        {u"100000000", -2147483647 - 1},
    };
    // Narrowing unit by unit keeps the text readable because these strings are ASCII.
    for (const auto& c : hex)
        EXPECT_EQ(QLR_TextQueries::HexStringValue(Utf16(c.text)), c.value) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(CorlibRaisedClassName([] { QLR_TextQueries::HashCodeFolded(nullptr); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([] { QLR_TextQueries::HexStringValue(nullptr); }), "NullReferenceException");
}

TEST(QLR_TextQueriesTest, QuadsIncludeTheirEdgesAndSpanOnlyTheirFirstThreeCorners)
{
    using V = Managed::VorunEngine::Vector3;
    // The box (0, 0)-(10, 20) given as bottom-left, top-left, top-right, bottom-right.
    const V bl{0, 0, 0}, tl{0, 20, 0}, tr{10, 20, 0}, br{10, 0, 0};
    // The centre, corners and an edge are inside; the last four points lie 0.01 beyond one side
    // each.
    const struct
    {
        V point;
        bool inside;
    } box[] = {
        {{5, 10, 0}, true},      {{0, 0, 0}, true},       {{10, 20, 0}, true},
        {{0, 10, 0}, true},      {{10, 0, 0}, true},      {{-0.01f, 10, 0}, false},
        {{5, 20.01f, 0}, false}, {{10.01f, 5, 0}, false}, {{5, -0.01f, 0}, false},
    };
    for (const auto& c : box)
        EXPECT_EQ(QLR_TextQueries::PointInQuad(c.point, bl, tl, tr, br), c.inside) << c.point.x << "," << c.point.y;
    // The fourth corner is not read.
    EXPECT_TRUE(QLR_TextQueries::PointInQuad({5, 10, 0}, bl, tl, tr, V{1000, 1000, 0}));
    EXPECT_FALSE(QLR_TextQueries::PointInQuad({15, 10, 0}, bl, tl, tr, V{1000, 1000, 0}));
    // Boxes without width or height hold nothing, not every point level with them.
    const V origin{0, 0, 0};
    // Along an edge of no length every projection is 0, which an inclusive range check would
    // accept for any x, even 500.
    EXPECT_FALSE(QLR_TextQueries::PointInQuad({500, 10, 0}, bl, tl, tl, bl)) << "no width";
    EXPECT_FALSE(QLR_TextQueries::PointInQuad({0, 10, 0}, bl, tl, tl, bl)) << "no width, on it";
    EXPECT_FALSE(QLR_TextQueries::PointInQuad({5, 500, 0}, bl, bl, br, br)) << "no height";
    EXPECT_FALSE(QLR_TextQueries::PointInQuad({7, 3, 0}, origin, origin, origin, origin)) << "a point";
}

// Distances are squared and clamped to the segment's ends: (-3, 4) is measured to (0, 0), 9 + 16 =
// 25. A segment of no length has no direction to project on and counts as a point.
TEST(QLR_TextQueriesTest, SegmentDistancesAndPlaneCrossings)
{
    EnsureTestScriptingRuntime();
    using V = Managed::VorunEngine::Vector3;
    const struct
    {
        V s0, s1, point;
        float squared;
    } distances[] = {
        {{0, 0, 0}, {10, 0, 0}, {-3, 4, 0}, 25.0f}, // before the start
        {{0, 0, 0}, {10, 0, 0}, {13, 4, 0}, 25.0f}, // past the end
        {{0, 0, 0}, {10, 0, 0}, {5, 3, 0}, 9.0f},   // beside the middle
        {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}, 0.0f},   // on it
        {{2, 2, 0}, {2, 2, 0}, {5, 6, 0}, 25.0f},   // no length: the distance to its point
    };
    for (const auto& c : distances)
        EXPECT_FLOAT_EQ(QLR_TextQueries::SquaredDistanceToSegment(c.s0, c.s1, c.point), c.squared)
            << c.point.x << "," << c.point.y;

    const V up{0, 0, 1};
    // Both ends of the segment count. "crosses" runs from z -1 to 3 and meets the plane a quarter
    // of the way; "stops short" would need one and a half lengths. A segment lying in the plane
    // returns true with a zero point, so true alone does not make the point a crossing.
    const struct
    {
        const char* what;
        V start, end, planePoint;
        bool hits;
        V point;
    } crossings[] = {
        {"crosses", {1, 2, -1}, {1, 2, 3}, {0, 0, 0}, true, {1, 2, 0}},
        {"ends on the plane", {0, 0, -2}, {4, 0, 0}, {0, 0, 0}, true, {4, 0, 0}},
        {"stops short", {0, 0, -3}, {0, 0, -1}, {0, 0, 0}, false, {0, 0, 0}},
        {"starts past it", {0, 0, 1}, {0, 0, 3}, {0, 0, 0}, false, {0, 0, 0}},
        {"parallel, in the plane", {0, 0, 5}, {3, 1, 5}, {9, 9, 5}, true, {0, 0, 0}},
        {"parallel, off the plane", {0, 0, 4}, {3, 1, 4}, {9, 9, 5}, false, {0, 0, 0}},
    };
    for (const auto& c : crossings)
    {
        Managed::Quillo::QLR_Segment segment;
        segment.Construct(c.start, c.end);
        // Starts at 7s to show that the point is zeroed on a miss too.
        V point{7, 7, 7};
        EXPECT_EQ(QLR_TextQueries::SegmentPlaneIntersection(segment, c.planePoint, up, point), c.hits) << c.what;
        EXPECT_FLOAT_EQ(point.x, c.point.x) << c.what;
        EXPECT_FLOAT_EQ(point.y, c.point.y) << c.what;
        EXPECT_FLOAT_EQ(point.z, c.point.z) << c.what;
    }
}
} // namespace
