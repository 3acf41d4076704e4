/*
 * Checks the table of GI texture types, the textures built from it and the size rule of the input
 * point view. The first test runs one list of cases through GetGITextureTypeInfo and, for the
 * 8-bit formats, also through BuildSystemTexture, so the description and the finished texture must
 * agree. The second checks the width and height that GetInputPointsTextureSize hands back through
 * its reference parameters.
 */
#include "Runtime/GI/Engine/GISystemTextures.h"

#include "Runtime/GI/Engine/GIDebugTextures.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
TEST(GISystemTextures, EachTypeHasItsNameFormatAndSamplingAndStartsBlack)
{
    struct Case
    {
        int32_t type;
        bool rgb9e5;
        const char* name;
        TextureFormat format;
        int32_t lightmapFormat, colorSpace;
        bool point;
    };
    // Type 3 is listed twice because its suffix, format and lightmap format follow the flag. Types
    // 8 and 14 stand for those the table lacks, whose name ends after the size.
    const Case cases[] = {
        {0, true, "Vorun GI (4x2) Charting", kTexFormatRGBA32, 0, 1, true},
        {1, true, "Vorun GI (4x2) Albedo", kTexFormatRGBA32, 0, 1, true},
        {2, true, "Vorun GI (4x2) Emissive fp16", kTexFormatRGBAHalf, 0, 0, true},
        {3, true, "Vorun GI (4x2) Irradiance RGB9e5", kTexFormatRGB9e5Float, 0, 0, false},
        {3, false, "Vorun GI (4x2) Irradiance RGBM", kTexFormatRGBA32, 9, 0, false},
        {4, true, "Vorun GI (4x2) Realtime Directionality", kTexFormatRGBA32, 0, 0, false},
        {5, true, "Vorun GI (4x2) Baked", kTexFormatRGBA32, 2, 1, false},
        {7, true, "Vorun GI (4x2) Input Workspace", kTexFormatRGBA32, 0, 1, true},
        {9, true, "Vorun GI (4x2) Baked Albedo", kTexFormatARGB32, 0, 1, true},
        {10, true, "Vorun GI (4x2) Baked Emissive fp16", kTexFormatRGBAHalf, 0, 0, true},
        {13, true, "Vorun GI (4x2) Baked UV Overlap", kTexFormatRGBA32, 0, 1, true},
        {8, true, "Vorun GI (4x2)", kTexFormatRGBA32, 0, 1, false},
        {14, true, "Vorun GI (4x2)", kTexFormatRGBA32, 0, 1, false},
    };
    for (const Case& c : cases)
    {
        const GITextureTypeInfo info = GetGITextureTypeInfo(c.type, c.rgb9e5);
        EXPECT_EQ("Vorun GI (4x2)" + std::string(info.nameSuffix), c.name);
        EXPECT_EQ(info.format, c.format) << c.name;
        EXPECT_EQ(info.lightmapFormat, c.lightmapFormat) << c.name;
        EXPECT_EQ(info.colorSpace, c.colorSpace) << c.name;
        EXPECT_EQ(info.pointFilter, c.point) << c.name;
        // Without a device only the 8-bit formats can be made.
        if (c.format != kTexFormatRGBA32 && c.format != kTexFormatARGB32)
            continue;
        // Made anew for each case, so that the message check below speaks of this type alone.
        LogCapture log;
        Texture2D* texture = BuildSystemTexture(4, 2, c.type, c.rgb9e5);
        // Fatal on null, since the lines below dereference the texture.
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(std::string(texture->GetName()), c.name);
        EXPECT_EQ(texture->GetTextureFormat(), c.format) << c.name;
        EXPECT_EQ(texture->GetLightmapFormat(), c.lightmapFormat) << c.name;
        EXPECT_EQ(texture->GetStoredColorSpace(), c.colorSpace) << c.name;
        EXPECT_EQ(texture->GetSettings().m_FilterMode == 0, c.point) << c.name;
        EXPECT_EQ(texture->GetSettings().m_WrapU, 1) << c.name;
        EXPECT_EQ(texture->GetHideFlags(), 61) << c.name;
        const SharedTextureData* pixels = texture->GetTextureData();
        // Black here means that every byte is zero, alpha included.
        EXPECT_TRUE(std::all_of(pixels->data.begin(), pixels->data.end(), [](uint8_t b) { return b == 0; })) << c.name;
        const bool unhandled = c.type == 8 || c.type > 13;
        EXPECT_EQ(log.Contains("Explicitly handle all the GI texture types in BuildSystemTexture."), unhandled)
            << c.name;
        DestroySingleObject(texture);
    }
    // A width of zero must give null, not an empty texture.
    EXPECT_EQ(BuildSystemTexture(0, 2, 1, true), nullptr);
}

TEST(GISystemTextures, TheInputPointViewIsAboutSquareWithARowToSpare)
{
    struct Case
    {
        int32_t points, width, height;
    };
    // The expected sizes fit a width of the whole square root, at least 1, and a height of points
    // / width + 1: 10 points give 3 and 10 / 3 + 1 = 4, while 16 give 4 and 5, one row more than
    // the points fill.
    for (const Case c : {Case{10, 3, 4}, Case{0, 1, 1}, Case{1, 1, 2}, Case{16, 4, 5}, Case{17, 4, 5}})
    {
        int32_t width = 0, height = 0;
        GetInputPointsTextureSize(c.points, width, height);
        EXPECT_EQ(width, c.width) << c.points << " points";
        EXPECT_EQ(height, c.height) << c.points << " points";
    }
}
} // namespace
