// The font of a weight from the weight table and the growth of the line records.
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_StyleFlags.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextTagTestFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <gtest/gtest.h>

namespace QLR_TextElementResolutionTests
{
using namespace Managed::Quillo;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

using QLR_TextElementResolutionTest = QuilloTagTest;

// The weight picks the table entry by its hundreds, and italic in either style picks the entry's
// second typeface, even if that one is null.
TEST_F(QLR_TextElementResolutionTest, WeightTypefaceIsTheTablesEntryOrNull)
{
    QLR_FontAsset* regular = Font("Regular 400", u"a");
    QLR_FontAsset* italic = Font("Italic 400", u"a");
    QLR_FontAsset* bold = Font("Bold", u"a");
    // Ten entries cover the weights up to 999; only entries 4 and 7 are filled, so other indices
    // inside the table yield null.
    m_Font->m_FontWeights = TorvicNewArrayOf<QLR_FontWeights>(10);
    TorvicArrayAt(m_Font->m_FontWeights, 4) = {regular, italic};
    TorvicArrayAt(m_Font->m_FontWeights, 7) = {bold, nullptr};
    const int32_t kItalic = static_cast<int32_t>(QLR_StyleFlags::Italic);
    // The null cases have different causes: 950 and -50 reach the unfilled entries 9 and 0, bold
    // italic has an empty slot, and 1000, 5000 and -100 fall outside the table.
    const struct
    {
        int32_t weight;
        int32_t currentStyle;
        int32_t style;
        QLR_FontAsset* expected;
    } cases[] = {
        {400, 0, 0, regular},  {499, 0, 0, regular},       {400, kItalic, 0, italic}, {400, 0, kItalic, italic},
        {700, 0, 0, bold},     {700, kItalic, 0, nullptr}, {950, 0, 0, nullptr},      {1000, 0, 0, nullptr},
        {5000, 0, 0, nullptr}, {-100, 0, 0, nullptr},      {-50, 0, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.weight << " " << c.currentStyle << " " << c.style);
        m_Text->currentFontStyle = c.currentStyle;
        m_Text->fontStyle = c.style;
        EXPECT_EQ(m_Text->GetWeightTypeface(c.weight), c.expected);
    }
    m_Font->m_FontWeights = nullptr;
    EXPECT_EQ(m_Text->GetWeightTypeface(400), nullptr) << "no table";
}

TEST_F(QLR_TextElementResolutionTest, LineRecordsGrowInBlocksWithEmptyExtents)
{
    // The sizes sit on both sides of the steps: 3 and 4 around a power of two, 1024 and 1025 where
    // doubling gives way to a margin of 256.
    const struct
    {
        int32_t size;
        int32_t length;
    } cases[] = {{1, 2}, {3, 4}, {4, 8}, {1023, 1024}, {1024, 2048}, {1025, 1281}, {5000, 5256}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        m_Text->textInfo->lineInfo = TorvicNewArrayOf<QLR_LineInfo>(2);
        // Marks the last old record, so that a growth that failed to copy it would show.
        TorvicArrayAt(m_Text->textInfo->lineInfo, 1).wordCount = 7;
        TorvicArrayAt(m_Text->textInfo->lineInfo, 1).ascender = 3.0f;
        m_Text->GrowLineInfo(c.size);
        TorvicArrayOf<QLR_LineInfo>* lines = m_Text->textInfo->lineInfo;
        ASSERT_EQ(TorvicArrayLength(lines), c.length);
        EXPECT_EQ(TorvicArrayAt(lines, 1).wordCount, 7) << "kept";
        EXPECT_EQ(TorvicArrayAt(lines, 1).ascender, 3.0f);
        // A length of 2 holds just the two old records, so there is no added one to check.
        if (c.length == 2)
            continue;
        const QLR_LineInfo& added = TorvicArrayAt(lines, c.length - 1);
        EXPECT_EQ(added.ascender, -32767.0f);
        EXPECT_EQ(added.descender, 32767.0f);
        // This is 2 to the power 31, which a float holds exactly, so an exact comparison works.
        EXPECT_EQ(added.lineExtents.min.x, 2147483648.0f);
        EXPECT_EQ(added.lineExtents.min.y, 2147483648.0f);
        EXPECT_EQ(added.lineExtents.max.x, -2147483648.0f);
        EXPECT_EQ(added.lineExtents.max.y, -2147483648.0f);
        EXPECT_EQ(added.wordCount, 0);
        EXPECT_EQ(added.maxAdvance, 0.0f);
    }
}
} // namespace QLR_TextElementResolutionTests
