// The size, alignment, width, margin, indent, line-height, spacing, position and transform tags
// over a component ready for layout (font size 36, line width 500), each read back from the field
// it sets; rejected forms change nothing.
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextTagTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace QLR_TextSizeTagsTests
{
using namespace Managed::Quillo;

class QLR_TextSizeTagsTest : public QuilloTagTest
{
  protected:
    QLR_Text* Ready()
    {
        m_Text = NewText();
        m_Text->marginWidth = 500.0f;
        return m_Text;
    }
};

TEST_F(QLR_TextSizeTagsTest, EachTagSetsItsFieldInTheUnitsItTakes)
{
    // Tab width 20 over tab size 4 in font scale 36 / 90 * 0.1: one em of spacing is 0.2.
    const float em = 36.0f / 90.0f * 0.1f * 20.0f / 4.0f;
    using Field = std::function<float(QLR_Text*)>;
    const Field size = [](QLR_Text* t) { return t->currentFontSize; };
    const Field width = [](QLR_Text* t) { return t->widthTag; };
    const Field left = [](QLR_Text* t) { return t->marginLeftTag; };
    const Field right = [](QLR_Text* t) { return t->marginRightTag; };
    const Field indent = [](QLR_Text* t) { return t->indentTag; };
    const Field pen = [](QLR_Text* t) { return t->xAdvance; };
    const Field lineHeight = [](QLR_Text* t) { return t->lineHeightTag; };
    const Field cspace = [](QLR_Text* t) { return t->characterSpacingTag; };
    const Field mspace = [](QLR_Text* t) { return t->monoSpacingTag; };
    const Field baseline = [](QLR_Text* t) { return t->baselineOffset; };
    const Field alignment = [](QLR_Text* t) { return static_cast<float>(t->currentAlignment); };
    const struct
    {
        std::vector<std::u16string> before;
        std::u16string tag;
        bool accepted;
        const Field& field;
        float value;
    } cases[] = {
        {{}, u"<size=50%>", true, size, 18.0f},
        {{}, u"<size=2em>", true, size, 72.0f},
        {{}, u"<size=+4>", true, size, 40.0f},
        {{}, u"<size=-4>", true, size, 32.0f},
        {{}, u"<size=24>", true, size, 24.0f},
        {{u"<size=24>", u"<size=12>"}, u"</size>", true, size, 24.0f},
        {{}, u"<size=>", false, size, 36.0f},
        {{}, u"<align=center>", true, alignment, 514.0f},
        {{}, u"<align=flush>", true, alignment, 528.0f},
        {{}, u"<align=Center>", false, alignment, 0.0f},
        {{u"<align=left>", u"<align=right>"}, u"</align>", true, alignment, 513.0f},
        {{}, u"<width=300>", true, width, 300.0f},
        {{}, u"<width=10%>", true, width, 50.0f},
        {{}, u"<width=2em>", false, width, -1.0f},
        {{u"<width=300>"}, u"</width>", true, width, -1.0f},
        {{}, u"<margin=10%>", true, right, 50.0f},
        {{u"<width=300>"}, u"<margin=10%>", true, left, 20.0f},
        {{}, u"<margin=-5>", true, left, 0.0f},
        {{}, u"<margin=5em>", true, left, 5.0f * em},
        {{}, u"<margin-left=7>", true, left, 7.0f},
        {{}, u"<margin-left=7>", true, right, 0.0f},
        {{}, u"<margin-right=8>", true, right, 8.0f},
        {{u"<margin=9>"}, u"</margin>", true, left, 0.0f},
        {{}, u"<indent=20>", true, pen, 20.0f},
        {{}, u"<indent=10%>", true, indent, 50.0f},
        {{u"<indent=20>", u"<space=5>"}, u"</indent>", true, pen, 25.0f},
        {{u"<indent=20>", u"<indent=30>"}, u"</indent>", true, indent, 20.0f},
        {{u"<indent=20>"}, u"<line-indent=2em>", true, pen, 20.0f + 2.0f * em},
        {{}, u"<line-height=0>", false, lineHeight, -32767.0f},
        {{}, u"<line-height=50>", true, lineHeight, 50.0f},
        {{}, u"<line-height=2em>", true, lineHeight, 2.0f * 100.0f * 0.04f},
        {{}, u"<line-height=50%>", true, lineHeight, 0.04f * 50.0f},
        {{u"<line-height=50>"}, u"</line-height>", true, lineHeight, -32767.0f},
        {{}, u"<cspace=5>", true, cspace, 5.0f},
        {{}, u"<cspace=1em>", true, cspace, em},
        {{}, u"<cspace=5%>", false, cspace, 0.0f},
        {{}, u"<mspace=3>", true, mspace, 3.0f},
        {{}, u"<mspace=5%>", false, mspace, 0.0f},
        {{u"<mspace=3>"}, u"</mspace>", true, mspace, 0.0f},
        {{u"<pos=10>"}, u"<space=2em>", true, pen, 10.0f + 2.0f * em},
        {{}, u"<space=5%>", false, pen, 0.0f},
        {{}, u"<pos=10%>", true, pen, 50.0f},
        {{u"<pos=10>"}, u"</pos>", true, pen, 10.0f},
        {{}, u"<voffset=6>", true, baseline, 6.0f},
        {{}, u"<voffset=1em>", true, baseline, 0.04f * 80.0f},
        {{}, u"<voffset=5%>", false, baseline, 0.0f},
        {{u"<voffset=6>"}, u"</voffset>", true, baseline, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.tag.begin(), c.tag.end()));
        QLR_Text* text = Ready();
        for (const auto& tag : c.before)
            ASSERT_TRUE(Parse(tag).accepted);
        EXPECT_EQ(Parse(c.tag).accepted, c.accepted);
        EXPECT_NEAR(c.field(text), c.value, 1e-4f);
    }
}

TEST_F(QLR_TextSizeTagsTest, SizeTagsRecomputeTheFontScale)
{
    Ready();
    ASSERT_TRUE(Parse(u"<size=18>").accepted);
    EXPECT_FLOAT_EQ(m_Text->fontScale, 18.0f / 90.0f * 0.1f);
    m_Text->orthographic = true;
    ASSERT_TRUE(Parse(u"</size>").accepted);
    EXPECT_FLOAT_EQ(m_Text->fontScale, 36.0f / 90.0f);
}

TEST_F(QLR_TextSizeTagsTest, ClosingCharacterSpacingCorrectsTheLastAdvanceOnlyWhileParsingText)
{
    Ready();
    ASSERT_TRUE(Parse(u"<cspace=4>").accepted);
    m_Text->xAdvance = 30.0f;
    m_Text->characterCount = 1;
    ASSERT_TRUE(Parse(u"</cspace>").accepted);
    EXPECT_FLOAT_EQ(m_Text->characterSpacingTag, 4.0f) << "the sizing pass leaves it";

    m_Text->isParsingText = true;
    ASSERT_TRUE(Parse(u"</cspace>").accepted);
    EXPECT_FLOAT_EQ(m_Text->xAdvance, 26.0f);
    EXPECT_FLOAT_EQ(TorvicArrayAt(m_Text->textInfo->characterInfo, 0).xAdvance, 26.0f);
    EXPECT_FLOAT_EQ(m_Text->characterSpacingTag, 0.0f);
}

TEST_F(QLR_TextSizeTagsTest, TheLaterTransformReplacesTheMatrix)
{
    Ready();
    ASSERT_TRUE(Parse(u"<rotate=90>").accepted);
    EXPECT_TRUE(m_Text->fxMatrixSet);
    EXPECT_NEAR(m_Text->fxMatrix.e01, -1.0f, 1e-5f) << "a quarter turn about z";
    ASSERT_TRUE(Parse(u"<scale=2>").accepted);
    EXPECT_FLOAT_EQ(m_Text->fxMatrix.e00, 2.0f);
    EXPECT_FLOAT_EQ(m_Text->fxMatrix.e01, 0.0f);
    EXPECT_FLOAT_EQ(m_Text->fxMatrix.e11, 1.0f);
    ASSERT_TRUE(Parse(u"</rotate>").accepted);
    EXPECT_FALSE(m_Text->fxMatrixSet);
    EXPECT_FLOAT_EQ(m_Text->fxMatrix.e00, 2.0f) << "the matrix stays";
    EXPECT_FALSE(Parse(u"<rotate>").accepted);
}
} // namespace QLR_TextSizeTagsTests
