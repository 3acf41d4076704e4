// Font assets' distance fields, glyph records, face metrics and kerning from DejaVu Sans
// (fonts-dejavu-core), and the refusals of bad files and requests.
#include "Tools/DataWriter/FontAssetRasterizer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A file that cannot be opened gives an empty vector rather than an error, which is why the first
// test asserts that there are bytes.
std::vector<uint8_t> DejaVuSans()
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Glyph records count from the top while the bytes start at the bottom row, so the row is flipped:
// in an atlas 128 high, 0 from the top is row 127.
uint8_t At(const RasterizedFontAsset& asset, int32_t x, int32_t yFromTop)
{
    return asset.atlas[static_cast<size_t>(asset.atlasHeight - 1 - yFromTop) * asset.atlasWidth + x];
}

TEST(FontAssetRasterizer, GlyphsAreDistanceFieldsPackedApartWithTheFacesMetrics)
{
    const std::vector<uint8_t> file = DejaVuSans();
    ASSERT_FALSE(file.empty());
    FontAssetRequest request;
    // Seven characters for five records: the second A is a repeat and U+4E00 has no glyph in this
    // face. The space stays, as it has an advance.
    request.characters = U"AVB A\u00e9\u4e00";
    request.pointSize = 40;
    request.spread = 6;
    request.atlasWidth = 128;
    request.atlasHeight = 128;
    RasterizedFontAsset asset;
    std::string error;
    ASSERT_TRUE(RasterizeFontAsset(file, request, asset, error)) << error;

    std::vector<uint32_t> codes;
    for (const RasterizedGlyph& glyph : asset.glyphs)
        codes.push_back(glyph.code);
    EXPECT_EQ(codes, (std::vector<uint32_t>{'A', 'V', 'B', ' ', 0xe9})) << "once each; the face lacks U+4E00";
    EXPECT_EQ(asset.gradientScale, 6.0f);
    EXPECT_EQ(asset.face.padding, 6.0f);
    EXPECT_EQ(asset.face.pointSize, 40.0f);
    EXPECT_EQ(asset.face.familyName, "DejaVu Sans");
    EXPECT_GT(asset.face.ascender, asset.face.capHeight);
    EXPECT_GT(asset.face.capHeight, 20.0f);
    EXPECT_LT(asset.face.descender, 0.0f);
    // Ascender, descender and line height are each rounded to whole pixels, so their sum may be
    // off by one.
    EXPECT_GE(asset.face.lineHeight, asset.face.ascender - asset.face.descender - 1.0f) << "rounded metrics";
    EXPECT_LT(asset.face.underlineOffset, 0.0f);

    // Index 3 relies on the order of the codes checked above.
    const RasterizedGlyph& space = asset.glyphs[3];
    EXPECT_EQ(space.width, 0.0f) << "nothing to draw";
    EXPECT_GT(space.xAdvance, 0.0f);
    for (size_t i = 0; i < asset.glyphs.size(); ++i)
    {
        const RasterizedGlyph& glyph = asset.glyphs[i];
        // The space has no bitmap, so the position and pixel checks do not apply to it.
        if (glyph.width == 0.0f)
            continue;
        SCOPED_TRACE(glyph.code);
        // The packer leaves one pixel before each bitmap, so x starts at 1. There is no such gap
        // at the far edges, where a glyph may end exactly at 128.
        EXPECT_GE(glyph.x, 1.0f);
        EXPECT_LE(glyph.x + glyph.width, 128.0f);
        EXPECT_LE(glyph.y + glyph.height, 128.0f);
        // The top of the bitmap is above the baseline for each of these characters.
        EXPECT_GT(glyph.yOffset, 0.0f);
        // The spread leaves the border outside the outline and some pixel is inside it.
        const int32_t x0 = static_cast<int32_t>(glyph.x);
        const int32_t y0 = static_cast<int32_t>(glyph.y);
        const int32_t w = static_cast<int32_t>(glyph.width);
        const int32_t h = static_cast<int32_t>(glyph.height);
        // Collects the highest value in the glyph, its deepest point inside the outline.
        uint8_t inside = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
            {
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                {
                    EXPECT_LT(At(asset, x0 + x, y0 + y), 128) << x << ", " << y;
                }
                inside = std::max(inside, At(asset, x0 + x, y0 + y));
            }
        // With a spread of 6 one pixel of depth adds about 128 / 6, or 21, so a value above 150
        // lies a little more than one pixel inside the outline at 128.
        EXPECT_GT(inside, 150) << "well inside the outline";
        // Comparing with earlier glyphs only still covers each pair once.
        for (size_t j = 0; j < i; ++j)
        {
            const RasterizedGlyph& other = asset.glyphs[j];
            // One free pixel along either axis is enough. Beside a glyph at x 1 and 30 wide, the
            // next may start at 32, since pixel 31 is the gap. Glyphs on different rows pass
            // through the y terms.
            const bool apart = glyph.x >= other.x + other.width + 1 || other.x >= glyph.x + glyph.width + 1 ||
                               glyph.y >= other.y + other.height + 1 || other.y >= glyph.y + glyph.height + 1;
            EXPECT_TRUE(apart || other.width == 0.0f) << "against " << other.code;
        }
    }
    // Stays 0 when the pair is missing, so the last check fails for a missing pair as well as for
    // one that moves the letters apart.
    float av = 0.0f;
    for (const RasterizedKerningPair& pair : asset.kerningPairs)
    {
        EXPECT_NE(pair.xAdvance, 0.0f);
        if (pair.first == 'A' && pair.second == 'V')
            av = pair.xAdvance;
    }
    EXPECT_LT(av, 0.0f) << "A and V move closer";
}

TEST(FontAssetRasterizer, BadFilesAndRequestsAreRefused)
{
    const std::vector<uint8_t> file = DejaVuSans();
    // Makes a square atlas request for the 26 capitals; each case below spoils at most one part of
    // it.
    const auto request = [](int32_t pointSize, int32_t spread, int32_t side)
    {
        FontAssetRequest r;
        r.characters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        r.pointSize = pointSize;
        r.spread = spread;
        r.atlasWidth = side;
        r.atlasHeight = side;
        return r;
    };
    // The range cases pass the real font, so only the request can be at fault. In the small atlas,
    // a spread of 8 on both sides makes each bitmap more than 16 pixels wide and high. With the
    // gap, 26 of them need over 26 x 17 x 17 = 7514 pixels, and 64 x 64 has 4096.
    const struct
    {
        const char* what;
        std::vector<uint8_t> file;
        FontAssetRequest request;
        std::string error;
    } cases[] = {
        {"not a font", {'n', 'o', 't'}, request(32, 4, 256), "the font cannot be read"},
        {"an empty file", {}, request(32, 4, 256), "the font cannot be read"},
        {"a tiny point size", file, request(3, 4, 256),
         "point size 4 to 512, spread 2 to 32 and atlas sides 16 to 4096 expected"},
        {"a huge spread", file, request(32, 33, 256),
         "point size 4 to 512, spread 2 to 32 and atlas sides 16 to 4096 expected"},
        {"a small atlas", file, request(64, 8, 64), "the glyphs do not fit a 64 x 64 atlas"},
    };
    for (const auto& c : cases)
    {
        RasterizedFontAsset asset;
        std::string error;
        EXPECT_FALSE(RasterizeFontAsset(c.file, c.request, asset, error)) << c.what;
        // The whole message is compared, so rewording one in the rasterizer means changing it here
        // too.
        EXPECT_EQ(error, c.error) << c.what;
    }
}
} // namespace
