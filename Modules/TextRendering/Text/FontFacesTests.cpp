/*
 * Runs the face lookup, the glyph renderer and FreeType's memory accounting against a real DejaVu
 * Sans that is located at run time. ReadDejaVuSans supplies the raw font bytes and MakeDynamicFont
 * turns names and bytes into a loaded dynamic font, so a test can pick the embedded face, a system
 * face or both. The assertions then read the core's name list, face cache and metrics directly.
 * The FreeType library is shared by the tests, so the one that shuts it down has to start it again
 * before it ends.
 */
#include "Modules/TextRendering/Text/FontFaces.h"

#include "Classes/Fonts/SystemFonts.h"
#include "Modules/TextRendering/Text/FreeTypeLibrary.h"
#include "Modules/TextRendering/Text/GlyphBitmap.h"
#include "Modules/TextRendering/Text/TextTestFixture.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/TestSupport/TrackingAllocator.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using TextRendering::Font;
using TextRendering::FontCore;
using TextRendering::GlyphBitmap;

namespace
{
// The test fonts come from the fonts-dejavu-core package, found through fontconfig.
std::vector<char> ReadDejaVuSans()
{
    const SystemFontInfo info = VorunFindFont("DejaVu Sans", false, 0);
    // A file that cannot be opened gives an empty vector instead of an error, so a test that
    // depends on the bytes has to check for them first.
    std::ifstream file(info.path.c_str(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class FontFacesTest : public TextTest
{
  protected:
    // A dynamic font of nominal size 16 over the given names and embedded bytes.
    Font& MakeDynamicFont(std::vector<const char*> names, const std::vector<char>& bytes = {})
    {
        Font& font = MakeFont();
        font.SetFontSize(16);
        FontCore& core = font.GetCore();
        // The case value is what makes the font dynamic. It has to be set, along with the names
        // and bytes, before OnCreatedOrLoaded opens faces and takes the metrics from them.
        core.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        for (const char* name : names)
            core.m_FontNames.push_back(EngineString(name));
        for (char byte : bytes)
            core.m_FontData.push_back(byte);
        font.OnCreatedOrLoaded(1);
        return font;
    }
};

TEST_F(FontFacesTest, FreeTypeAllocatesUnderItsLabelAndFreesEverything)
{
    TrackingAllocator tracker;
    const MemLabelId label = tracker.AddLabel();
    // The running library is shut down first, because only a fresh start puts its blocks under the
    // tracked label.
    TextRendering::CleanupFreeType();
    ASSERT_TRUE(TextRendering::InitializeFreeType(label));
    EXPECT_GT(tracker.GetLiveBlockCount(label), 0);
    const std::vector<char> bytes = ReadDejaVuSans();
    ASSERT_FALSE(bytes.empty());
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(TextRendering::GetFreeTypeLibrary(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                                 static_cast<FT_Long>(bytes.size()), 0, &face),
              0);
    FT_Done_Face(face);
    TextRendering::CleanupFreeType();
    // The count reaches zero only if the blocks of the opened face and those of the library itself
    // have both been returned.
    EXPECT_EQ(tracker.GetLiveBlockCount(label), 0);
    // The tracker is local to this test, so the library is restarted without its label for the
    // tests that follow.
    ASSERT_TRUE(TextRendering::InitializeFreeType());
}

TEST_F(FontFacesTest, EmbeddedFaceComesFirstInTheNamesAndSetsTheMetrics)
{
    LogCapture log;
    Font& font = MakeDynamicFont({}, ReadDejaVuSans());
    EXPECT_EQ(log.CountMessage("Font does not contain font names!"), 1u);
    const FontCore& core = font.GetCore();
    // The embedded family name is put in front of the Arial that stands in for the missing names,
    // which makes two.
    ASSERT_EQ(core.m_FontNames.size(), 2u);
    EXPECT_STREQ(core.m_FontNames[0].c_str(), "DejaVu Sans");
    EXPECT_STREQ(core.m_FontNames[1].c_str(), "Arial");
    ASSERT_EQ(core.m_FaceCache.size(), 1u);
    EXPECT_STREQ(core.m_FaceCache.begin()->first.name.c_str(), "DejaVu Sans");
    // DejaVu Sans: ascender 1901 and height 2384 of 2048 units.
    EXPECT_NEAR(core.m_Ascent, 1901.0f * 16.0f / 2048.0f, 1e-3f);
    // With 2048 units to the em, size 16 gives a line spacing of 18.625 and an ascent of about
    // 14.85.
    EXPECT_NEAR(font.GetLineSpacing(), 2384.0f * 16.0f / 2048.0f, 1e-3f);

    // A name already first is not repeated.
    Font& named = MakeDynamicFont({"DejaVu Sans"}, ReadDejaVuSans());
    EXPECT_EQ(named.GetCore().m_FontNames.size(), 1u);

    log.Clear();
    // Ten bytes that are no font are reported once, and the load still runs to its end.
    MakeDynamicFont({"DejaVu Sans"}, {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    EXPECT_EQ(log.CountMessage("Failed to load font from memory"), 1u);
}

TEST_F(FontFacesTest, SystemFacesAreFoundByFamilyAndMissesRemembered)
{
    Font& font = MakeDynamicFont({"No Such Family Here", "DejaVu Sans"});
    FontCore& core = font.GetCore();
    // The names are tried in order: the first one misses and leaves a null entry, and the second
    // one answers.
    FT_FaceRec_* face = TextRendering::FindFaceForCharacter(core, 0, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, "DejaVu Sans");
    const auto miss = core.m_FaceCache.find(TextRendering::FontFaceKey{EngineString("No Such Family Here"), 0});
    ASSERT_NE(miss, core.m_FaceCache.end());
    EXPECT_EQ(miss->second, nullptr);
    // The metrics come from a system face here, since this font has no embedded bytes and its
    // first name has no face.
    EXPECT_NE(core.m_Ascent, 0.0f);

    // " Bold" in a name asks for the family's bold face.
    Font& bold = MakeDynamicFont({"DejaVu Sans Bold"});
    // The requested style is 0, so the bold bit can only come from the name's suffix.
    FT_FaceRec_* boldFace = TextRendering::FindFaceForCharacter(bold.GetCore(), 0, 'A');
    ASSERT_NE(boldFace, nullptr);
    EXPECT_EQ(TextRendering::StyleBitsOfFace(*boldFace), 1);

    // The default fallback list ends with "LastResort".
    const dynamic_array<EngineString>& fallbacks = TextRendering::DefaultFallbackFontNames();
    ASSERT_GT(fallbacks.size(), 10u);
    EXPECT_STREQ(fallbacks[0].c_str(), "Arial");
    EXPECT_STREQ(fallbacks.back().c_str(), "LastResort");
}

TEST_F(FontFacesTest, GlyphsRenderWithSyntheticStyles)
{
    Font& font = MakeDynamicFont({"DejaVu Sans"}, ReadDejaVuSans());
    FontCore& core = font.GetCore();
    const GlyphBitmap regular = RenderGlyphBitmap(core, 'l', 32, 1.0f, 0);
    ASSERT_NE(regular.pixels, nullptr);
    EXPECT_GT(regular.rows, regular.width);
    EXPECT_GE(regular.pitch, regular.width);
    // The quad hangs down from its top edge, so its height is the negated row count at a render
    // scale of 1.
    EXPECT_FLOAT_EQ(regular.vert.height, -static_cast<float>(regular.rows));
    EXPECT_GT(regular.advance, 0.0f);

    // The family has no italic face here: the regular one is sheared, which widens the glyph.
    const GlyphBitmap italic = RenderGlyphBitmap(core, 'l', 32, 1.0f, 2);
    ASSERT_NE(italic.pixels, nullptr);
    EXPECT_GT(italic.width, regular.width + 4);
    // The render scale doubles the pixels but not the quad.
    const GlyphBitmap doubled = RenderGlyphBitmap(core, 'l', 32, 2.0f, 0);
    // Bitmaps have whole rows at either scale, so the doubled count may be off by up to two.
    EXPECT_NEAR(static_cast<float>(doubled.rows), 2.0f * static_cast<float>(regular.rows), 2.0f);
    EXPECT_NEAR(doubled.vert.height, regular.vert.height, 1.0f);

    // A space has an advance but nothing to draw.
    const GlyphBitmap space = RenderGlyphBitmap(core, ' ', 32, 1.0f, 0);
    EXPECT_EQ(space.pixels, nullptr);
    EXPECT_GT(space.advance, 0.0f);
}

TEST_F(FontFacesTest, RenderingModesChooseLoadFlags)
{
    struct Case
    {
        int32_t mode;
        int32_t flags;
        bool error;
    };
    // Modes 0 and 3 share their flags. Values on either side of the range 0 to 3 get the same
    // flags too, but with an error message.
    const Case cases[] = {{0, FT_LOAD_NO_HINTING, false},  {1, FT_LOAD_DEFAULT, false},
                          {2, FT_LOAD_TARGET_MONO, false}, {3, FT_LOAD_NO_HINTING, false},
                          {4, FT_LOAD_NO_HINTING, true},   {-1, FT_LOAD_NO_HINTING, true}};
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(TextRendering::LoadFlagsOfRenderingMode(c.mode), c.flags) << c.mode;
        EXPECT_EQ(log.CountMessage("Unknown font rendering mode."), c.error ? 1u : 0u);
    }

    // Mono glyphs are converted to 256 grey levels.
    Font& font = MakeDynamicFont({"DejaVu Sans"}, ReadDejaVuSans());
    font.GetCore().m_FontRenderingMode = 2;
    const GlyphBitmap mono = RenderGlyphBitmap(font.GetCore(), 'A', 24, 1.0f, 0);
    ASSERT_NE(mono.pixels, nullptr);
    // The loop covers the full pitch, so the padding bytes at the end of each row must be 0 or 255
    // as well.
    for (int32_t i = 0; i < mono.rows * mono.pitch; ++i)
        ASSERT_TRUE(mono.pixels[i] == 0 || mono.pixels[i] == 255) << i;
}
} // namespace
