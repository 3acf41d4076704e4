// The placement after layout on hand-written layout records: second texture coordinates by the
// mapping modes and their scale, the visibility limits, the quads handed to the writers, moved
// metrics and completed line records.
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/Quillo/QuilloLaidOutTextFixture.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace QLR_TextPlacementTests
{
using namespace Managed::Quillo;
using Managed::VorunEngine::Vector2;
using Managed::VorunEngine::Vector3;

// The x of the second texture coordinates holds u and v packed into one number; the corners come
// in the order of the expected lists.
std::vector<float> Packed(const QLR_CharacterInfo& r)
{
    return {r.vertexBottomLeft.uv2.x, r.vertexTopLeft.uv2.x, r.vertexTopRight.uv2.x, r.vertexBottomRight.uv2.x};
}

// The y of the second texture coordinates holds the glyph scale, which is the same at all four
// corners.
std::vector<float> Scales(const QLR_CharacterInfo& r)
{
    return {r.vertexBottomLeft.uv2.y, r.vertexTopLeft.uv2.y, r.vertexTopRight.uv2.y, r.vertexBottomRight.uv2.y};
}

// Turns a vector into a list, so that a whole position is compared, and printed on failure, in one
// expectation.
std::vector<float> Floats(Vector3 v) { return {v.x, v.y, v.z}; }

// Two 9-bit fractions as the packing writes them.
float Pack(int32_t u, int32_t v) { return static_cast<float>(u * 4096 + v); }

class QLR_TextPlacementTest : public LaidOutTextTest
{
  protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the component is asked for from the fixture it
        // prepares.
        LaidOutTextTest::SetUp();
        m_Ui = CanvasText();
        m_Ui->renderFlags = 0;
    }
    QLR_CanvasText* m_Ui = nullptr;
};

// Expected values are the fraction times 511, cut to an integer: 0.25 gives 127, 0.5 gives 255,
// 0.45 gives 229 and 0.55 gives 281.
TEST_F(QLR_TextPlacementTest, MappingModesGiveThePackedCornerFractions)
{
    const struct
    {
        const char* name;
        int32_t mappingX;
        int32_t mappingY;
        int32_t alignment;
        float lineOffset;
        int32_t element;
        std::vector<float> packed; // bottom-left, top-left, top-right, bottom-right
    } cases[] = {
        {"character", 0, 0, 257, 0, 0, {Pack(0, 0), Pack(0, 511), Pack(511, 511), Pack(511, 0)}},
        // u across the line's extents 0 to 20: b spans 0.5 to 1.
        {"line", 1, 0, 257, 0, 1, {Pack(255, 0), Pack(255, 511), Pack(511, 511), Pack(511, 0)}},
        // Middle + Justified maps across the whole text (0 to 40) instead.
        {"line as whole text", 1, 0, 520, 0, 1, {Pack(127, 0), Pack(127, 511), Pack(255, 511), Pack(255, 0)}},
        {"line centred", 1, 0, 514, 0, 1, {Pack(255, 0), Pack(255, 511), Pack(511, 511), Pack(511, 0)}},
        {"whole text", 2, 0, 257, 0, 0, {Pack(0, 0), Pack(0, 511), Pack(127, 511), Pack(127, 0)}},
        // v between the line's descender (-20) and ascender (80).
        {"line v", 0, 1, 257, 0, 0, {Pack(0, 0), Pack(0, 511), Pack(511, 511), Pack(511, 0)}},
        // Line 0 of a per-line offset of 0.25: no shift on the first line.
        {"line offset", 1, 0, 257, 0.25f, 0, {Pack(0, 0), Pack(0, 511), Pack(255, 511), Pack(255, 0)}},
        // Aspect 0.1 kept from the character's v: u runs 0.45 to 0.55.
        {"keep aspect u", 3, 0, 257, 0, 0, {Pack(229, 0), Pack(229, 511), Pack(281, 511), Pack(281, 0)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Laid out afresh for each case, because the placement moves the records in place and a
        // second run would start from moved ones.
        Lay(m_Ui, {u"ab"});
        // Twice the width of the line, so that mapping across the line and across the whole text
        // give different numbers.
        m_Ui->meshExtents.max.x = 40;
        m_Ui->uvMappingX = c.mappingX;
        m_Ui->uvMappingY = c.mappingY;
        m_Ui->uvLineOffset = c.lineOffset;
        m_Ui->alignment = c.alignment;
        // The line record has its own alignment besides the component's, so both are set to that
        // of the case.
        Line(m_Ui, 0).alignment = c.alignment;
        m_Ui->RunGenerationPhase2();
        EXPECT_EQ(Packed(Record(m_Ui, c.element)), c.packed);
    }
}

TEST_F(QLR_TextPlacementTest, TheLineOffsetShiftsEachLinesUAndWrapsAround)
{
    // One glyph on each line, so the record index is also the line number.
    Lay(m_Ui, {u"a", u"a", u"a", u"a", u"a"});
    m_Ui->uvMappingX = 1;
    m_Ui->uvLineOffset = 0.25f;
    m_Ui->RunGenerationPhase2();
    // The bottom-left u of each line's glyph: 0, 0.25, 0.5, 0.75, then 0 again.
    std::vector<float> u;
    for (int32_t l = 0; l < 5; ++l)
        u.push_back(Record(m_Ui, l).vertexBottomLeft.uv2.x);
    EXPECT_EQ(u, std::vector<float>({Pack(0, 0), Pack(127, 0), Pack(255, 0), Pack(383, 0), Pack(0, 0)}));
}

TEST_F(QLR_TextPlacementTest, EmptyExtentsAndBothAxesKeepingTheAspectWriteFiniteCoordinates)
{
    const struct
    {
        const char* name;
        int32_t mappingX;
        int32_t mappingY;
        // Keeping the aspect on both axes logs once for each glyph, hence 2 for the two letters.
        size_t messages;
    } cases[] = {
        {"line", 1, 1, 0},
        {"whole text", 2, 2, 0},
        {"keep aspect", 3, 3, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Lay(m_Ui, {u"ab"});
        // The width of the line, the mesh extents, the height of the line and the first glyph's
        // ratio all become 0, so each division the mapping modes make meets an empty denominator.
        Line(m_Ui, 0).lineExtents.max = Line(m_Ui, 0).lineExtents.min;
        m_Ui->meshExtents.max = m_Ui->meshExtents.min;
        Line(m_Ui, 0).ascender = Line(m_Ui, 0).descender;
        Record(m_Ui, 0).aspectRatio = 0.0f;
        m_Ui->uvMappingX = c.mappingX;
        m_Ui->uvMappingY = c.mappingY;
        // Created after the layout, so that it counts only what the placement logs.
        LogCapture log;
        m_Ui->RunGenerationPhase2();
        EXPECT_EQ(log.GetCount(), c.messages);
        for (int32_t k = 0; k < 2; ++k)
            for (float v : Packed(Record(m_Ui, k)))
                EXPECT_TRUE(std::isfinite(v)) << k;
    }
}

TEST_F(QLR_TextPlacementTest, SyntheticBoldOfTheOwnFontHasANegativeScale)
{
    const struct
    {
        int32_t style;
        bool alternate;
        // Only style bit 1 without an alternate typeface turns the scale negative; style 4 does
        // not contain that bit.
        float sign;
    } cases[] = {{0, false, 1}, {1, false, -1}, {1, true, 1}, {4, false, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style * 10 + c.alternate);
        Lay(m_Ui, {u"ab"});
        Record(m_Ui, 0).style = c.style;
        Record(m_Ui, 0).isUsingAlternateTypeface = c.alternate;
        Record(m_Ui, 0).scale = 2.0f;
        m_Ui->widthReduction = 0.25f;
        m_Ui->RunGenerationPhase2();
        const float lossy = m_Ui->get_transform()->get_lossyScale().y;
        EXPECT_FLOAT_EQ(m_Ui->previousLossyScaleY, lossy);
        // Scale 2 times 1 - 0.25 is 1.5. On a canvas it is multiplied by the lossy scale and
        // divided by the canvas's scale factor.
        const float scale = c.sign * 2.0f * 0.75f * lossy / m_Ui->get_canvas()->get_scaleFactor();
        EXPECT_EQ(Scales(Record(m_Ui, 0)), std::vector<float>(4, scale));
    }
}

TEST_F(QLR_TextPlacementTest, TheWorldTextScalesByItsLossyScale)
{
    QLR_WorldText* world = WorldText();
    world->renderFlags = 0;
    Lay(world, {u"ab"});
    // Scale 2 and a width reduction of 0.5 cancel out, so the expected value is the lossy scale
    // itself; no canvas factor takes part.
    Record(world, 1).scale = 2.0f;
    world->widthReduction = 0.5f;
    world->RunGenerationPhase2();
    const float lossy = world->get_transform()->get_lossyScale().y;
    EXPECT_FLOAT_EQ(world->previousLossyScaleY, lossy);
    EXPECT_EQ(Scales(Record(world, 1)), std::vector<float>(4, lossy * 2.0f * 0.5f));
}

TEST_F(QLR_TextPlacementTest, HiddenElementsAreCollapsedButStillWritten)
{
    const struct
    {
        const char* name;
        // 99999 stands for no limit here, so each case hides elements for a single reason.
        int32_t characterLimit;
        int32_t lineLimit;
        int32_t overflowMode;
        std::vector<bool> shown;
    } cases[] = {
        {"character limit", 3, 99999, 0, {true, true, true, false, false}},
        {"line limit", 99999, 1, 0, {true, true, false, false, false}},
        // Page mode shows the displayed page only: elements 2 to 4 are on page 1.
        {"other page", 99999, 99999, 5, {true, true, false, false, false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Lay(m_Ui, {u"ab", u"cde"});
        // The layout puts all elements on one page, so the second line is moved to page 1 by hand;
        // the other two modes must ignore it.
        for (int32_t k = 2; k < 5; ++k)
            Record(m_Ui, k).pageNumber = 1;
        m_Ui->visibleCharacterLimit = c.characterLimit;
        m_Ui->visibleLineLimit = c.lineLimit;
        m_Ui->overflowMode = c.overflowMode;
        m_Ui->RunGenerationPhase2();
        const QLR_MeshInfo& buffers = Buffers(m_Ui, 0);
        // Five elements with four vertices each; the hidden ones are counted as well.
        EXPECT_EQ(buffers.vertexCount, 20);
        for (int32_t k = 0; k < 5; ++k)
        {
            SCOPED_TRACE(k);
            EXPECT_EQ(Record(m_Ui, k).isVisible, c.shown[k]);
            const Vector3 bottomLeft = TorvicArrayAt(buffers.vertices, 4 * k);
            // Lines start at -100 and each glyph is 10 wide, so element 3, the second of its line,
            // is at -90. A hidden quad has all its corners at 0.
            const float x = c.shown[k] ? -100.0f + 10.0f * static_cast<float>(k < 2 ? k : k - 2) : 0.0f;
            EXPECT_FLOAT_EQ(bottomLeft.x, x);
            // The vertices and the element's own corners move by the same offset, so they still
            // agree for a shown element.
            EXPECT_EQ(Floats(Record(m_Ui, k).vertexTopRight.position),
                      c.shown[k] ? Floats(Record(m_Ui, k).topRight) : std::vector<float>({0, 0, 0}));
        }
    }
}

TEST_F(QLR_TextPlacementTest, MetricsMoveAndEachLineIsCompletedOnce)
{
    // Top + Left, no margins: everything moves by (-100, 50 - 80).
    Lay(m_Ui, {u"ab ", u"cd"});
    Record(m_Ui, 3).elementType = 1; // a sprite keeps the coordinates its writer stored
    // Values the mapping would overwrite if it treated the sprite as a glyph.
    Record(m_Ui, 3).vertexBottomLeft.uv2 = Vector2{7, 8};
    m_Ui->RunGenerationPhase2();
    const QLR_CharacterInfo& b = Record(m_Ui, 1);
    // Before the move b spans from (10, -20) to (20, 80), and the offset of (-100, -30) is added
    // once. A second addition would show in these numbers.
    EXPECT_EQ(Floats(b.bottomLeft), std::vector<float>({-90, -50, 0}));
    EXPECT_EQ(Floats(b.topRight), std::vector<float>({-80, 50, 0}));
    EXPECT_EQ(std::vector<float>({b.origin, b.xAdvance, b.ascender, b.baseLine, b.descender}),
              std::vector<float>({-90, -80, 50, -30, -50}));
    EXPECT_EQ(std::vector<float>({Record(m_Ui, 3).vertexBottomLeft.uv2.x, Record(m_Ui, 3).vertexBottomLeft.uv2.y}),
              std::vector<float>({7, 8}));

    const struct
    {
        int32_t line;
        std::vector<float> metrics; // baseline, ascender, descender
        std::vector<float> extents; // min x, min y, max x, max y
    } lines[] = {
        // The trailing space is not the last visible element: the extents end at b.
        {0, {-30, 50, -50}, {-100, -50, -80, 50}},
        {1, {-130, -50, -150}, {-100, -150, -80, -50}},
    };
    for (const auto& l : lines)
    {
        SCOPED_TRACE(l.line);
        const QLR_LineInfo& line = Line(m_Ui, l.line);
        EXPECT_EQ(std::vector<float>({line.baseline, line.ascender, line.descender}), l.metrics);
        EXPECT_EQ(std::vector<float>(
                      {line.lineExtents.min.x, line.lineExtents.min.y, line.lineExtents.max.x, line.lineExtents.max.y}),
                  l.extents);
    }
}
} // namespace QLR_TextPlacementTests
