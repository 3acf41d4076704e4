// The generation pass on a UI rich text in the DejaVu Sans asset (made from the Debian face
// through FreeType by the data writer's rasterizer), against HarfBuzz shaping the same file with
// the same load flags at the asset's point size.
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloManagedWorld.h"
#include "Managed/Quillo/QuilloRasterizedFont.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Managed::Quillo;

constexpr int32_t kPointSize = 36;
constexpr float kFontSize = 17.0f;

// Words of 1 to 11 characters with capitals, digits and punctuation, single spaces, in a fixed
// order, cut at the length.
std::u16string Prose(size_t length)
{
    static const char16_t* const kWords[] = {u"Sphinx", u"of",         u"black", u"quartz,", u"judge",   u"my",
                                             u"vow.",   u"AVATAR",     u"Tj",    u"WAVY",    u"1984;",   u"fly",
                                             u"oft",    u"a",          u"Yo!",   u"jumped",  u"wizards", u"(boxing)",
                                             u"LT",     u"extraordin", u"r."};
    std::u16string text;
    for (size_t i = 0; text.size() < length; ++i)
    {
        if (!text.empty())
            text.push_back(u' ');
        text += kWords[(i * 5) % std::size(kWords)];
    }
    text.resize(length);
    if (text.back() == u' ')
        text.back() = u'x';
    return text;
}

// The face shaped by HarfBuzz through FreeType, kerning and ligatures off, with the rasterizer's
// load flags.
struct Shaper
{
    explicit Shaper(const std::vector<uint8_t>& bytes)
    {
        FT_Init_FreeType(&library);
        FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
        FT_Set_Pixel_Sizes(face, 0, kPointSize);
        font = hb_ft_font_create_referenced(face);
        hb_ft_font_set_load_flags(font, FT_LOAD_DEFAULT);
    }
    ~Shaper()
    {
        hb_font_destroy(font);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    // The pen before each glyph in pixels at the point size, and the glyphs' clusters.
    void Shape(const std::u16string& text, std::vector<double>& pens, std::vector<uint32_t>& clusters) const
    {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
                            static_cast<int>(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        // The pass has no ligatures: one glyph a character.
        hb_feature_t features[2]{};
        hb_feature_from_string("-kern", -1, &features[0]);
        hb_feature_from_string("-liga", -1, &features[1]);
        hb_shape(font, buffer, features, 2);
        unsigned int count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        double pen = 0.0;
        for (unsigned int i = 0; i < count; ++i)
        {
            pens.push_back((pen + positions[i].x_offset) / 64.0);
            clusters.push_back(infos[i].cluster);
            pen += positions[i].x_advance;
        }
        hb_buffer_destroy(buffer);
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
};

class QLR_TextRealFontTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartQuilloManagedWorld()); }
    static void TearDownTestSuite() { StopQuilloManagedWorld(); }

    void SetUp() override
    {
        ASSERT_TRUE(ReadFaceFile(kDejaVuSansPath, m_FaceBytes));
        m_Made = std::make_unique<QuilloObjectMaker>();
        QLR_Settings::s_Instance = m_Made->Asset<QLR_Settings>("Settings");
        ASSERT_NE(QLR_Settings::s_Instance, nullptr);
    }
    void TearDown() override
    {
        QLR_Settings::s_Instance = nullptr;
        m_Made.reset();
    }

    // A UI text of the DejaVu Sans asset holding the text's characters, kerning off, laid out at
    // the width.
    QLR_CanvasText* LaidOut(const std::u16string& text, bool wrapping, float width)
    {
        FontAssetRequest request;
        request.pointSize = kPointSize;
        const std::set<char16_t> characters(text.begin(), text.end());
        request.characters.assign(characters.begin(), characters.end());
        RasterizedFontAsset rasterized;
        std::string error;
        EXPECT_TRUE(RasterizeFontAsset(m_FaceBytes, request, rasterized, error)) << error;
        QLR_FontAsset* font = RasterizedFontAssetOf(*m_Made, "DejaVu Sans", rasterized);
        EXPECT_NE(font, nullptr);
        GameObject& canvas = m_Made->Objects().Node("canvas", nullptr);
        m_Made->Objects().OverlayCanvas(canvas);
        QLR_CanvasText* laidOut = m_Made->CanvasText(canvas, font);
        laidOut->fontSize = kFontSize;
        laidOut->kerning = false;
        laidOut->wordWrapping = wrapping;
        laidOut->richText = false;
        laidOut->marginWidth = width;
        laidOut->marginHeight = 1.0e6f;
        laidOut->text = torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
        laidOut->inputSource = 0;
        laidOut->ConvertInput();
        TorvicCallVirtual<&QLR_Text::ResolveElementsAndBuffers>(laidOut, laidOut->charBuffer);
        laidOut->layoutPassCount = 0;
        TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(laidOut);
        return laidOut;
    }

    std::vector<uint8_t> m_FaceBytes;
    std::unique_ptr<QuilloObjectMaker> m_Made;
};

const QLR_CharacterInfo& Element(QLR_TextInfo* info, int32_t i) { return TorvicArrayAt(info->characterInfo, i); }
const QLR_LineInfo& Line(QLR_TextInfo* info, int32_t i) { return TorvicArrayAt(info->lineInfo, i); }

TEST_F(QLR_TextRealFontTest, AnUnwrappedLinePutsEachGlyphOriginAtTheShapersPen)
{
    const std::u16string text = Prose(200);
    std::vector<double> pens;
    std::vector<uint32_t> clusters;
    Shaper(m_FaceBytes).Shape(text, pens, clusters);
    ASSERT_EQ(pens.size(), text.size());

    QLR_TextInfo* info = LaidOut(text, false, 100.0f)->textInfo;
    ASSERT_EQ(info->characterCount, 200);
    ASSERT_EQ(info->lineCount, 1);
    const double scale = double(kFontSize) / kPointSize;
    // The pass starts its pen at the rect's left edge; the shaper at 0.
    const double start = Element(info, 0).origin;
    for (size_t g = 0; g < pens.size(); ++g)
    {
        ASSERT_EQ(clusters[g], g);
        EXPECT_NEAR(Element(info, int32_t(g)).origin - start, pens[g] * scale, 0.01)
            << "glyph " << g << " '" << char(text[g]) << "'";
    }
}

// Lines are measured against the shaper's pens of the same text on one line: a line's advance is
// the width of its characters up to its last visible one, and the first word of the next line
// would not have fitted on it.
TEST_F(QLR_TextRealFontTest, AWrappedParagraphBreaksOnlyAtSpacesAndNoLineIsWiderThanTheMargin)
{
    constexpr float kWidth = 400.0f;
    const std::u16string text = Prose(2000);
    std::vector<double> pens;
    std::vector<uint32_t> clusters;
    Shaper(m_FaceBytes).Shape(text, pens, clusters);
    ASSERT_EQ(pens.size(), text.size());
    const double scale = double(kFontSize) / kPointSize;
    auto span = [&](size_t first, size_t end)
    { return ((end < pens.size() ? pens[end] : pens.back() + 64.0) - pens[first]) * scale; };

    QLR_TextInfo* info = LaidOut(text, true, kWidth)->textInfo;
    ASSERT_EQ(info->characterCount, 2000);
    ASSERT_GT(info->lineCount, 10);
    EXPECT_EQ(Line(info, 0).firstCharacterIndex, 0);
    EXPECT_EQ(Line(info, info->lineCount - 1).lastCharacterIndex, 1999);
    for (int32_t l = 0; l < info->lineCount; ++l)
    {
        const QLR_LineInfo& line = Line(info, l);
        SCOPED_TRACE("line " + std::to_string(l));
        EXPECT_LE(line.maxAdvance, kWidth);
        const auto first = size_t(line.firstCharacterIndex), lastVisible = size_t(line.lastVisibleCharacterIndex);
        EXPECT_NE(text[first], u' ');
        EXPECT_NE(text[lastVisible], u' ');
        for (size_t c = first; c <= size_t(line.lastCharacterIndex); ++c)
            ASSERT_EQ(Element(info, int32_t(c)).lineNumber, l) << "character " << c;
        if (l + 1 == info->lineCount)
            continue;
        const auto next = size_t(Line(info, l + 1).firstCharacterIndex);
        ASSERT_EQ(next, size_t(line.lastCharacterIndex) + 1);
        EXPECT_EQ(text[next - 1], u' ') << "broken inside a word at " << next;
        size_t wordEnd = next;
        while (wordEnd < text.size() && text[wordEnd] != u' ')
            ++wordEnd;
        EXPECT_GT(span(first, wordEnd), kWidth) << "the next line's first word fits";
        EXPECT_NEAR(line.maxAdvance - Element(info, int32_t(first)).origin, span(first, lastVisible + 1), 0.01);
    }
}
} // namespace
