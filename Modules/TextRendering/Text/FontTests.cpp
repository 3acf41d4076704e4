/*
 * Checks the font asset apart from glyph drawing: character conversion and lookup, kerning,
 * advance search, load-time fixes and the stored layouts of several versions. Most tests fill a
 * FontCore by hand, call OnCreatedOrLoaded to build the lookup and then query it, so records added
 * after that call would not be covered. The serialization tests instead write a layout with only
 * the fields they care about, read it into a new font and compare the result. Frame count and log
 * messages are observed through the fixture and LogCapture.
 */
#include "Modules/TextRendering/Text/Font.h"

#include "Modules/TextRendering/Text/StoredPair.h"
#include "Modules/TextRendering/Text/TextTestFixture.h"
#include "Runtime/BaseClasses/TimeSource.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TextRendering::CharacterInfo;
using TextRendering::Font;
using TextRendering::FontCore;

namespace
{
// A character record of an older layout: "width" in place of "advance".
struct Version1Character
{
    uint32_t index = 0;
    Rectf uv = Rectf(0, 0, 0, 0);
    Rectf vert = Rectf(0, 0, 0, 0);
    float width = 0;
    // Carries the type name of the current record, so that the stored data differs from today's
    // only in its fields.
    static const char* GetTypeString() { return "CharacterInfo"; }
    template <typename T> void Transfer(T& transfer)
    {
        // The order of these calls is the order of the fields in the stored layout.
        transfer.Transfer("index", index);
        transfer.Transfer("uv", uv);
        transfer.Transfer("vert", vert);
        transfer.Transfer("width", width);
    }
};

using CodeAdvance = TextRendering::StoredPair<int32_t, float>;

class FontAssetTest : public TextTest
{
  protected:
    // A size of 0 stands for the font's own size, which loading fills in. The quad has four
    // different values, so that a mixed-up member shows.
    static CharacterInfo Record(uint32_t index, float advance, int32_t size = 0)
    {
        CharacterInfo record;
        record.index = index;
        record.advance = advance;
        record.size = size;
        record.vert = Rectf(1, 2, 3, 4);
        return record;
    }
    Font& ReadLayout(const StoredLayout& stored)
    {
        Font& font = MakeFont();
        ReadStoredLayout(stored, font);
        return font;
    }
};

TEST_F(FontAssetTest, ConversionFindsTheOtherCaseAndWrapsThroughTheSignedLowByte)
{
    struct Case
    {
        int32_t convertCase;
        int32_t offset;
        int32_t code;
        int32_t converted;
    };
    // Case conversion works on the low byte read as signed, so 0xE9 becomes 0xE9 - 256 = -23,
    // while case 0 leaves it whole. The offset is subtracted last: 0x161 has the low byte 0x61
    // ('a'), which becomes 'A' (65) and then 65 - 32 = 33. Case -2 changes no letter, so 0x41 just
    // loses 32 and gives 0x21.
    const Case cases[] = {
        {1, 0, 'a', 'A'},  {1, 0, 'A', 'A'},   {2, 0, 'Q', 'q'},     {2, 0, 'q', 'q'},         {1, 0, 0xE9, -23},
        {2, 0, 0xE9, -23}, {0, 0, 0xE9, 0xE9}, {-2, 32, 0x41, 0x21}, {1, 32, 0x161, 'A' - 32},
    };
    Font& font = MakeFont();
    for (const Case& c : cases)
    {
        font.GetCore().m_ConvertCase = c.convertCase;
        font.GetCore().m_AsciiStartOffset = c.offset;
        EXPECT_EQ(font.GetCore().ConvertCharacter(c.code), c.converted) << c.convertCase << " " << c.code;
    }

    // A static upper-case font answers for lower-case letters.
    font.GetCore().m_ConvertCase = 1;
    font.GetCore().m_AsciiStartOffset = 0;
    font.SetFontSize(16);
    font.GetCore().m_CharacterRects.push_back(Record('A', 7.0f));
    font.OnCreatedOrLoaded(0);
    // The 'a' is converted to 'A' before the lookup, and the size of 0 is taken as the font's 16,
    // the size that loading gave the record.
    EXPECT_FLOAT_EQ(font.GetCore().GetCharacterAdvance('a', 0, 0, 1.0f), 7.0f);
    EXPECT_TRUE(font.GetCore().HasCharacter('a', 16, 0));
}

TEST_F(FontAssetTest, LookupKeepsTheFirstRecordOfAKeyAndFillsFreshIndicesAndSizes)
{
    Font& font = MakeFont();
    font.SetFontSize(12);
    FontCore& core = font.GetCore();
    // Advances are multiplied by the tracking, so the stored 3 and 5 are expected below as 6 and
    // 10.
    core.m_Tracking = 2.0f;
    core.m_CharacterRects.push_back(Record('x', 3.0f));
    core.m_CharacterRects.push_back(Record('x', 9.0f));
    // An index with all bits set counts as unset and is replaced by the record's position in the
    // array, here 2.
    core.m_CharacterRects.push_back(Record(0xFFFFFFFFu, 5.0f));
    // This is the only record for 'y' and it has a size other than the font's 12, so a request
    // that falls back to 12 cannot find it.
    core.m_CharacterRects.push_back(Record('y', 4.0f, 20));
    font.OnCreatedOrLoaded(0);

    // The duplicate stays in the array; it is only the lookup that ignores it.
    ASSERT_EQ(core.m_CharacterRects.size(), 4u);
    EXPECT_EQ(core.m_CharacterRects[1].size, 12);
    EXPECT_EQ(core.m_CharacterRects[2].index, 2u);
    // The first record gives 3 * 2 = 6. The second one would have given 18.
    EXPECT_FLOAT_EQ(core.GetCharacterAdvance('x', 0, 0, 1.0f), 6.0f);
    EXPECT_FLOAT_EQ(core.GetCharacterAdvance(2, 12, 0, 1.0f), 10.0f);

    // A static font refuses size and style overrides and reports them.
    Rectf uv, vert;
    // The outputs start with values the call must overwrite, so the checks below show that a
    // failed query resets them as well.
    bool flipped = true;
    uint32_t errors = 0;
    // The size of 20 is refused and replaced by 12, where 'y' has no record, so the query fails
    // even though a record of size 20 exists.
    EXPECT_FALSE(core.GetCharacterInfo('y', 20, 0, 1.0f, uv, vert, flipped, &errors));
    EXPECT_EQ(errors, TextRendering::kFontSizeOverrideRefused);
    EXPECT_EQ(vert.width, 0.0f);
    EXPECT_FALSE(flipped);
    errors = 0;
    // Asking for the font's own size by number is no override and raises no error bit.
    EXPECT_TRUE(core.GetCharacterInfo('x', 12, 0, 1.0f, uv, vert, flipped, &errors));
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(vert, Rectf(1, 2, 3, 4));
    // The style falls back to 0, so the plain record answers.
    EXPECT_TRUE(core.GetCharacterInfo('x', 0, 2, 1.0f, uv, vert, flipped, &errors));
    EXPECT_EQ(errors, TextRendering::kFontStyleOverrideRefused);

    m_Time.frameCount = 41;
    EXPECT_TRUE(core.MarkCharacterUsed('x', 0, 0, 1.0f));
    // The result tells whether a record exists. The texture code relies on this false to know that
    // a glyph still has to be drawn.
    EXPECT_FALSE(core.MarkCharacterUsed('z', 0, 0, 1.0f));
}

TEST_F(FontAssetTest, DynamicFontsHaveEveryPrintableCodeAndNeedNames)
{
    Font& font = MakeFont();
    font.GetCore().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    LogCapture log;
    font.OnCreatedOrLoaded(1);
    EXPECT_EQ(log.CountMessage("Font does not contain font names!"), 1u);
    ASSERT_EQ(font.GetCore().m_FontNames.size(), 1u);
    EXPECT_STREQ(font.GetCore().m_FontNames[0].c_str(), "Arial");
    // Codes compare unsigned: negative ones count as large.
    for (int32_t code : {32, 0x10FFFF, 0x7FFFFFFF, -1})
        EXPECT_TRUE(font.GetCore().HasCharacter(code, 0, 0)) << code;
    // Code 31 lies just below the first printable code, 32, which marks the lower bound.
    EXPECT_FALSE(font.GetCore().HasCharacter(31, 0, 0));
}

TEST_F(FontAssetTest, KerningAndAdvanceSearch)
{
    Font& font = MakeFont();
    font.SetFontSize(10);
    FontCore& core = font.GetCore();
    core.m_KerningValues.push_back({'A', 'V', -2.0f});
    core.m_KerningValues.push_back({'V', 'A', -1.5f});
    for (char16_t c : {u'a', u'b', u'c'})
        core.m_CharacterRects.push_back(Record(c, 10.0f));
    font.OnCreatedOrLoaded(0);
    float value = 0.0f;
    // Pairs are ordered: V before A has its own value, separate from A before V.
    EXPECT_TRUE(core.GetKerning('V', 'A', value));
    EXPECT_FLOAT_EQ(value, -1.5f);
    EXPECT_FALSE(core.GetKerning('A', 'A', value));

    const std::u16string text = u"abc";
    // Each character is 10 wide, so 15 falls within the second one, which covers 10 to 20. An
    // advance of 30 is the whole width and gives the text length, 3, as the index.
    EXPECT_EQ(core.CharacterIndexAtAdvance(text.data(), 3, 0, 0, 15.0f), 1);
    EXPECT_EQ(core.CharacterIndexAtAdvance(text.data(), 3, 0, 0, 0.0f), 0);
    EXPECT_EQ(core.CharacterIndexAtAdvance(text.data(), 3, 0, 0, 30.0f), 3);
    const std::u16string missing = u"aqc";
    // Without a record for 'q' only two widths of 10 are known, and the search for 25 ends with -1
    // instead of an index.
    EXPECT_EQ(core.CharacterIndexAtAdvance(missing.data(), 3, 0, 0, 25.0f), -1);
}

TEST_F(FontAssetTest, LegacyPixelScaleIsMeasuredAgainstTheTexture)
{
    Texture2D& texture = Produce<Texture2D>();
    texture.Reset();
    texture.InitTexture(256, 64, kTexFormatAlpha8, 0);
    struct Case
    {
        bool withTexture;
        float pixelScale;
        float quad;
    };
    // With a texture 256 wide and a scale of -16, a quad becomes 256 / 16 = 16 pixels and the
    // scale 0.0625. The advance of 0.5 then turns into 8 and the line spacing of 2 into 32.
    // Without a texture the factor is 1.
    for (const Case c : {Case{true, 0.0625f, 16.0f}, Case{false, 1.0f, 1.0f}})
    {
        Font& font = MakeFont();
        if (c.withTexture)
            font.SetTexture(texture.GetInstanceID());
        font.SetLineSpacing(2.0f);
        FontCore& core = font.GetCore();
        // The negative sign marks the legacy form. Loading replaces it with a positive scale.
        core.m_PixelScale = -16.0f;
        core.m_CharacterRects.push_back(Record('a', 0.5f));
        font.OnCreatedOrLoaded(0);
        EXPECT_FLOAT_EQ(core.m_PixelScale, c.pixelScale);
        // The record's own quad of (1, 2, 3, 4) is replaced, not multiplied.
        EXPECT_EQ(core.m_CharacterRects[0].vert, Rectf(0, 0, c.quad, -c.quad));
        EXPECT_FLOAT_EQ(core.m_CharacterRects[0].advance, 0.5f * c.quad);
        EXPECT_FLOAT_EQ(font.GetLineSpacing(), 2.0f * c.quad);
    }
}

TEST_F(FontAssetTest, StreamCopyKeepsTheTableOfStaticFontsAndDropsThatOfDynamicOnes)
{
    for (const bool dynamic : {false, true})
    {
        Font& source = MakeFont();
        source.SetFontSize(14);
        source.SetLineSpacing(17.0f);
        FontCore& core = source.GetCore();
        // This value is the only difference between the two rounds, so whatever differs in the
        // copy follows from the font being dynamic.
        core.m_ConvertCase = dynamic ? TextRendering::kDynamicFontConvertCase : 0;
        CharacterInfo record = Record('k', 6.0f);
        record.uv = Rectf(0.25f, 0.5f, 0.125f, -0.25f);
        record.flipped = true;
        record.size = 14;
        record.style = 3;
        core.m_CharacterRects.push_back(record);
        core.m_KerningValues.push_back({'k', 'k', 0.5f});
        core.m_FontData.push_back('\x7f');
        core.m_FontNames.push_back(EngineString("DejaVu Sans"));
        core.m_Ascent = 11.0f;
        core.m_Descent = -3.0f;
        core.m_ShouldRoundAdvanceValue = false;

        Font& copy = MakeFont();
        const StreamCopyResult result = CopyObjectThroughStream(source, copy);
        // Reading must use up exactly the bytes written, also when the character table is dropped.
        // Otherwise the fields after it would be read from the wrong place.
        EXPECT_EQ(result.consumed, result.written);
        const FontCore& read = copy.GetCore();
        EXPECT_EQ(copy.GetFontSize(), 14);
        EXPECT_FLOAT_EQ(copy.GetLineSpacing(), 17.0f);
        // The glyph records of a dynamic font describe a texture that can be rebuilt on request,
        // so they are not carried along.
        ASSERT_EQ(read.m_CharacterRects.size(), dynamic ? 0u : 1u);
        if (!dynamic)
        {
            const CharacterInfo& r = read.m_CharacterRects[0];
            EXPECT_EQ(r.index, static_cast<uint32_t>('k'));
            EXPECT_EQ(r.uv, record.uv);
            EXPECT_FLOAT_EQ(r.advance, 6.0f);
            EXPECT_TRUE(r.flipped);
            // Not stored: fresh values.
            EXPECT_EQ(r.size, 0);
            EXPECT_EQ(r.style, 0);
        }
        // The kerning, the font bytes, the names and the metrics must survive for both kinds of
        // font.
        ASSERT_EQ(read.m_KerningValues.size(), 1u);
        EXPECT_FLOAT_EQ(read.m_KerningValues[0].value, 0.5f);
        ASSERT_EQ(read.m_FontData.size(), 1u);
        ASSERT_EQ(read.m_FontNames.size(), 1u);
        EXPECT_STREQ(read.m_FontNames[0].c_str(), "DejaVu Sans");
        EXPECT_FLOAT_EQ(read.m_Descent, -3.0f);
        EXPECT_FALSE(read.m_ShouldRoundAdvanceValue);
    }
}

TEST_F(FontAssetTest, TypeTreeNamesTheStoredFields)
{
    Font& font = MakeFont();
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    TransferObjectRoot(font, builder);
    const std::string description = InMemoryTransfer::DescribeTypeTree(TypeTreeIterator(&tree, 0));
    // The fragments are searched for one by one, so fields may be added between them without
    // breaking the test. The leading spaces pin the nesting depth. The font size is stored as a
    // float although the font keeps a whole number.
    for (const char* line : {"Base:Font:", ":v5", " m_FontSize:float:4:1\n",
                             " m_CharacterRects:vector:", "  data:CharacterInfo:", "m_KerningValues:map:",
                             "m_FallbackFonts:vector:", "data:PPtr<Font>:12", "m_ShouldRoundAdvanceValue:bool:1:1\n"})
        EXPECT_NE(description.find(line), std::string::npos) << line << "\n" << description;
}

TEST_F(FontAssetTest, OlderVersionsReadTheirLayouts)
{
    // A stored size of 12.7 is 12; version 1 adds a pixel of line spacing and, like every version
    // before 5, derives the descent; old records take their advance from the former "width" and,
    // stored with another record version, from the quad width.
    const StoredLayout version1 = MakeStoredLayout("Font", 1,
                                                   [](auto& transfer)
                                                   {
                                                       float lineSpacing = 3.0f;
                                                       float size = 12.7f;
                                                       float ascent = 10.0f;
                                                       std::vector<Version1Character> records(1);
                                                       records[0].index = 'a';
                                                       // The quad width of 5 differs from the stored width
                                                       // of 4, so the advance expected below shows which of
                                                       // the two was used last.
                                                       records[0].vert = Rectf(0, 0, 5, -5);
                                                       records[0].width = 4.0f;
                                                       transfer.Transfer("m_LineSpacing", lineSpacing);
                                                       transfer.Transfer("m_FontSize", size);
                                                       transfer.Transfer("m_Ascent", ascent);
                                                       transfer.Transfer("m_CharacterRects", records);
                                                   });
    Font& font = ReadLayout(version1);
    EXPECT_EQ(font.GetFontSize(), 12);
    // The stored 3 gets the extra pixel of version 1 and becomes 4.
    EXPECT_FLOAT_EQ(font.GetLineSpacing(), 4.0f);
    EXPECT_FLOAT_EQ(font.GetCore().m_Ascent, 10.0f);
    // The descent is the ascent less the corrected line spacing, 10 - 4 = 6. Taking the stored 3
    // would give 7, so the order of the two fixes matters.
    EXPECT_FLOAT_EQ(font.GetCore().m_Descent, 6.0f);
    ASSERT_EQ(font.GetCore().m_CharacterRects.size(), 1u);
    EXPECT_FLOAT_EQ(font.GetCore().m_CharacterRects[0].advance, 5.0f);

    const StoredLayout version5 = MakeStoredLayout("Font", 5,
                                                   [](auto& transfer)
                                                   {
                                                       float lineSpacing = 3.0f;
                                                       float descent = -2.0f;
                                                       transfer.Transfer("m_LineSpacing", lineSpacing);
                                                       transfer.Transfer("m_Descent", descent);
                                                   });
    Font& current = ReadLayout(version5);
    // Version 5 gets neither fix: the spacing stays 3 and the stored descent is kept.
    EXPECT_FLOAT_EQ(current.GetLineSpacing(), 3.0f);
    EXPECT_FLOAT_EQ(current.GetCore().m_Descent, -2.0f);
}

TEST_F(FontAssetTest, GridFontsMakeOneRecordPerCell)
{
    const StoredLayout grid =
        MakeStoredLayout("Font", 3,
                         [](auto& transfer)
                         {
                             int32_t offset = 32;
                             bool gridFont = true;
                             int32_t countX = 4;
                             int32_t countY = 2;
                             // Codes count from the offset of 32, so 33 is cell 1 and the later of
                             // its two entries wins. Code 99 would be cell 67, beyond the eight
                             // cells, and adds no record.
                             std::vector<CodeAdvance> advances = {{33, 0.5f}, {33, 0.75f}, {99, 3.0f}};
                             transfer.Transfer("m_AsciiStartOffset", offset);
                             transfer.Transfer("m_GridFont", gridFont);
                             transfer.Transfer("m_FontCountX", countX);
                             transfer.Transfer("m_FontCountY", countY);
                             transfer.Transfer("m_PerCharacterKerning", advances);
                         });
    Font& font = ReadLayout(grid);
    const FontCore& core = font.GetCore();
    // A grid font leaves its column count, negated, as the legacy scale, to be resolved against
    // the texture when the font is loaded.
    EXPECT_FLOAT_EQ(core.m_PixelScale, -4.0f);
    ASSERT_EQ(core.m_CharacterRects.size(), 8u);
    // Cell 5 of a grid with 4 columns is column 1 of row 1. Rows count from the top while v counts
    // from the bottom, so its uv starts at 1/4 across and at 1 - 2/2 = 0 up, and cell 0 starts at
    // v = 0.5.
    const CharacterInfo& sixth = core.m_CharacterRects[5];
    EXPECT_EQ(sixth.index, 5u);
    EXPECT_EQ(sixth.uv, Rectf(0.25f, 0.0f, 0.25f, 0.5f));
    EXPECT_EQ(sixth.vert, Rectf(0, 0, 1, -1));
    // A cell without an entry of its own is one full cell wide.
    EXPECT_FLOAT_EQ(sixth.advance, 1.0f);
    EXPECT_EQ(core.m_CharacterRects[0].uv, Rectf(0.0f, 0.5f, 0.25f, 0.5f));
    EXPECT_FLOAT_EQ(core.m_CharacterRects[1].advance, 0.75f);

    // Grids without cells or with more than one per 16-bit code are refused by name.
    struct Case
    {
        int32_t countX;
        int32_t countY;
    };
    // 257 * 256 is 65792, just over the 65536 codes that 16 bits can hold. 65536 * 65536 wraps to
    // 0 in 32 bits, so the product has to be checked in a wider type or by division.
    for (const Case c : {Case{0, 8}, Case{8, -1}, Case{257, 256}, Case{65536, 65536}})
    {
        const StoredLayout bad = MakeStoredLayout("Font", 2,
                                                  [&](auto& transfer)
                                                  {
                                                      bool gridFont = true;
                                                      int32_t countX = c.countX;
                                                      int32_t countY = c.countY;
                                                      transfer.Transfer("m_GridFont", gridFont);
                                                      transfer.Transfer("m_FontCountX", countX);
                                                      transfer.Transfer("m_FontCountY", countY);
                                                  });
        LogCapture log;
        Font& refused = MakeFont();
        refused.SetName("Pixels");
        ReadStoredLayout(bad, refused);
        EXPECT_TRUE(refused.GetCore().m_CharacterRects.empty());
        // One message for each refused grid, with nothing logged by the rest of the read.
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_NE(log.GetEntries()[0].message.find("Font 'Pixels'"), std::string::npos) << log.GetEntries()[0].message;
        // A refused font has to get through loading with an empty character table.
        refused.OnCreatedOrLoaded(0);
    }
}
} // namespace
