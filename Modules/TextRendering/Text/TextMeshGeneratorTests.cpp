#include "Modules/TextRendering/Text/TextMeshGenerator.h"

#include "Modules/TextRendering/Text/TextTestFixture.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

using Managed::VorunEngine::UIVertex;
using TextRendering::CharacterInfo;
using TextRendering::Font;
using TextRendering::TextMeshGenerator;

namespace
{
// The letter font, but 'a' advances 7, a space 5, and '/' is slanted.
class TextMeshGeneratorTest : public TextTest
{
  protected:
    void SetUp() override
    {
        TextTest::SetUp();
        m_Font = &MakeLetterFont(false);
        TextRendering::FontCore& core = m_Font->GetCore();
        core.m_CharacterRects[0].advance = 7.0f;
        core.m_CharacterRects.push_back(LetterRecord(u' ', 5.0f, 0.0f));
        // A slanted glyph whose quad starts 2 to the right of the pen.
        core.m_CharacterRects.push_back(LetterRecord(u'/', 6.0f, 2.0f));
    }

    // Lays out the text; the output has room for all of it.
    TextMeshGenerator& Generate(const std::u16string& text, TextMeshGenerator::Settings settings = {},
                                bool* fits = nullptr, uint32_t* errors = nullptr)
    {
        m_Font->OnCreatedOrLoaded(0);
        m_Text = text;
        m_Output.resize_initialized(4 * text.size() + 4, UIVertex{});
        m_Generator = std::make_unique<TextMeshGenerator>(m_Text.data(), m_Text.size(), m_Font->GetCore(), settings,
                                                          m_Output, kMemFont);
        m_Generator->Prepare();
        const bool result = m_Generator->Layout(errors);
        if (fits != nullptr)
            *fits = result;
        return *m_Generator;
    }
    static TextMeshGenerator::Settings Limits(float width, float height)
    {
        TextMeshGenerator::Settings settings;
        settings.widthLimit = width;
        settings.heightLimit = height;
        return settings;
    }
    float VertexX(int32_t character, int32_t corner) const
    {
        return m_Output[static_cast<size_t>(4 * character + corner)].position.x;
    }
    float VertexY(int32_t character, int32_t corner) const
    {
        return m_Output[static_cast<size_t>(4 * character + corner)].position.y;
    }

    Font* m_Font = nullptr;
    std::u16string m_Text;
    dynamic_array<UIVertex> m_Output{kMemFont};
    std::unique_ptr<TextMeshGenerator> m_Generator;
};

TEST_F(TextMeshGeneratorTest, EmptyTextIsOneLineOfTheVirtualNewline)
{
    bool fits = false;
    TextMeshGenerator& generator = Generate(u"", Limits(0.0f, 100.0f), &fits);
    EXPECT_TRUE(fits);
    EXPECT_EQ(generator.GetVerticesWritten(), 4);
    ASSERT_EQ(generator.GetLines().size(), 1u);
    EXPECT_EQ(generator.GetLines()[0].firstCharacterIndex, 0);
    EXPECT_EQ(generator.GetLines()[0].height, 12);
    EXPECT_FLOAT_EQ(generator.GetLines()[0].topY, 0.0f);
    EXPECT_FLOAT_EQ(generator.GetLines()[0].leading, 2.0f);
    const Rectf rect = generator.ComputeTextRect();
    EXPECT_FLOAT_EQ(rect.y, 0.0f);
    EXPECT_FLOAT_EQ(rect.height, 10.0f);
}

TEST_F(TextMeshGeneratorTest, GlyphsSitOnTheBaselineAndLinesStack)
{
    TextMeshGenerator& generator = Generate(u"ab\ncd", Limits(0.0f, 100.0f));
    // The first baseline is at the ascent; quads run from 8 above to 2 below it.
    EXPECT_FLOAT_EQ(VertexY(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(VertexY(0, 3), 10.0f);
    EXPECT_FLOAT_EQ(VertexX(1, 0), 7.0f);
    EXPECT_FLOAT_EQ(VertexX(1, 1), 13.0f);
    // The next baseline is leading + ascent - previous descent further down.
    EXPECT_FLOAT_EQ(VertexY(3, 0), 12.0f);
    EXPECT_FLOAT_EQ(VertexX(3, 0), 0.0f);
    ASSERT_EQ(generator.GetLines().size(), 2u);
    EXPECT_EQ(generator.GetLines()[1].firstCharacterIndex, 3);
    EXPECT_FLOAT_EQ(generator.GetLines()[1].topY, 12.0f);
    EXPECT_EQ(generator.GetCaretPositions()[4].x, 6.0f);
    EXPECT_EQ(generator.GetVerticesWritten(), 24);
    const dynamic_array<uint16_t>& indices = generator.GetIndices(0);
    ASSERT_EQ(indices.size(), 24u);
    EXPECT_EQ(indices[6], 5);
    EXPECT_EQ(indices[8], 4);
}

TEST_F(TextMeshGeneratorTest, TabsStopAtMultiplesOfTheTabWidth)
{
    struct Case
    {
        int32_t tabSize;
        int32_t tabWidth;
        float stop;
    };
    // A tab size of 0 still stops a pixel on.
    for (const Case c : {Case{4, 20, 20.0f}, Case{1, 5, 10.0f}, Case{0, 1, 8.0f}})
    {
        TextMeshGenerator::Settings settings = Limits(0.0f, 100.0f);
        settings.tabSize = c.tabSize;
        TextMeshGenerator& generator = Generate(u"a\tb", settings);
        EXPECT_EQ(generator.GetTabWidth(), c.tabWidth);
        EXPECT_FLOAT_EQ(generator.GetCaretPositions()[2].x, c.stop) << c.tabSize;
        EXPECT_FLOAT_EQ(generator.GetAdvances()[1], c.stop - 7.0f);
    }
}

TEST_F(TextMeshGeneratorTest, WrappingBreaksAtSpacesAndInsideLongWords)
{
    bool fits = true;
    TextMeshGenerator& word = Generate(u"bcdefgh", Limits(20.0f, 100.0f), &fits);
    EXPECT_FALSE(fits);
    ASSERT_EQ(word.GetLines().size(), 3u);
    EXPECT_EQ(word.GetLines()[1].firstCharacterIndex, 3);
    EXPECT_EQ(word.GetLines()[2].firstCharacterIndex, 6);
    EXPECT_FLOAT_EQ(VertexX(3, 0), 0.0f);
    EXPECT_FLOAT_EQ(VertexY(3, 0), 12.0f);

    // Right alignment ends the wrapped line at its last letter, not its trailing space; the
    // rectangle's width still counts the space.
    TextMeshGenerator::Settings right = Limits(20.0f, 100.0f);
    right.alignment = 2;
    TextMeshGenerator& spaced = Generate(u"bc de", right, &fits);
    EXPECT_TRUE(fits);
    ASSERT_EQ(spaced.GetLines().size(), 2u);
    EXPECT_EQ(spaced.GetLines()[1].firstCharacterIndex, 3);
    EXPECT_FLOAT_EQ(VertexX(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(spaced.GetCaretPositions()[0].x, -12.0f);
    EXPECT_FLOAT_EQ(VertexX(4, 1), 0.0f);
    const Rectf rect = spaced.ComputeTextRect();
    EXPECT_FLOAT_EQ(rect.x, -17.0f);
    EXPECT_FLOAT_EQ(rect.width, 17.0f);
}

TEST_F(TextMeshGeneratorTest, AlignmentUsesAdvancesOrGlyphQuads)
{
    struct Case
    {
        int32_t alignment;
        bool geometry;
        float left;
    };
    // "//" advances 12 and its quads cover 2..14.
    const Case cases[] = {{0, false, 2.0f}, {0, true, 0.0f},    {1, false, -4.0f},
                          {1, true, -6.0f}, {2, false, -10.0f}, {2, true, -12.0f}};
    for (const Case& c : cases)
    {
        TextMeshGenerator::Settings settings = Limits(0.0f, 100.0f);
        settings.alignment = c.alignment;
        settings.alignToGeometry = c.geometry;
        Generate(u"//", settings);
        EXPECT_FLOAT_EQ(VertexX(0, 0), c.left) << c.alignment << " " << c.geometry;
    }
}

TEST_F(TextMeshGeneratorTest, LinesBelowTheHeightLimitAreDroppedUnlessKept)
{
    bool fits = true;
    TextMeshGenerator& dropped = Generate(u"ab", Limits(0.0f, 5.0f), &fits);
    EXPECT_FALSE(fits);
    EXPECT_TRUE(dropped.GetLines().empty());
    EXPECT_EQ(dropped.GetMinimumY(), FLT_MAX);
    EXPECT_EQ(dropped.GetVerticesWritten(), 4);

    TextMeshGenerator& second = Generate(u"ab\ncd\nef", Limits(0.0f, 15.0f), &fits);
    EXPECT_FALSE(fits);
    EXPECT_EQ(second.GetLines().size(), 1u);
    EXPECT_EQ(second.GetCaretPositions().size(), 3u);
    // No index points at a dropped quad.
    EXPECT_EQ(second.GetVerticesWritten(), 16);
    ASSERT_EQ(second.GetIndices(0).size(), 18u);
    for (const uint16_t index : second.GetIndices(0))
        EXPECT_LT(index, second.GetVerticesWritten());

    TextMeshGenerator::Settings keep = Limits(0.0f, 15.0f);
    keep.keepOverflowingLines = true;
    TextMeshGenerator& kept = Generate(u"ab\ncd\nef", keep, &fits);
    EXPECT_FALSE(fits);
    EXPECT_EQ(kept.GetLines().size(), 3u);
    EXPECT_EQ(kept.GetVerticesWritten(), 36);
}

TEST_F(TextMeshGeneratorTest, MarkupIsHiddenAndSizesTheLine)
{
    TextMeshGenerator::Settings settings = Limits(0.0f, 100.0f);
    settings.richText = true;
    uint32_t errors = 0;
    TextMeshGenerator& generator = Generate(u"b<size=20>c</size>", settings, nullptr, &errors);
    // A static font refuses the size: the character is missing and the error reported.
    EXPECT_EQ(errors, TextRendering::kFontSizeOverrideRefused);
    for (int32_t hidden = 1; hidden < 10; ++hidden)
    {
        EXPECT_EQ(VertexX(hidden, 0), VertexX(hidden, 1)) << hidden;
        EXPECT_FLOAT_EQ(generator.GetAdvances()[static_cast<size_t>(hidden)], 0.0f);
    }
    ASSERT_EQ(generator.GetLines().size(), 1u);
    EXPECT_EQ(generator.GetLines()[0].height, 24);
    EXPECT_EQ(generator.GetCaretPositions()[11].x, 6.0f);

    // An inline quad takes its own material list and advances by its aspect.
    TextMeshGenerator& quad = Generate(u"b<quad material=1 size=20 width=2 height=1>c", settings);
    EXPECT_EQ(quad.GetMaterialCount(), 2);
    ASSERT_EQ(quad.GetIndices(1).size(), 6u);
    EXPECT_EQ(quad.GetIndices(1)[2], 4);
    EXPECT_FLOAT_EQ(VertexX(1, 1) - VertexX(1, 0), 40.0f);
    EXPECT_FLOAT_EQ(quad.GetCaretPositions()[quad.GetMaximumCharacters() - 1].x, 46.0f);
}

TEST_F(TextMeshGeneratorTest, KerningMovesThePen)
{
    m_Font->GetCore().m_KerningValues.push_back({'b', 'c', -1.5f});
    TextMeshGenerator::Settings rounded = Limits(0.0f, 100.0f);
    rounded.pixelRounding = true;
    Generate(u"bcb", rounded);
    EXPECT_FLOAT_EQ(VertexX(1, 0), 5.0f);
    EXPECT_FLOAT_EQ(VertexX(2, 0), 11.0f);
}

TEST_F(TextMeshGeneratorTest, TooLongTextIsCut)
{
    LogCapture log;
    TextMeshGenerator& generator = Generate(std::u16string(16383, u'b'), Limits(0.0f, 1.0e9f));
    EXPECT_EQ(log.CountMessage("String too long for TextMeshGenerator. Cutting off characters."), 1u);
    EXPECT_EQ(generator.GetMaximumCharacters(), 16382);
    EXPECT_EQ(generator.GetVerticesWritten(), 4 * 16383);

    // An output too small for the text lays out what fits, without a message.
    log.Clear();
    m_Font->OnCreatedOrLoaded(0);
    const std::u16string text = u"bcd";
    dynamic_array<UIVertex> output(kMemFont);
    output.resize_initialized(9, UIVertex{});
    TextMeshGenerator small(text.data(), text.size(), m_Font->GetCore(), Limits(0.0f, 100.0f), output, kMemFont);
    small.Prepare();
    small.Layout();
    EXPECT_EQ(small.GetMaximumCharacters(), 1);
    EXPECT_EQ(small.GetVerticesWritten(), 8);
    EXPECT_EQ(log.GetCount(), 0u);
}
} // namespace
