/*
 * Turns the bytes of a font into a distance-field atlas with glyph records, kerning pairs and face
 * metrics. RasterizeFontAsset checks the request, opens FreeType for this one call and then takes
 * each character through loading, rendering, placing by ShelfPacker and copying by CopyBitmap.
 * Kerning is read after that loop because it pairs up the glyphs recorded there. The loading steps
 * share the face's single glyph slot, so whatever is needed from a glyph must be taken before the
 * next one is loaded. The output is reset once the font has opened; a failure before that leaves
 * it untouched, a later one leaves it partly filled.
 */
#include "Tools/DataWriter/FontAssetRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cstring>

namespace
{
// Empty pixels to the left of and above each placed bitmap. This keeps neighbours apart, while a
// bitmap may still touch the right or bottom edge of the atlas.
constexpr int32_t kGap = 1;

// Closes what it opened, whichever way the call returns.
struct FreeTypeSession
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes first because FT_Done_FreeType also destroys the faces of its library; in the
    // other order the face would be released twice. The null checks cover a call that returned
    // before either was opened.
    ~FreeTypeSession()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// FreeType gives these values in 26.6 fixed point, 64 units to the pixel: 2560 becomes 40 and -96
// becomes -1.5.
float Pixels(FT_Pos value) { return static_cast<float>(value) / 64.0f; }

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// Rows of glyphs from the top; x, y of each placed bitmap.
class ShelfPacker
{
  public:
    ShelfPacker(int32_t width, int32_t height) : m_Width(width), m_Height(height) {}
    // Fills the current row from the left and starts a new one below its tallest bitmap when the
    // width runs out. In an atlas 64 wide, bitmaps of 30 x 20, 30 x 25 and 10 x 10 land at (1, 1),
    // (32, 1) and (1, 27): the third would need 62 + 11 pixels, so it moves down by the row height
    // of 26.
    bool Place(int32_t width, int32_t height, int32_t& x, int32_t& y)
    {
        // A bitmap wider than a whole row would not fit after a wrap either, so it is refused
        // before the row is given up.
        if (width + kGap > m_Width)
            return false;
        if (m_X + width + kGap > m_Width)
        {
            m_Y += m_RowHeight;
            m_X = 0;
            m_RowHeight = 0;
        }
        if (m_Y + height + kGap > m_Height)
            return false;
        x = m_X + kGap;
        y = m_Y + kGap;
        m_X += width + kGap;
        m_RowHeight = std::max(m_RowHeight, height + kGap);
        return true;
    }

  private:
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_RowHeight = 0;
};

// Does no bounds checks of its own: x and top must come from a successful Place for this bitmap's
// size. In an atlas 128 high, a bitmap placed at top 1 has its first row written to row 126.
void CopyBitmap(const FT_Bitmap& bitmap, int32_t x, int32_t top, RasterizedFontAsset& out)
{
    for (uint32_t row = 0; row < bitmap.rows; ++row)
    {
        // Textures store the bottom row first.
        const int32_t atlasRow = out.atlasHeight - 1 - (top + static_cast<int32_t>(row));
        // Rows are stepped by the pitch, which can be larger than the width when rows are padded;
        // only the width is copied.
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::memcpy(out.atlas.data() + static_cast<size_t>(atlasRow) * static_cast<size_t>(out.atlasWidth) + x, source,
                    bitmap.width);
    }
}

// Needs the pixel size to be set already, as the size metrics and y_scale depend on it.
void ReadFace(FT_Face face, const FontAssetRequest& request, RasterizedFace& out)
{
    const FT_Size_Metrics& metrics = face->size->metrics;
    out.familyName = face->family_name != nullptr ? face->family_name : "";
    out.pointSize = static_cast<float>(request.pointSize);
    out.lineHeight = Pixels(metrics.height);
    out.ascender = Pixels(metrics.ascender);
    out.descender = Pixels(metrics.descender);
    // Underline values are in font units, and y_scale turns them into 26.6 pixels. With 2048 units
    // to the em at size 40, a position of -256 becomes -320, which is -5 pixels.
    out.underlineOffset = Pixels(FT_MulFix(face->underline_position, metrics.y_scale));
    out.underlineThickness = Pixels(FT_MulFix(face->underline_thickness, metrics.y_scale));
    out.padding = static_cast<float>(request.spread);
    // Stays 0 when the face has no H or it cannot be loaded; that is not an error.
    out.capHeight = 0.0f;
    const FT_UInt capital = FT_Get_Char_Index(face, 'H');
    if (capital != 0 && FT_Load_Glyph(face, capital, FT_LOAD_NO_BITMAP) == 0)
        out.capHeight = Pixels(face->glyph->metrics.horiBearingY);
}

// Tries every ordered pair, a glyph with itself included, since A before V and V before A can
// differ: 3 glyphs mean 9 lookups. Unfitted values keep their fractions of a pixel, and pairs
// without an adjustment are dropped.
void ReadKerning(FT_Face face, const std::vector<RasterizedGlyph>& glyphs, RasterizedFontAsset& out)
{
    if (!FT_HAS_KERNING(face))
        return;
    for (const RasterizedGlyph& left : glyphs)
        for (const RasterizedGlyph& right : glyphs)
        {
            FT_Vector delta{};
            if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left.code), FT_Get_Char_Index(face, right.code),
                               FT_KERNING_UNFITTED, &delta) == 0 &&
                delta.x != 0)
                out.kerningPairs.push_back({left.code, right.code, Pixels(delta.x)});
        }
}
} // namespace

bool RasterizeFontAsset(const std::vector<uint8_t>& file, const FontAssetRequest& request, RasterizedFontAsset& out,
                        std::string& error)
{
    // Both ends of each range are allowed. Checking first also bounds the atlas allocation, at
    // most 4096 x 4096 bytes.
    if (!InRange(request.pointSize, 4, 512) || !InRange(request.spread, 2, 32) ||
        !InRange(request.atlasWidth, 16, 4096) || !InRange(request.atlasHeight, 16, 4096))
    {
        error = "point size 4 to 512, spread 2 to 32 and atlas sides 16 to 4096 expected";
        return false;
    }
    FreeTypeSession session;
    if (FT_Init_FreeType(&session.library) != 0)
    {
        error = "FreeType cannot start";
        return false;
    }
    FT_Int spread = request.spread;
    // The spread is a setting of the library's outline distance-field renderer, so it must be in
    // place before any glyph is rendered. The order matters further: each step runs only if the
    // one before succeeded, so the size is never set on a face that did not open. A width of 0
    // means the same as the height.
    if (FT_Property_Set(session.library, "sdf", "spread", &spread) != 0 ||
        FT_New_Memory_Face(session.library, file.data(), static_cast<FT_Long>(file.size()), 0, &session.face) != 0 ||
        FT_Set_Pixel_Sizes(session.face, 0, static_cast<FT_UInt>(request.pointSize)) != 0)
    {
        error = "the font cannot be read";
        return false;
    }
    FT_Face face = session.face;
    out = RasterizedFontAsset{};
    out.atlasWidth = request.atlasWidth;
    out.atlasHeight = request.atlasHeight;
    // Zero is the far outside of a distance field, so gaps and unused space never show as part of
    // a glyph.
    out.atlas.assign(static_cast<size_t>(out.atlasWidth) * static_cast<size_t>(out.atlasHeight), 0);
    out.gradientScale = static_cast<float>(request.spread);
    ShelfPacker packer(out.atlasWidth, out.atlasHeight);
    for (char32_t character : request.characters)
    {
        const FT_UInt index = FT_Get_Char_Index(face, character);
        // Index 0 is the face's missing glyph. Such characters and repeats are skipped without an
        // error, so the records follow first appearance: "AVA" gives A, V.
        if (index == 0 || std::any_of(out.glyphs.begin(), out.glyphs.end(),
                                      [&](const RasterizedGlyph& g) { return g.code == character; }))
            continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        {
            error = "glyph " + std::to_string(static_cast<uint32_t>(character)) + " cannot be loaded";
            return false;
        }
        FT_GlyphSlot slot = face->glyph;
        // A space has an outline without points. It skips rendering and placing but still gets a
        // record, with an empty rectangle and its advance.
        const bool drawn = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0;
        if (drawn && FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) != 0)
        {
            error = "glyph " + std::to_string(static_cast<uint32_t>(character)) + " cannot be rendered";
            return false;
        }
        RasterizedGlyph glyph{static_cast<uint32_t>(character), 0, 0, 0, 0, 0, 0, Pixels(slot->advance.x)};
        if (drawn && slot->bitmap.width > 0 && slot->bitmap.rows > 0)
        {
            const int32_t width = static_cast<int32_t>(slot->bitmap.width);
            const int32_t height = static_cast<int32_t>(slot->bitmap.rows);
            int32_t x = 0;
            int32_t y = 0;
            if (!packer.Place(width, height, x, y))
            {
                error = "the glyphs do not fit a " + std::to_string(out.atlasWidth) + " x " +
                        std::to_string(out.atlasHeight) + " atlas";
                return false;
            }
            CopyBitmap(slot->bitmap, x, y, out);
            glyph.x = static_cast<float>(x);
            glyph.y = static_cast<float>(y);
            glyph.width = static_cast<float>(width);
            glyph.height = static_cast<float>(height);
            // The rendered bitmap includes the spread on every side, and so do the rectangle and
            // these offsets: an outline of 20 x 30 with spread 6 takes 32 x 42 pixels.
            glyph.xOffset = static_cast<float>(slot->bitmap_left);
            glyph.yOffset = static_cast<float>(slot->bitmap_top);
        }
        out.glyphs.push_back(glyph);
    }
    ReadKerning(face, out.glyphs, out);
    ReadFace(face, request, out.face);
    return true;
}
