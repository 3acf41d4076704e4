#pragma once
// What a rich-text font asset is made of, from a TrueType or OpenType face: FreeType's signed
// distance fields (FT_RENDER_MODE_SDF, the given spread) of the asked characters packed into an
// Alpha8 atlas (rows of glyphs, one pixel apart, the top row of the atlas first), one record per
// glyph in atlas pixels at the point size, the face's vertical metrics, and the kerning pairs of
// the face's kerning table among the asked characters. Characters the face lacks are left out.
// Any thread; FreeType is opened per call.
#include <cstdint>
#include <string>
#include <vector>

struct RasterizedGlyph
{
    uint32_t code;
    // The rectangle on the atlas (x, y from its top-left corner), that corner against the pen on
    // the baseline (y up), the advance.
    float x, y, width, height;
    float xOffset, yOffset, xAdvance;
};

struct RasterizedKerningPair
{
    uint32_t first;
    uint32_t second;
    float xAdvance;
};

struct RasterizedFace
{
    std::string familyName;
    float pointSize;
    float lineHeight;
    float ascender;
    float descender;
    float capHeight;
    float underlineOffset;
    float underlineThickness;
    float padding;
};

struct RasterizedFontAsset
{
    RasterizedFace face;
    std::vector<RasterizedGlyph> glyphs;
    std::vector<RasterizedKerningPair> kerningPairs;
    int32_t atlasWidth = 0;
    int32_t atlasHeight = 0;
    // atlasWidth x atlasHeight bytes, row 0 at the bottom as textures store them; 128 on the
    // outline, more inside.
    std::vector<uint8_t> atlas;
    // The distance range in atlas pixels: the material's gradient scale.
    float gradientScale = 0.0f;
};

struct FontAssetRequest
{
    std::u32string characters;
    int32_t pointSize = 36;
    int32_t spread = 5;
    int32_t atlasWidth = 512;
    int32_t atlasHeight = 512;
};

// False with a message for a file FreeType cannot read, a request out of range (point size 4 to
// 512, spread 2 to 32, an atlas side 16 to 4096) or glyphs that do not fit the atlas.
bool RasterizeFontAsset(const std::vector<uint8_t>& file, const FontAssetRequest& request, RasterizedFontAsset& out,
                        std::string& error);
