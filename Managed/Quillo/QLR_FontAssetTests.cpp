// The font asset's lookups over real scriptable objects: the glyphs it adds for spaces and control
// characters, the face values it completes, the kerning lookup, its failures, storing glyphs, and
// the character queries.
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloTestFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QLR_FontAssetTests
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;

// Small helpers that turn glyphs and managed strings into plain values gtest can compare and
// print, and build the inputs the tests hand to the font.
class QLR_FontAssetTest : public QuilloTest
{
  protected:
    static QLR_Glyph* GlyphOf(QLR_FontAsset* font, int32_t code)
    {
        QLR_Glyph* glyph = nullptr;
        // Going through get_characterTable builds a table that is still missing. The glyph stays
        // null for a code the table lacks, which the tests use to show absence.
        font->get_characterTable()->TryGetValue(code, glyph);
        return glyph;
    }
    static std::vector<float> Shape(QLR_Glyph* glyph)
    {
        // The order of these eight values is the order of the expected lists in the tests, so a
        // change here has to be made there too. They are compared exactly, which works because the
        // expected numbers have exact float forms.
        return {glyph->x,       glyph->y,       glyph->width,    glyph->height,
                glyph->xOffset, glyph->yOffset, glyph->xAdvance, glyph->scale};
    }
    static std::u16string Text(TorvicString* text) { return std::u16string(text->chars, text->length); }
    static TorvicString* Utf16(const std::u16string& text)
    {
        return torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
    }
    // Sets just the code and the advance. The advance serves as a mark that tells two descriptions
    // with the same code apart after sorting.
    static QLR_GlyphDescription* Description(int32_t id, float xAdvance)
    {
        auto* description = QuilloNew<QLR_GlyphDescription>();
        description->id = id;
        description->xAdvance = xAdvance;
        return description;
    }
};

// The font has just A and B, so the build has to make all seven glyphs itself, each derived
// directly or through the space from the face values.
TEST_F(QLR_FontAssetTest, TheBuildAddsTheSevenSpaceAndControlGlyphsTheAtlasLacks)
{
    QLR_FontAsset* font = Font("Latin", u"AB");
    font->BuildLookups();
    // Face: ascender 80, descender -20, point size 90.
    const struct
    {
        // Where the numbers come from: width 80 / 5 = 16, height 80 + 20 = 100, advance 90 x 0.25
        // = 22.5. The two zero-width codes keep the height and offset of the space.
        int32_t code;
        std::vector<float> shape; // x, y, width, height, xOffset, yOffset, xAdvance, scale
    } cases[] = {
        {32, {0, 0, 16, 100, 0, 80, 22.5f, 1}},
        {160, {0, 0, 16, 100, 0, 80, 22.5f, 1}},
        {8203, {0, 0, 0, 100, 0, 80, 0, 1}},
        {8288, {0, 0, 0, 100, 0, 80, 0, 1}},
        {10, {0, 0, 10, 100, 0, 80, 0, 1}},
        {13, {0, 0, 10, 100, 0, 80, 0, 1}},
        // 16 x 10 + (22.5 - 16) x 9 and 22.5 x 10.
        {9, {0, 0, 218.5f, 100, 0, 80, 225, 1}},
    };
    for (const auto& c : cases)
    {
        QLR_Glyph* glyph = GlyphOf(font, c.code);
        ASSERT_NE(glyph, nullptr) << c.code;
        EXPECT_EQ(Shape(glyph), c.shape) << c.code;
    }
    EXPECT_EQ(GlyphOf(font, 13), GlyphOf(font, 10)) << "one line-break glyph for both codes";
    // The clones must be objects of their own, or zeroing the width of one would flatten the space
    // as well.
    EXPECT_NE(GlyphOf(font, 160), GlyphOf(font, 32));
    EXPECT_NE(GlyphOf(font, 8203), GlyphOf(font, 8288));
    // Two glyphs of the font and seven made-up ones.
    EXPECT_EQ(font->get_characterTable()->count, 9);
    EXPECT_EQ(font->m_Glyphs->get_Count(), 2) << "the added glyphs live only in the table";
    EXPECT_EQ(font->get_faceInfo()->tabWidth, 225.0f);
}

TEST_F(QLR_FontAssetTest, ASpaceOrLineFeedOfTheAtlasIsKeptAndCompleted)
{
    QLR_FontAsset* font = Font("Own space", u" \n");
    // The space is at index 1 although it comes first in the text, because the list is in code
    // order and the line feed is 10.
    QLR_Glyph* space = font->m_Glyphs->get_Item(1);
    ASSERT_EQ(space->id, 32);
    space->xAdvance = 30.0f;
    // Zero counts as unset, so the build has to turn it into the 1 that the shape below expects.
    space->scale = 0.0f;
    font->BuildLookups();
    EXPECT_EQ(GlyphOf(font, 32), space);
    EXPECT_EQ(Shape(space), (std::vector<float>{0, 0, 30, 100, 0, 80, 30, 1})) << "width from the advance";
    // Pointer equality shows that the font's own line feed is used rather than replaced.
    EXPECT_EQ(GlyphOf(font, 10), font->m_Glyphs->get_Item(0));
    EXPECT_EQ(GlyphOf(font, 13), nullptr) << "no carriage return beside the font's own line feed";
}

// Each row sets the face values before the build and lists what must be there afterwards. Zero
// inputs ask for derivation, nonzero ones must survive it.
TEST_F(QLR_FontAssetTest, TheFaceRecordIsCompletedFromTheGlyphsAndTheMaterial)
{
    const struct
    {
        const char* what;
        float ascender, pointSize, capHeight, strikethrough, scale, padding;
        float capYOffset; // of glyph 'H', 0 for none
        float expectCapHeight, expectStrikethrough, expectScale, expectPadding, expectTab;
    } cases[] = {
        // Synthesized space: width 100 / 5 = 20, advance 100 x 0.25 = 25; tab 20 x 10 + 5 x 9.
        {"all derived", 100, 100, 0, 0, 0, 0, 70, 70, 28, 1, 5, 250},
        {"stored values stay", 100, 100, 50, 3, 2, 4, 70, 50, 3, 2, 4, 250},
        {"no capital H", 100, 100, 0, 0, 0, 0, 0, 0, 0, 1, 5, 250},
    };
    for (const auto& c : cases)
    {
        // The row without a cap offset gets an x in place of the H, so there is no glyph to take
        // the cap height from. The strikethrough offset then stays 0 as well.
        QLR_FontAsset* font = Font("Face", c.capYOffset != 0 ? u"H" : u"x");
        QLR_FaceInfo* face = font->get_faceInfo();
        face->ascender = c.ascender;
        face->pointSize = c.pointSize;
        face->capHeight = c.capHeight;
        face->strikethroughOffset = c.strikethrough;
        face->scale = c.scale;
        face->padding = c.padding;
        font->m_Glyphs->get_Item(0)->yOffset = c.capYOffset;
        font->BuildLookups();
        EXPECT_EQ(face->capHeight, c.expectCapHeight) << c.what;
        // Derived as 70 / 2.5 = 28 from the cap height that the same build has just filled in.
        EXPECT_EQ(face->strikethroughOffset, c.expectStrikethrough) << c.what;
        EXPECT_EQ(face->scale, c.expectScale) << c.what;
        EXPECT_EQ(face->padding, c.expectPadding) << c.what << ": gradient scale 6 - 1";
        EXPECT_EQ(face->tabWidth, c.expectTab) << c.what;
        // Nothing is stored for the tab in any row, so its width is the same throughout: 20 x 10 +
        // 5 x 9 = 245.
        EXPECT_EQ(GlyphOf(font, 9)->width, 245.0f) << c.what;
    }
}

TEST_F(QLR_FontAssetTest, TheKerningLookupKeepsTheFirstOfATwiceListedPair)
{
    Settings();
    QLR_FontAsset* font = Font("Kerned", u"AVT");
    QLR_KerningTable* table = font->get_kerningTable();
    // This pair carries adjustments and no legacy offset, while the next one is added with a plain
    // offset, so both paths of the build are covered.
    table->AddPairWithAdjustments(65, {0, 0, -2, 0}, 86, {1, 0, 0, 0});
    table->AddPair(84, 65, -3.0f);
    // Older data may list a pair twice; the table's own add refuses it, so it is put in directly.
    table->kerningPairs->Add(QuilloNew<QLR_KerningPair>(65u, 86u, -9.0f));
    const struct
    {
        bool suppress;
        size_t warnings;
    } cases[] = {{false, 1}, {true, 0}};
    // The same font is built twice. Its pairs were already converted in the first round, so
    // expecting the same values again shows that a rebuild does not apply the offset a second
    // time.
    for (const auto& c : cases)
    {
        Settings()->m_suppressWarnings = c.suppress;
        LogCapture log;
        font->BuildLookups();
        EXPECT_EQ(log.CountMessage("Kerning pair (65, 86) is listed more than once; the first is used."), c.warnings);
        QLR_FontAsset::KerningLookup* lookup = font->get_kerningLookup();
        ASSERT_NE(lookup, nullptr);
        // Three pairs are listed but two keys remain, since the repeated pair is skipped.
        EXPECT_EQ(lookup->count, 2);
        // The key is 86 x 65536 + 65, with the second code in the upper half.
        QLR_KerningPair* av = lookup->get_Item(5636161);
        // The lookup refers to the stored pair itself, and to the earlier of the two.
        EXPECT_EQ(av, table->kerningPairs->get_Item(0));
        EXPECT_EQ(av->get_firstGlyphAdjustments().xAdvance, -2.0f) << "no legacy offset: adjustments kept";
        // The pair was added as 84, 65, so 65 is the second code and goes into the upper half;
        // swapping the two would give a different key.
        QLR_KerningPair* ta = lookup->get_Item(65 * 65536 + 84);
        EXPECT_EQ(ta->get_firstGlyphAdjustments().xAdvance, -3.0f) << "the legacy offset moved in";
    }

    // The repeated pair is still in the table, so the build reaches the settings even though none
    // exist now.
    Managed::Quillo::QLR_Settings::s_Instance = nullptr;
    EXPECT_EQ(CorlibRaisedClassName([&] { font->BuildLookups(); }), "NullReferenceException")
        << "the warning asks the settings, which must exist";
}

// Three fonts each lack one part. What is present after the exception shows how far the build got,
// and so fixes the order of its steps.
TEST_F(QLR_FontAssetTest, AMissingPartStopsTheBuildAtItsStep)
{
    QLR_FontAsset* noFace = Font("No face", u"A");
    noFace->SetFaceInfo(nullptr);
    noFace->BuildLookups();
    EXPECT_EQ(noFace->m_CharacterTable, nullptr);
    EXPECT_EQ(noFace->m_KerningLookup, nullptr);
    // The query tries to build the table, gets none without a face record and answers false before
    // it looks at any fallback.
    EXPECT_FALSE(noFace->HasCharacter(u'A', true));
    EXPECT_EQ(noFace->get_characterTable(), nullptr);

    QLR_FontAsset* noKerning = Font("No kerning", u"A");
    noKerning->SetKerningTable(nullptr);
    EXPECT_EQ(CorlibRaisedClassName([&] { noKerning->BuildLookups(); }), "NullReferenceException");
    // The character table is finished before the kerning step raises, so character queries work on
    // this font.
    ASSERT_NE(noKerning->m_CharacterTable, nullptr);
    EXPECT_TRUE(noKerning->HasCharacter(65));
    ASSERT_NE(noKerning->m_KerningLookup, nullptr);
    // The lookup is created before the kerning table is checked, so it is empty, not null.
    EXPECT_EQ(noKerning->m_KerningLookup->count, 0);
    EXPECT_EQ(noKerning->hashCode, 0) << "the hashes are not updated";

    QLR_FontAsset* noMaterial = Font("No material", u"A");
    noMaterial->material = nullptr;
    EXPECT_EQ(CorlibRaisedClassName([&] { noMaterial->BuildLookups(); }), "NullReferenceException");
    // The tab is a made-up glyph, so finding it shows that the control glyphs were added before
    // the missing material stopped the build.
    EXPECT_TRUE(noMaterial->HasCharacter(9));
    EXPECT_NE(noMaterial->m_KerningLookup, nullptr);
    EXPECT_EQ(noMaterial->get_faceInfo()->padding, 0.0f) << "no material to take the padding from";

    QLR_FontAsset* complete = Font("abc", u"A");
    complete->BuildLookups();
    // The hash values are fixed numbers, so a change to the hash function or to the name being
    // hashed fails here.
    EXPECT_EQ(complete->hashCode, 108832);
    EXPECT_EQ(complete->materialHashCode, -926598952) << "of \"Font Material\"";
}

TEST_F(QLR_FontAssetTest, StoredGlyphsAreSortedByCodeAndKeptWhenTheCallIsRefused)
{
    QLR_FontAsset* font = Font("Stored", u"");
    auto* descriptions = Managed::System::Collections::Generic::TorvicNewArrayOf<QLR_GlyphDescription*>(4);
    // Code 65 appears twice on purpose. Each advance is the index in this array, so the two can be
    // told apart as 1 and 3 after the sort.
    const int32_t codes[] = {67, 65, 66, 65};
    for (int32_t i = 0; i < 4; ++i)
        TorvicArrayAt(descriptions, i) = Description(codes[i], static_cast<float>(i));
    font->SetGlyphs(descriptions);
    std::vector<std::pair<int32_t, float>> stored;
    for (int32_t i = 0; i < font->m_Glyphs->get_Count(); ++i)
        stored.emplace_back(font->m_Glyphs->get_Item(i)->id, font->m_Glyphs->get_Item(i)->xAdvance);
    EXPECT_EQ(stored, (std::vector<std::pair<int32_t, float>>{{65, 1}, {65, 3}, {66, 2}, {67, 0}}))
        << "equal codes keep their order";
    EXPECT_EQ(font->m_Glyphs->get_Item(0)->scale, 1.0f);
    // Copies the managed array through the addresses of its elements, which relies on them lying
    // next to each other in memory.
    EXPECT_EQ(
        std::vector<int32_t>(&TorvicArrayAt(font->m_CharacterCodes, 0), &TorvicArrayAt(font->m_CharacterCodes, 0) + 4),
        std::vector<int32_t>(codes, codes + 4))
        << "the codes in the order given";
    EXPECT_EQ(font->get_faceInfo()->characterCount, 4);
    font->BuildLookups();
    // Advance 1 belongs to the earlier 65, so the later one with advance 3 did not replace it in
    // the table.
    EXPECT_EQ(GlyphOf(font, 65)->xAdvance, 1.0f) << "the first glyph of a code wins";
    EXPECT_EQ(Text(QLR_FontAsset::GetCharacterString(font)), u"AABC");

    // Kept to show by pointer that a refused call does not even swap in a new list.
    QLR_FontAsset::Glyphs* before = font->m_Glyphs;
    const struct
    {
        const char* what;
        QLR_FaceInfo* face;
        TorvicArrayOf<QLR_GlyphDescription*>* descriptions;
    } refused[] = {
        {"no face record", nullptr, descriptions},
        {"a null array", font->get_faceInfo(), nullptr},
    };
    for (const auto& c : refused)
    {
        font->SetFaceInfo(c.face);
        EXPECT_EQ(CorlibRaisedClassName([&] { font->SetGlyphs(c.descriptions); }), "NullReferenceException") << c.what;
        EXPECT_EQ(font->m_Glyphs, before) << c.what;
        EXPECT_EQ(font->m_Glyphs->get_Count(), 4) << c.what;
        // The first row removes the face record, so the one saved in the second row is put back.
        // Otherwise the null array case would fail for the wrong reason.
        font->SetFaceInfo(refused[1].face);
    }
}

// First asks a font that has not been built, then the same font after the build. None of these
// queries may build the table on its own.
TEST_F(QLR_FontAssetTest, CharacterQueriesWithoutFallbacks)
{
    QLR_FontAsset* font = Font("Only b", u"b");
    QLR_FontAsset::Characters* missing = nullptr;
    EXPECT_FALSE(font->HasCharacter(98)) << "no build";
    // False although the font has a b, because this query does not build the table.
    EXPECT_FALSE(font->HasCharacters(Utf16(u"b")));
    EXPECT_FALSE(font->FindMissingCharacters(Utf16(u"aab"), missing));
    EXPECT_EQ(missing, nullptr);

    font->BuildLookups();
    const struct
    {
        // The missing characters are listed once per occurrence, so "aab" gives two. The text with
        // a space and a tab passes because the build made glyphs for both.
        std::u16string text;
        bool all;
        std::u16string missing;
    } cases[] = {
        {u"aab", false, u"aa"},
        {u"b b\t", true, u""},
        {u"", true, u""},
        {u"b\u00e9", false, u"\u00e9"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(font->HasCharacters(Utf16(c.text)), c.all);
        // The result matches HasCharacters: true when nothing is missing.
        EXPECT_EQ(font->FindMissingCharacters(Utf16(c.text), missing), c.all);
        // After a build the list is created even when it stays empty, unlike the null before the
        // build.
        ASSERT_NE(missing, nullptr);
        std::u16string found;
        for (int32_t i = 0; i < missing->get_Count(); ++i)
            found += missing->get_Item(i);
        EXPECT_EQ(found, c.missing);
    }
    EXPECT_TRUE(font->HasCharacter(u'b'));
    EXPECT_TRUE(font->HasCharacter(8288));
    // With the search switched off, the answer comes from the font's own table alone.
    EXPECT_FALSE(font->HasCharacter(u'a', false));
    TorvicArrayOf<int32_t>* codes = QLR_FontAsset::GetCharacterCodes(font);
    // One code, although the table holds more: the made-up glyphs are not part of the stored list.
    ASSERT_EQ(TorvicArrayLength(codes), 1);
    EXPECT_EQ(TorvicArrayAt(codes, 0), 98);
}

TEST_F(QLR_FontAssetTest, ANewAssetHasTheStyleConstantsAndAnEmptyWeightTable)
{
    QLR_FontAsset* font = NewAsset<QLR_FontAsset>("New");
    EXPECT_EQ(font->m_BoldWeight, 0.75f);
    EXPECT_EQ(font->m_BoldSpacing, 7.0f);
    EXPECT_EQ(font->m_ItalicSlant, 35);
    EXPECT_EQ(font->m_TabMultiple, 10);
    // Construct does not set this field, so the test relies on new objects starting zeroed.
    EXPECT_EQ(font->m_RegularWeight, 0.0f);
    ASSERT_NE(font->m_FontWeights, nullptr);
    EXPECT_EQ(TorvicArrayLength(font->m_FontWeights), 10);
    // One slot is read as a sample, to show that the entries exist and hold no typeface.
    EXPECT_EQ(TorvicArrayAt(font->m_FontWeights, 7).regularTypeface, nullptr);
}
} // namespace QLR_FontAssetTests
