// The block anchor and line offsets of the placement after layout, on hand-written layout records:
// the 36 alignment codes on a two-line text with margins, invalid codes, page mode, right-to-left
// text and the spreading of justified lines.
#include "Managed/Quillo/QuilloLaidOutTextFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace QLR_TextAlignmentTests
{
using namespace Managed::Quillo;
using Managed::VorunEngine::Vector3;
using Managed::VorunEngine::Vector4;

class QLR_TextAlignmentTest : public LaidOutTextTest
{
  protected:
    void SetUp() override
    {
        LaidOutTextTest::SetUp();
        m_Ui = CanvasText();
        m_Ui->renderFlags = 0;
    }
    // How far the pass moves each element, in x and in y.
    struct Moves
    {
        std::vector<float> x;
        std::vector<float> y;
    };
    Moves Run()
    {
        Moves before;
        for (int32_t i = 0; i < m_Ui->characterCount; ++i)
        {
            before.x.push_back(Record(m_Ui, i).origin);
            before.y.push_back(Record(m_Ui, i).baseLine);
        }
        m_Ui->RunGenerationPhase2();
        Moves moves;
        for (int32_t i = 0; i < m_Ui->characterCount; ++i)
        {
            moves.x.push_back(Record(m_Ui, i).origin - before.x[i]);
            moves.y.push_back(Record(m_Ui, i).baseLine - before.y[i]);
        }
        return moves;
    }
    void Align(int32_t code)
    {
        m_Ui->alignment = code;
        for (int32_t l = 0; l <= m_Ui->lineNumber; ++l)
            Line(m_Ui, l).alignment = code;
    }

    QLR_CanvasText* m_Ui = nullptr;
};

TEST_F(QLR_TextAlignmentTest, TheThirtySixCodesPlaceTheBlockAndEachLine)
{
    // Margins left 10, top 5, right 20, bottom 15 in the 200 x 100 rectangle: every anchor is 10
    // right of the left edge at x = -100. Highest ascender 80, lowest descender -120, cap height
    // 70, mesh extents in y from -120 to 70.
    const struct
    {
        int32_t vertical;
        float anchorY;
    } verticals[] = {
        {256, 50 - 80 - 5},                  // top edge less ascender and top margin
        {512, (5 + 80 - 120 - 15) * -0.5f},  // between the margins
        {1024, -50 + 15 + 120},              // lowest descender on the bottom margin
        {2048, 0},                           // first baseline on the middle of the left edge
        {4096, (5 + 70 - 120 - 15) * -0.5f}, // mesh extents centred
        {8192, (70 - 5 - 15) * -0.5f},       // cap-height band centred, top margin subtracted
    };
    // Line 0 "ab cd": advance 50, extents 2 to 50, no margin; line 1 "ef": advance 20, extents 3
    // to 20, margin 4; both 170 wide. Offsets of elements a, d, e and f.
    const struct
    {
        int32_t horizontal;
        std::vector<float> offsets;
    } horizontals[] = {
        {1, {0, 0, 4, 4}},
        {2, {85 - 25, 85 - 25, 4 + 85 - 10, 4 + 85 - 10}},
        {4, {170 - 50, 170 - 50, 170 + 4 - 20, 170 + 4 - 20}},
        // Line 0 is spread by 120: 40 % over the three character gaps, the rest over the word gap;
        // the last line stays at its margin unless every line is spread.
        {8, {0, 120, 4, 4}},
        {16, {0, 120, 4, 4 + 150}},
        {32, {85 - 26, 85 - 26, 4 + 85 - 11.5f, 4 + 85 - 11.5f}},
    };
    for (const auto& v : verticals)
        for (const auto& h : horizontals)
        {
            SCOPED_TRACE(v.vertical + h.horizontal);
            Lay(m_Ui, {u"ab cd", u"ef"});
            m_Ui->margin = Vector4{10, 5, 20, 15};
            m_Ui->meshExtents.max.y = 70;
            Line(m_Ui, 0).lineExtents.min.x = 2;
            Line(m_Ui, 1).marginLeft = 4;
            Line(m_Ui, 1).lineExtents.min.x = 3;
            Align(v.vertical + h.horizontal);
            const Vector3 anchor = m_Ui->ComputeAnchorOffset(m_Ui->rectCorners);
            EXPECT_FLOAT_EQ(anchor.x, -90.0f);
            EXPECT_FLOAT_EQ(anchor.y, v.anchorY);
            EXPECT_FLOAT_EQ(anchor.z, 0.0f);
            const Moves moves = Run();
            const std::vector<float> offsets{moves.x[0] + 90, moves.x[4] + 90, moves.x[5] + 90, moves.x[6] + 90};
            for (size_t k = 0; k < offsets.size(); ++k)
                EXPECT_NEAR(offsets[k], h.offsets[k], 1e-4f) << k;
            for (float y : moves.y)
                EXPECT_FLOAT_EQ(y, v.anchorY);
        }
}

TEST_F(QLR_TextAlignmentTest, InvalidCodesGiveNoAnchorAndLinesKeepThePreviousOffset)
{
    Lay(m_Ui, {u"ab", u"cd"});
    for (int32_t code : {0, 1, 256, 3 + 256, 256 + 512 + 1, 257 + 16384})
    {
        SCOPED_TRACE(code);
        m_Ui->alignment = code;
        const Vector3 anchor = m_Ui->ComputeAnchorOffset(m_Ui->rectCorners);
        EXPECT_EQ(std::vector<float>({anchor.x, anchor.y, anchor.z}), std::vector<float>({0, 0, 0}));
    }

    // A centred first line, then a line whose recorded code is invalid.
    Lay(m_Ui, {u"ab", u"cd"});
    m_Ui->alignment = 2048 + 2;
    Line(m_Ui, 0).alignment = 2048 + 2;
    Line(m_Ui, 1).alignment = 3;
    const Moves moves = Run();
    const float centred = -100 + 85 - 10;
    EXPECT_EQ(moves.x, std::vector<float>({centred, centred, centred, centred}));
}

TEST_F(QLR_TextAlignmentTest, PageModeAnchorsTopMiddleAndBottomOnTheShownPage)
{
    const struct
    {
        int32_t overflowMode;
        int32_t vertical;
        float anchorY;
    } cases[] = {
        {5, 256, 50 - 60}, {5, 512, (60 - 30) * -0.5f},   {5, 1024, -50 + 30},
        {5, 2048, 0},      {5, 4096, (80 - 120) * -0.5f}, // mesh extents whatever the mode
        {0, 256, 50 - 80}, {0, 1024, -50 + 120},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.overflowMode * 100000 + c.vertical);
        Lay(m_Ui, {u"ab", u"cd"});
        m_Ui->textInfo->pageInfo = Managed::System::Collections::Generic::TorvicNewArrayOf<QLR_PageInfo>(2);
        TorvicArrayAt(m_Ui->textInfo->pageInfo, 1) = QLR_PageInfo{2, 3, 60, -30};
        m_Ui->pageIndex = 1;
        m_Ui->overflowMode = c.overflowMode;
        m_Ui->alignment = c.vertical + 1;
        EXPECT_FLOAT_EQ(m_Ui->ComputeAnchorOffset(m_Ui->rectCorners).y, c.anchorY);
    }
}

TEST_F(QLR_TextAlignmentTest, RightToLeftLinesStartFromTheirRightEnd)
{
    const struct
    {
        int32_t horizontal;
        float first;
        float last;
    } cases[] = {
        {1, -50, -50},                   // the advance to the left, no margin added
        {2, 20 + 85 - 25, 20 + 85 - 25}, // centred as left to right
        {4, 170 + 20, 170 + 20},         // the right end
        {8, 170 + 20, 170 + 20},         // an unspread justified line
        {32, 20 + 85 - 25, 20 + 85 - 25},
        // Spread leftwards over width + advance: 220, 40 % of it over the three character gaps.
        {16, 170 + 20, 170 + 20 - 220},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.horizontal);
        Lay(m_Ui, {u"ab cd"});
        m_Ui->isRightToLeft = true;
        Line(m_Ui, 0).marginLeft = 20;
        Align(256 + c.horizontal);
        const Moves moves = Run();
        EXPECT_FLOAT_EQ(moves.x[0] + 100, c.first);
        EXPECT_NEAR(moves.x[4] + 100, c.last, 1e-4f);
        EXPECT_NEAR(moves.x[1] - moves.x[0], c.horizontal == 16 ? -220 * 0.4f / 3 : 0, 1e-4f);
    }
}

TEST_F(QLR_TextAlignmentTest, JustifiedLinesShareTheirSpareWidth)
{
    const struct
    {
        const char* name;
        std::vector<std::u16string> lines;
        int32_t horizontal;
        float maxAdvance; // of the first line, when not its own
        std::vector<float> offsets;
    } cases[] = {
        // 120 spare: 0.4 of it over three character gaps, 0.6 over the one word gap.
        {"ratio", {u"ab cd"}, 16, 0, {0, 16, 88, 104, 120}},
        {"last line", {u"ab cd"}, 8, 0, {0, 0, 0, 0, 0}},
        // A line ending in a line feed keeps its margin; the others are spread.
        {"line feed", {u"ab cd", u"ab\n", u"ab"}, 8, 0, {0, 16, 88, 104, 120, 0, 0, 0, 0, 0}},
        // Wider than its width: spread with a negative gap, all of it between the characters.
        {"too wide", {u"abc"}, 8, 200, {0, -15, -30}},
        // No-break spaces join one word: the whole gap goes to the character gaps.
        {"no-break", {u"ab\u00A0cd"}, 16, 0, {0, 30, 60, 90, 120}},
        // A soft hyphen takes the offset of the element before it.
        {"soft hyphen", {u"ab\u00ADcd"}, 16, 0, {0, 40, 40, 80, 120}},
        // One visible element leaves no character gap: nothing moves, nothing becomes infinite.
        {"one visible", {u"a\n"}, 16, 0, {0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Lay(m_Ui, c.lines);
        if (c.maxAdvance != 0)
            Line(m_Ui, 0).maxAdvance = c.maxAdvance;
        Align(256 + c.horizontal);
        const Moves moves = Run();
        ASSERT_EQ(moves.x.size(), c.offsets.size());
        for (size_t k = 0; k < c.offsets.size(); ++k)
        {
            EXPECT_TRUE(std::isfinite(moves.x[k])) << k;
            EXPECT_NEAR(moves.x[k] + 100, c.offsets[k], 1e-4f) << k;
        }
    }
}
} // namespace QLR_TextAlignmentTests
