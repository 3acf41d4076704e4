/*
 * Feeds literal markup through the parser and hands the resulting records on to
 * PrepareFormatChanges and ApplyFormatChange, so preparation and the format stack are checked on
 * real parser output. ExpectChanges compares start, length and flags only; colours, sizes,
 * materials and quad rectangles are checked field by field in the tests that concern them.
 */
#include "Modules/TextRendering/Text/TextFormat.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
dynamic_array<TextFormatChange> Parse(const std::u16string& text)
{
    return ParseFormatChanges(text.data(), text.size(), kMemTempAlloc);
}

struct Expected
{
    int32_t start;
    int32_t length;
    int32_t flags;
};

// An empty expected list stands both for text without tags and for markup rejected as unbalanced,
// since the parser returns the same for each.
void ExpectChanges(const std::u16string& text, const std::vector<Expected>& expected)
{
    const dynamic_array<TextFormatChange> changes = Parse(text);
    // Stops before the loop if the counts differ, as both lists are indexed together. A fatal
    // assertion returns from this helper only, so the calling test goes on to its next case.
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(changes[i].start, expected[i].start) << i;
        EXPECT_EQ(changes[i].length, expected[i].length) << i;
        EXPECT_EQ(changes[i].flags, expected[i].flags) << i;
    }
}

constexpr int32_t kClose = kTextFormatClosing;

TEST(TextFormat, TagsCoverTheirCharactersAndNest)
{
    struct Case
    {
        const char16_t* text;
        std::vector<Expected> changes;
    };
    // Lengths include both brackets, so a closing bold tag counts 4. U+4162 and U+0362 share the
    // low byte 0x62, the letter b, and so read as bold tags. The crossed pair fails because italic
    // is the innermost open tag when bold closes.
    const Case cases[] = {
        {u"plain", {}},
        {u"<b>x</b>", {{0, 3, kTextFormatBold}, {4, 4, kTextFormatBold | kClose}}},
        {u"<B>x</b>", {{0, 3, kTextFormatBold}, {4, 4, kTextFormatBold | kClose}}},
        {u"<\u4162>x</\u0362>", {{0, 3, kTextFormatBold}, {4, 4, kTextFormatBold | kClose}}},
        {u"<b><i>x</i></b>",
         {{0, 3, kTextFormatBold},
          {3, 3, kTextFormatItalic},
          {7, 4, kTextFormatItalic | kClose},
          {11, 4, kTextFormatBold | kClose}}},
        {u"<size=20>a</size>", {{0, 9, kTextFormatSize}, {10, 7, kTextFormatSize | kClose}}},
        {u"<material=2>a</material>", {{0, 12, kTextFormatMaterial}, {13, 11, kTextFormatMaterial | kClose}}},
        // Crossed, unclosed or over-closed markup is dropped whole.
        {u"<b><i>x</b></i>", {}},
        {u"<b>x", {}},
        {u"x</b>", {}},
        // The attribute names alone always unbalance.
        {u"<b>x</b><x>", {}},
        {u"<b>x</b><width=3>", {}},
        // Not tags: unknown names, a name followed by anything else, a lone '<', a closing name with '='.
        {u"<bold>x", {}},
        {u"<b x>", {}},
        {u"a < b", {}},
        {u"<", {}},
        {u"<b", {}},
        {u"<color=red>x</color=red>", {}},
        // A quad needs no attributes; a word without '=' is skipped.
        {u"<quad x>", {{0, 8, kTextFormatQuad}, {0, 0, kTextFormatQuad | kClose}}},
    };
    for (const Case& c : cases)
    {
        // Names the failing case in the output. Each UTF-16 unit is narrowed to a char, which
        // affects this label only.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        ExpectChanges(c.text, c.changes);
    }
}

TEST(TextFormat, ColourValues)
{
    struct Case
    {
        const char16_t* text;
        ColorRGBA32 colour;
    };
    const ColorRGBA32 red(255, 0, 0, 255);
    const ColorRGBA32 white(255, 255, 255, 255);
    // Quotes are removed only as a matching pair around at least one character, so the empty pair
    // and the mixed quotes reach the colour parser as written and give white. The short form #0F0
    // doubles each digit, and the final 80 of the eight-digit form is an alpha of 128.
    const Case cases[] = {
        {u"<color=red>x</color>", red},
        {u"<color=\"red\">x</color>", red},
        {u"<color='red'>x</color>", red},
        {u"<color=\"\">x</color>", white},
        {u"<color=\"red'>x</color>", white},
        {u"<color=#00ff0080>x</color>", ColorRGBA32(0, 255, 0, 128)},
        {u"<color=#0F0>x</color>", ColorRGBA32(0, 255, 0, 255)},
        {u"<color=nonsense>x</color>", white},
        {u"<color=>x</color>", white},
    };
    for (const Case& c : cases)
    {
        const dynamic_array<TextFormatChange> changes = Parse(c.text);
        // The closing record counts too, hence two; only the opening one carries the colour.
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].flags, kTextFormatColor);
        EXPECT_EQ(changes[0].colour, c.colour);
    }
}

TEST(TextFormat, QuadMakesItsOwnClosingRecordAndRaisesTheMaterialCount)
{
    dynamic_array<TextFormatChange> changes = Parse(u"a<quad material=1 size=32 x=0.5 y=0 width=0.5 height=0.5>b");
    ASSERT_EQ(changes.size(), 2u);
    // Size and material add their flags to the quad's own, while x, y, width and height set none.
    const int32_t flags = kTextFormatQuad | kTextFormatSize | kTextFormatMaterial;
    EXPECT_EQ(changes[0].flags, flags);
    EXPECT_EQ(changes[0].start, 1);
    // Counts the units from the opening bracket to the closing one, both included; the leading
    // letter a is why the tag starts at 1.
    EXPECT_EQ(changes[0].length, 56);
    EXPECT_EQ(changes[0].material, 1);
    EXPECT_EQ(changes[0].size, 32);
    EXPECT_FLOAT_EQ(changes[0].quadX, 0.5f);
    EXPECT_FLOAT_EQ(changes[0].quadY, 0.0f);
    EXPECT_FLOAT_EQ(changes[0].quadWidth, 0.5f);
    EXPECT_FLOAT_EQ(changes[0].quadHeight, 0.5f);
    // The closing record keeps the attribute flags, because the balance check compares the whole
    // set.
    EXPECT_EQ(changes[1].flags, flags | kClose);
    EXPECT_EQ(changes[1].start, 1);
    EXPECT_EQ(changes[1].length, 0);
    // Index 1 means materials 0 and 1 are counted, hence 2.
    EXPECT_EQ(PrepareFormatChanges(changes, 16, 1.0f, 1.0f), 2);

    // Values that are not numbers leave the defaults; unknown words are skipped.
    const dynamic_array<TextFormatChange> loose = Parse(u"<quad junk x=abc width=2 color=#f00 b=1>");
    ASSERT_EQ(loose.size(), 2u);
    // The b attribute is a known name but adds no bold flag inside a quad.
    EXPECT_EQ(loose[0].flags, kTextFormatQuad | kTextFormatColor);
    EXPECT_FLOAT_EQ(loose[0].quadX, 0.0f);
    EXPECT_FLOAT_EQ(loose[0].quadWidth, 2.0f);
    EXPECT_FLOAT_EQ(loose[0].quadHeight, 1.0f);
    EXPECT_EQ(loose[0].colour, ColorRGBA32(255, 0, 0, 255));
}

TEST(TextFormat, PreparationScalesSizesAndBoundsMaterials)
{
    struct Case
    {
        const char16_t* text;
        int32_t fontSize;
        float scaleFactor;
        float sizeScale;
        int32_t size;
    };
    // Positive sizes use both scales and truncate: 7 times 0.3 is about 2.1 and becomes 2. Zero
    // and negative sizes give 16 times 2, which is 32. In the last row the product is four times
    // the int32 maximum and is clamped to it.
    const Case cases[] = {
        {u"<size=20>a</size>", 16, 2.0f, 1.0f, 40},
        {u"<size=20>a</size>", 16, 1.5f, 0.5f, 15},
        {u"<size=0>a</size>", 16, 2.0f, 1.0f, 32},
        {u"<size=7>a</size>", 16, 1.0f, 0.3f, 2},
        // A negative size is the font's size, not a negative pixel size.
        {u"<size=-5>a</size>", 16, 2.0f, 1.0f, 32},
        // Sizes beyond the integer range saturate.
        {u"<size=2147483647>a</size>", 16, 4.0f, 1.0f, 2147483647},
    };
    for (const Case& c : cases)
    {
        dynamic_array<TextFormatChange> changes = Parse(c.text);
        ASSERT_EQ(changes.size(), 2u);
        // None of these texts names a material, so the count stays at its minimum of 1.
        EXPECT_EQ(PrepareFormatChanges(changes, c.fontSize, c.scaleFactor, c.sizeScale), 1);
        EXPECT_EQ(changes[0].size, c.size);
    }

    struct MaterialCase
    {
        const char16_t* text;
        int32_t material;
        int32_t count;
        bool warns;
    };
    // 7 is the highest index allowed and gives a count of 8. Both 8 and -1 are out of range, so
    // they are replaced by 0 and leave the count at 1.
    const MaterialCase materials[] = {
        {u"<material=7>a</material>", 7, 8, false},
        {u"<material=8>a</material>", 0, 1, true},
        {u"<material=-1>a</material>", 0, 1, true},
        {u"<material=3>a</material>", 3, 4, false},
    };
    for (const MaterialCase& c : materials)
    {
        // Two rows expect exactly one warning each, so every case gets its own capture instead of
        // a shared running count.
        LogCapture log;
        dynamic_array<TextFormatChange> changes = Parse(c.text);
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(PrepareFormatChanges(changes, 16, 1.0f, 1.0f), c.count);
        EXPECT_EQ(changes[0].material, c.material);
        // The closing tag's record has the default material 0, so a bad index on a material tag
        // warns once, not twice.
        EXPECT_EQ(log.CountMessage("Only 8 materials are allowed per TextMesh."), c.warns ? 1u : 0u);
    }
}

TEST(TextFormat, StackPushesCopiesAndPops)
{
    dynamic_array<TextFormatState> stack(kMemTempAlloc);
    // The colour and size differ from the defaults, which shows that the pops return to this entry
    // and not to a fresh state.
    TextFormatState bottom;
    bottom.style = 0;
    bottom.colour = ColorRGBA32(1, 2, 3, 4);
    bottom.size = 12;
    stack.push_back(bottom);

    const dynamic_array<TextFormatChange> changes = Parse(u"<b><size=30><color=red><i>x</i></color></size></b>");
    // Four opening and four closing records in text order: 0 to 3 push and 4 to 7 pop.
    ASSERT_EQ(changes.size(), 8u);
    for (size_t i = 0; i < 4; ++i)
        ApplyFormatChange(stack, changes[i]);
    ASSERT_EQ(stack.size(), 5u);
    // Bold 1 and italic 2 add up through the copied states, giving 3. No tag names a material, so
    // that stays 0.
    EXPECT_EQ(stack.back().style, 3);
    EXPECT_EQ(stack.back().size, 30);
    EXPECT_EQ(stack.back().colour, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(stack.back().material, 0);
    ApplyFormatChange(stack, changes[4]);
    // Closing italic uncovers the state pushed by the colour tag, which still holds the bold it
    // was copied with.
    EXPECT_EQ(stack.back().style, 1);
    for (size_t i = 5; i < 8; ++i)
        ApplyFormatChange(stack, changes[i]);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.back().colour, bottom.colour);
    EXPECT_EQ(stack.back().size, 12);
    // The bottom entry stays.
    ApplyFormatChange(stack, changes[7]);
    EXPECT_EQ(stack.size(), 1u);
}

TEST(TextFormat, TagAtTheEndOfTheTextCoversTheRest)
{
    // An unterminated value runs to the end of the text.
    ExpectChanges(u"<b>x</b><size=12", {});
    // Unlike an open size tag, a quad supplies its own closing record, so the markup balances and
    // is kept even without a closing bracket.
    const dynamic_array<TextFormatChange> changes = Parse(u"<quad size=3");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].size, 3);
    EXPECT_EQ(changes[0].length, 13);
}
} // namespace
