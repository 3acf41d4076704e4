// The underline, strikethrough and highlight segments of the placement after layout on
// hand-written layout records, read back from the geometry the decoration writers append to mesh
// entry 0 after the element quads.
#include "Managed/Quillo/QLR_FaceInfo.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QuilloLaidOutTextFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace QLR_TextDecorationSegmentsTests
{
using namespace Managed::Quillo;
using Managed::VorunEngine::Color32;
using Managed::VorunEngine::Vector3;

constexpr int32_t kUnderline = 4;
constexpr int32_t kStrikethrough = 64;
constexpr int32_t kHighlight = 512;
const Color32 kRed{255, 0, 0, 255};

bool Zero(Vector3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }

class QLR_TextDecorationSegmentsTest : public LaidOutTextTest
{
  protected:
    void SetUp() override
    {
        LaidOutTextTest::SetUp();
        m_Ui = CanvasText();
        m_Ui->renderFlags = 0;
        m_Ui->padding = 0;
    }
    // The decorations written, each as the x and y of its start and end: for a strip the left
    // and right ends at its lowest position, for a box two opposite corners.
    std::vector<std::vector<float>> Drawn(int32_t verticesEach)
    {
        const QLR_MeshInfo& buffers = Buffers(m_Ui, 0);
        std::vector<std::vector<float>> drawn;
        for (int32_t v = TorvicArrayAt(m_Ui->materialReferences, 0).referenceCount * 4;
             v + verticesEach <= TorvicArrayLength(buffers.vertices); v += verticesEach)
        {
            bool empty = true;
            for (int32_t k = 0; k < verticesEach; ++k)
                empty = empty && Zero(TorvicArrayAt(buffers.vertices, v + k));
            if (empty)
                break;
            // Strips: vertex 1 is the start at the top of the strip, vertex 10 its end; boxes:
            // vertex 0 is the start corner, vertex 2 the end corner.
            const Vector3 start = TorvicArrayAt(buffers.vertices, v + (verticesEach == 12 ? 1 : 0));
            const Vector3 end = TorvicArrayAt(buffers.vertices, v + (verticesEach == 12 ? 10 : 2));
            drawn.push_back({start.x, start.y, end.x, end.y});
        }
        return drawn;
    }
    void Style(int32_t style)
    {
        for (int32_t k = 0; k < m_Ui->characterCount; ++k)
            Record(m_Ui, k).style = style;
    }

    QLR_CanvasText* m_Ui = nullptr;
};

TEST_F(QLR_TextDecorationSegmentsTest, UnderlinesRunOverOneLineAndOneColour)
{
    // Top + Left: the first baseline at y = -30, x from -100; the underline offset is -5.
    const struct
    {
        const char* name;
        std::vector<std::u16string> lines;
        std::function<void(QLR_CanvasText*)> change;
        std::vector<std::vector<float>> drawn;
    } cases[] = {
        {"two lines", {u"ab", u"cd"}, nullptr, {{-100, -35, -80, -35}, {-100, -135, -80, -135}}},
        {"trailing space", {u"ab ", u"cd"}, nullptr, {{-100, -35, -80, -35}, {-100, -135, -80, -135}}},
        {"colour change",
         {u"abcd"},
         [](QLR_CanvasText* t)
         {
             Record(t, 2).underlineColor = kRed;
             Record(t, 3).underlineColor = kRed;
         },
         {{-100, -35, -80, -35}, {-80, -35, -60, -35}}},
        // Beyond the visible-character limit the segment ends at the element before.
        {"character limit",
         {u"abcde"},
         [](QLR_CanvasText* t) { t->visibleCharacterLimit = 2; },
         {{-100, -35, -70, -35}}},
        // The lowest of baseline + offset x the largest scale so far.
        {"mixed sizes", {u"abc"}, [](QLR_CanvasText* t) { Record(t, 1).scale = 2; }, {{-100, -40, -70, -40}}},
        {"not underlined",
         {u"ab cd"},
         [](QLR_CanvasText* t) { Record(t, 2).style = 0; },
         {{-100, -35, -80, -35}, {-70, -35, -50, -35}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Lay(m_Ui, c.lines);
        m_Ui->visibleCharacterLimit = 99999;
        Style(kUnderline);
        if (c.change)
            c.change(m_Ui);
        m_Ui->RunGenerationPhase2();
        EXPECT_EQ(Drawn(12), c.drawn);
    }
}

TEST_F(QLR_TextDecorationSegmentsTest, StrikethroughsBreakAtASizeOrFontChange)
{
    QLR_FontAsset* other = Font("Other", u"cd");
    other->get_faceInfo()->strikethroughOffset = 40.0f;
    // Strikethrough offset 25 of the main font: y = -30 + 25.
    const struct
    {
        const char* name;
        std::u16string text;
        std::function<void(QLR_CanvasText*)> change;
        std::vector<std::vector<float>> drawn;
    } cases[] = {
        {"one run", u"abcd", nullptr, {{-100, -5, -60, -5}}},
        {"point size",
         u"abcd",
         [](QLR_CanvasText* t)
         {
             Record(t, 2).pointSize = 45;
             Record(t, 3).pointSize = 45;
         },
         {{-100, -5, -80, -5}, {-80, -5, -60, -5}}},
        {"font",
         u"abcd",
         [other](QLR_CanvasText* t)
         {
             Record(t, 2).fontAsset = other;
             Record(t, 3).fontAsset = other;
         },
         {{-100, -5, -80, -5}, {-80, 10, -60, 10}}},
        {"colour only",
         u"abcd",
         [](QLR_CanvasText* t) { Record(t, 2).strikethroughColor = kRed; },
         {{-100, -5, -60, -5}}},
        // A run ending in white space ends at the line's last visible element.
        {"trailing space", u"ab ", nullptr, {{-100, -5, -80, -5}}},
        {"line feed", u"ab\n", nullptr, {{-100, -5, -80, -5}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Lay(m_Ui, {c.text});
        Style(kStrikethrough);
        if (c.change)
            c.change(m_Ui);
        m_Ui->RunGenerationPhase2();
        EXPECT_EQ(Drawn(12), c.drawn);
    }
}

TEST_F(QLR_TextDecorationSegmentsTest, HighlightsSplitHalfwayAtAColourChange)
{
    const struct
    {
        const char* name;
        std::vector<std::u16string> lines;
        bool recolour;
        std::vector<std::vector<float>> drawn;
    } cases[] = {
        // Boxes from the lowest descender to the highest ascender of their elements.
        {"one colour", {u"abcd"}, false, {{-100, -50, -60, 50}}},
        {"two lines", {u"ab", u"cd"}, false, {{-100, -50, -80, 50}, {-100, -150, -80, -50}}},
        // c starts 4 to the right: the first box ends halfway between b's right and c's left edge.
        {"colour change", {u"abcd"}, true, {{-100, -50, -78, 50}, {-78, -50, -60, 50}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Lay(m_Ui, c.lines);
        Style(kHighlight);
        if (c.recolour)
        {
            Record(m_Ui, 2).bottomLeft.x += 4;
            Record(m_Ui, 2).highlightColor = kRed;
            Record(m_Ui, 3).highlightColor = kRed;
        }
        m_Ui->RunGenerationPhase2();
        EXPECT_EQ(Drawn(4), c.drawn);
    }
}
} // namespace QLR_TextDecorationSegmentsTests
