// The style, colour, letter-case and marker tags over a component ready for layout: counted styles
// against the component's own style, decoration colours under the text's alpha, named and
// hexadecimal colours, weights, super- and subscript, page breaks and link records.
#include "Managed/Quillo/QLR_StyleFlags.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"
#include "Managed/Quillo/QLR_TextTagTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QLR_TextStyleTagsTests
{
using namespace Managed::Quillo;
using Bytes = std::vector<int>;

constexpr int32_t kBold = static_cast<int32_t>(QLR_StyleFlags::Bold);
constexpr int32_t kItalic = static_cast<int32_t>(QLR_StyleFlags::Italic);
constexpr int32_t kUpperCase = static_cast<int32_t>(QLR_StyleFlags::UpperCase);
constexpr int32_t kSmallCaps = static_cast<int32_t>(QLR_StyleFlags::SmallCaps);
constexpr int32_t kStrikethrough = static_cast<int32_t>(QLR_StyleFlags::Strikethrough);
constexpr int32_t kSuperscript = static_cast<int32_t>(QLR_StyleFlags::Superscript);

Bytes BytesOf(Managed::VorunEngine::Color32 c) { return {c.r, c.g, c.b, c.a}; }

class QLR_TextStyleTagsTest : public QuilloTagTest
{
  protected:
    // Parses each tag in turn; all must be accepted.
    void Run(std::initializer_list<std::u16string> tags)
    {
        for (const auto& tag : tags)
            ASSERT_TRUE(Parse(tag).accepted) << std::string(tag.begin(), tag.end());
    }
};

TEST_F(QLR_TextStyleTagsTest, CountedStylesCloseAtTheirLastTagUnlessTheComponentSetsThem)
{
    const struct
    {
        const char* label;
        int32_t fontStyle;
        std::vector<std::u16string> tags;
        int32_t style;
        int32_t weight;
    } cases[] = {
        {"bold by the component stays", kBold, {u"<b>", u"</b>"}, kBold, 700},
        {"italic by the component is closed", kItalic, {u"<i>", u"</i>"}, 0, 400},
        {"two bold, one closed", 0, {u"<b>", u"<b>", u"</b>"}, kBold, 700},
        {"two bold, both closed", 0, {u"<b>", u"<b>", u"</b>", u"</b>"}, 0, 400},
        {"closing without opening", 0, {u"</b>", u"</i>", u"</s>"}, 0, 400},
        {"weight 700 is bold", 0, {u"<font-weight=700>"}, kBold, 700},
        {"an unknown weight is kept but stored", 0, {u"<font-weight=650>", u"</font-weight>"}, 0, 400},
        {"a weight clears bold, its closing restores 700 only",
         0,
         {u"<b>", u"<font-weight=400>", u"</font-weight>"},
         0,
         700},
        {"weight under a bold component", kBold, {u"<font-weight=300>"}, kBold, 400},
        {"cases", 0, {u"<allcaps>", u"<smallcaps>", u"<lowercase>", u"</lowercase>"}, kUpperCase | kSmallCaps, 400},
        {"upper case closed by allcaps", 0, {u"<uppercase>", u"</ALLCAPS>"}, 0, 400},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        m_Text = NewText();
        m_Text->fontStyle = c.fontStyle;
        m_Text->currentFontStyle = c.fontStyle;
        for (const auto& tag : c.tags)
            EXPECT_TRUE(Parse(tag).accepted) << std::string(tag.begin(), tag.end());
        EXPECT_EQ(m_Text->currentFontStyle, c.style);
        EXPECT_EQ(m_Text->currentFontWeight, c.weight);
    }
    m_Text = NewText();
    Run({u"<font-weight=650>"});
    EXPECT_EQ(m_Text->fontWeightStack.index, 2) << "stored although unchanged";
    EXPECT_FALSE(Parse(u"<font-weight>").accepted);
    EXPECT_TRUE(Parse(u"<font-weight=heavy>").accepted) << "letters are skipped: weight 0";
}

TEST_F(QLR_TextStyleTagsTest, DecorationColoursComeFromTheTagUnderTheTextsAlpha)
{
    const struct
    {
        const char* label;
        uint8_t textAlpha;
        std::u16string tag;
        Bytes underline;
    } cases[] = {
        {"colour with alpha", 255, u"<u color=#FF000080>", {255, 0, 0, 128}},
        {"limited by the text", 64, u"<u color=#FF000080>", {255, 0, 0, 64}},
        {"upper-case attribute", 255, u"<U COLOR=#00FF00>", {0, 255, 0, 255}},
        {"short form is white", 255, u"<u color=#F00>", {255, 255, 255, 255}},
        {"no colour takes the text's", 200, u"<u>", {255, 255, 255, 200}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        m_Text = NewText();
        m_Text->htmlColor.a = c.textAlpha;
        ASSERT_TRUE(Parse(c.tag).accepted);
        EXPECT_EQ(BytesOf(m_Text->underlineColor), c.underline);
    }

    m_Text = NewText();
    Run({u"<s color=#00FF00>", u"<s color=#0000FF>", u"</s>"});
    EXPECT_EQ(BytesOf(m_Text->strikethroughColor), (Bytes{0, 255, 0, 255})) << "z is struck through in green";
    EXPECT_EQ(m_Text->currentFontStyle, kStrikethrough);
    Run({u"</s>"});
    EXPECT_EQ(m_Text->currentFontStyle, 0);

    m_Text = NewText();
    m_Text->htmlColor.a = 100;
    Run({u"<mark>"});
    EXPECT_EQ(BytesOf(m_Text->highlightColor), (Bytes{255, 255, 255, 100}));
    Run({u"<mark=#FFFF0080>"});
    EXPECT_EQ(BytesOf(m_Text->highlightColor), (Bytes{255, 255, 0, 100}));
    Run({u"</mark>"});
    EXPECT_EQ(BytesOf(m_Text->highlightColor), (Bytes{255, 255, 255, 100}));
}

TEST_F(QLR_TextStyleTagsTest, TextColoursByFormOrNameAndTheAlphaTag)
{
    const struct
    {
        std::u16string tag;
        bool accepted;
        Bytes colour;
    } cases[] = {
        {u"<color=#F00>", true, {255, 0, 0, 255}},      {u"<color=red>", true, {255, 0, 0, 255}},
        {u"<color=\"red\">", true, {255, 0, 0, 255}},   {u"<#F00>", true, {255, 0, 0, 255}},
        {u"<COLOR=#00FF0080>", true, {0, 255, 0, 128}}, {u"<color=#0000FF>", true, {0, 0, 255, 255}},
        {u"<color=yellow>", true, {255, 235, 4, 255}},  {u"<color=orange>", true, {255, 128, 0, 255}},
        {u"<color=purple>", true, {160, 32, 240, 255}}, {u"<color=black>", true, {0, 0, 0, 255}},
        {u"<color=Red>", false, {255, 255, 255, 255}},  {u"<color=#F0>", false, {255, 255, 255, 255}},
        {u"<alpha=#80>", true, {255, 255, 255, 128}},   {u"<alpha=#8>", false, {255, 255, 255, 255}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.tag.begin(), c.tag.end()));
        m_Text = NewText();
        EXPECT_EQ(Parse(c.tag).accepted, c.accepted);
        EXPECT_EQ(BytesOf(m_Text->htmlColor), c.colour);
    }

    m_Text = NewText();
    Run({u"<color=red>", u"<alpha=#40>", u"<color=blue>", u"</color>"});
    EXPECT_EQ(BytesOf(m_Text->htmlColor), (Bytes{255, 0, 0, 255})) << "the stack keeps the alpha it had";
}

TEST_F(QLR_TextStyleTagsTest, ScriptsScaleAndRaiseUntilClosed)
{
    Run({u"<sup>"});
    EXPECT_FLOAT_EQ(m_Text->fontScaleMultiplier, 0.5f);
    EXPECT_FLOAT_EQ(m_Text->baselineOffset, 30.0f * m_Text->fontScale * 0.5f);
    EXPECT_EQ(m_Text->currentFontStyle, kSuperscript);
    Run({u"</sup>"});
    EXPECT_FLOAT_EQ(m_Text->fontScaleMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(m_Text->baselineOffset, 0.0f);
    EXPECT_EQ(m_Text->currentFontStyle, 0);

    Run({u"<sub>", u"<sub>", u"</sub>"});
    EXPECT_FLOAT_EQ(m_Text->fontScaleMultiplier, 0.5f);
    EXPECT_FLOAT_EQ(m_Text->baselineOffset, -10.0f * m_Text->fontScale * 0.5f);
    Run({u"</sup>"});
    EXPECT_FLOAT_EQ(m_Text->fontScaleMultiplier, 0.5f) << "no superscript was open";

    // A font whose script scale is not below 1 keeps the raised baseline after the closing tag.
    m_Text = NewText();
    m_Font->get_faceInfo()->scriptScale = 0.0f;
    Run({u"<sup>", u"</sup>"});
    EXPECT_FLOAT_EQ(m_Text->fontScaleMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(m_Text->baselineOffset, 30.0f * m_Text->fontScale);
}

TEST_F(QLR_TextStyleTagsTest, MarkersAndPageBreaks)
{
    Run({u"<nobr>"});
    EXPECT_TRUE(m_Text->noBreakTag);
    Run({u"</NOBR>"});
    EXPECT_FALSE(m_Text->noBreakTag);

    m_Text->xAdvance = 40.0f;
    Run({u"<page>"});
    EXPECT_EQ(m_Text->pageNumber, 0) << "outside page mode nothing changes";
    EXPECT_FLOAT_EQ(m_Text->xAdvance, 40.0f);

    m_Text->overflowMode = 5;
    m_Text->lineIndentTag = 3.0f;
    m_Text->indentTag = 4.0f;
    m_Text->lineOffset = 12.0f;
    Run({u"<page>"});
    EXPECT_EQ(m_Text->pageNumber, 1);
    EXPECT_TRUE(m_Text->isNewPage);
    EXPECT_FLOAT_EQ(m_Text->xAdvance, 7.0f);
    EXPECT_FLOAT_EQ(m_Text->lineOffset, 0.0f);
}

TEST_F(QLR_TextStyleTagsTest, LinksAreRecordedOnlyWhileParsingTextAndNotWhileMeasuring)
{
    const auto layOut = [&](bool parsing, bool measuring)
    {
        m_Text = NewText();
        m_Text->isParsingText = parsing;
        m_Text->isComputingPreferredSize = measuring;
        m_Text->characterCount = 2;
        Run({u"<link=\"id1\">"});
        m_Text->characterCount = 7;
        Run({u"</link>"});
        return m_Text->textInfo;
    };
    QLR_TextInfo* info = layOut(true, false);
    ASSERT_EQ(info->linkCount, 1);
    const QLR_LinkInfo& link = TorvicArrayAt(info->linkInfo, 0);
    EXPECT_EQ(link.textComponent, m_Text);
    EXPECT_EQ(link.hashCode, TagValueHash("id1"));
    EXPECT_EQ(link.linkTextFirstCharacterIndex, 2);
    EXPECT_EQ(link.linkTextLength, 5);
    EXPECT_EQ(link.linkIdFirstCharacterIndex, 1 + 6) << "the id's place in the character buffer";
    EXPECT_EQ(link.linkIdLength, 3);

    EXPECT_EQ(layOut(true, true)->linkCount, 0) << "measuring";
    EXPECT_EQ(layOut(false, false)->linkCount, 0) << "sizing the arrays";

    // A closing link without an opening one completes whichever entry there is.
    m_Text = NewText();
    m_Text->isParsingText = true;
    Run({u"</link>"});
    EXPECT_EQ(m_Text->textInfo->linkCount, 0) << "no entry to complete";
}
} // namespace QLR_TextStyleTagsTests
