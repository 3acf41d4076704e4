/*
 * Checks the format tables and size functions against values written out by hand, so a change to
 * an enum value, a range or a rounding rule shows up as a named case. The tests are independent of
 * each other and need no graphics device. Formats are mostly raw numbers converted to
 * TextureFormat, which brings in values outside the enum; its fixed int32_t type makes such
 * conversions well defined. The failing number is streamed into the message in the loops.
 */
#include "Runtime/Graphics/Formats/TextureFormat.h"

#include <gtest/gtest.h>

#include <bit>

TEST(TextureFormat, BytesPerPixel)
{
    struct Case
    {
        int32_t format;
        uint32_t bytes;
    };
    // The last rows sit just outside the valid ranges (-1, 66, 999, 1003), where a wrong bound
    // would read past a table.
    const Case cases[] = {{1, 1},    {2, 2},    {3, 3},  {4, 4},  {5, 4},  {6, 16},  {7, 2},
                          {8, 3},    {9, 2},    {10, 0}, {13, 2}, {14, 4}, {17, 8},  {20, 16},
                          {23, 12},  {34, 0},   {35, 0}, {62, 2}, {63, 1}, {65, 0},  {1000, 4},
                          {1001, 1}, {1002, 2}, {0, 0},  {-1, 0}, {66, 0}, {999, 0}, {1003, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetBytesFromTextureFormat(TextureFormat(c.format)), c.bytes) << c.format;
}

TEST(TextureFormatLayout, MasksFitThePixelAndDoNotOverlap)
{
    // Runs from below the first value to past the last internal one, so the unassigned gaps and
    // the outer edges are covered too.
    for (int32_t format = -1; format < 1010; ++format)
    {
        const TextureFormatLayout& d = GetTextureFormatLayout(TextureFormat(format));
        // Each bool adds 0 or 1, so the sum is the number of channel kinds a record claims. 0
        // marks the default layout; more than 1 would leave a reader unsure which type to read.
        const int kinds = d.hasByteChannels + d.hasFloat32Channels + d.hasFloat16Channels;
        if (kinds == 0)
        {
            EXPECT_EQ(d.bytesPerPixel, 0u) << format;
            continue;
        }
        EXPECT_EQ(kinds, 1) << format;
        EXPECT_EQ(d.bytesPerPixel, GetBytesFromTextureFormat(TextureFormat(format))) << format;
        if (!d.hasByteChannels)
            continue;
        const uint32_t masks[] = {d.luminanceMask, d.alphaMask, d.redMask, d.greenMask, d.blueMask};
        // Collects the bits seen so far; a mask that shares a bit with it overlaps an earlier
        // channel.
        uint32_t all = 0;
        for (uint32_t mask : masks)
        {
            EXPECT_EQ(all & mask, 0u) << format;
            all |= mask;
        }
        const uint32_t pixelBits = d.bytesPerPixel * 8;
        // The highest used bit must be the pixel's top bit: RGB565 collects 0xFFFF, whose width is
        // 16. Unused bits lower down would not be noticed.
        EXPECT_EQ(std::bit_width(all), static_cast<int>(pixelBits)) << format;
        EXPECT_EQ(d.isLuminanceFormat, format == kTexFormatInternal8) << format;
    }
    EXPECT_EQ(GetTextureFormatLayout(kTexFormatARGB4444).redMask, 0x0F00u);
    EXPECT_EQ(GetTextureFormatLayout(kTexFormatABGR32).redMask, 0xFF000000u);
    EXPECT_TRUE(GetTextureFormatLayout(kTexFormatRGBAHalf).hasFloat16Channels);
    // R16 has 2 bytes per pixel in the size table but no layout record, so its layout reports 0.
    EXPECT_EQ(GetTextureFormatLayout(kTexFormatR16).bytesPerPixel, 0u);
}

TEST(TextureFormat, ImageSizes)
{
    struct Case
    {
        int32_t width, height, format;
        int64_t bytes;
    };
    // The rows cover the different rounding rules: 64 x 64 in format 49 is 13 x 13 blocks of 16
    // bytes, 2704 in all, and 1 x 1 in format 30 is lifted to 16 x 8 pixels of 2 bits, 32 bytes.
    // The last row passes only with 64-bit arithmetic.
    const Case cases[] = {
        {1, 1, 30, 32},     {1, 1, 32, 32},   {16, 16, 30, 64},
        {16, 16, 32, 128},  {5, 5, 34, 13},   {3, 7, 34, 14},
        {5, 5, 43, 25},     {5, 5, 10, 32},   {5, 5, 48, 64},
        {64, 64, 49, 2704}, {3, 3, 10, 8},    {17, 1, 30, 34},
        {2, 2, 34, 8},      {5, 5, 49, 16},   {0, 4, 4, 0},
        {64, 64, 28, 0},    {64, 64, 65, 0},  {8, 8, 36, 0},
        {4, 4, 21, 32},     {3, 2, 3, 18},    {12, 12, 53, 16},
        {13, 12, 59, 32},   {4, 4, 61, 16},   {4, 4, 60, 8},
        {-1, 4, 4, 0},      {7, 3, 1002, 42}, {65536, 65536, 20, int64_t(65536) * 65536 * 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateImageSize(c.width, c.height, TextureFormat(c.format)), c.bytes)
            << c.width << "x" << c.height << " format " << c.format;
}

TEST(TextureFormat, MipCountsAndChains)
{
    EXPECT_EQ(CalculateMipMapCount3D(300, 1, 1), 9);
    EXPECT_EQ(CalculateMipMapCount3D(65536, 1, 1), 17);
    EXPECT_EQ(CalculateMipMapCount3D(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount3D(0, 0, 0), 0);
    EXPECT_EQ(CalculateMipMapCount3D(5, 3, 1), 3);
    EXPECT_EQ(CalculateMipMapCount3D(2, 2, 256), 9);
    // 64 + 16 + 4 bytes for 4 x 4, 2 x 2 and 1 x 1.
    EXPECT_EQ(CalculateMipMapsSize(4, 4, kTexFormatRGBA32, 3), 84);
    EXPECT_EQ(CalculateMipMapsSize(0, 4, kTexFormatRGBA32, 3), 0);
    // Level 2 shifts the height of 2 down to 0, which is lifted back to 1.
    EXPECT_EQ(ComputeTextureLevelSize(8, 2, kTexFormatRGBA32, 2), 2 * 1 * 4);
    // DXT levels never drop below one block: 8, 8, 8 for 4x4, 2x2, 1x1.
    EXPECT_EQ(ComputeTextureFullChainSize(4, 4, kTexFormatDXT1), 24);
    // The shorter edge stays at 1 while the longer one keeps halving: 4 x 2, 2 x 1, 1 x 1.
    EXPECT_EQ(ComputeTextureFullChainSize(4, 2, kTexFormatRGB24), 24 + 6 + 3);
}

TEST(TextureFormat, Predicates)
{
    struct Case
    {
        int32_t format;
        bool valid, compressed, hdr, half, isFloat, alpha;
        int32_t blockSize, minimumMip;
        uint32_t uncompressedBytes;
    };
    // Many rows sit where the queries part ways: 28 has block size 4 but minimum mip 1, and 60 is
    // valid and not compressed, yet has 0 uncompressed bytes.
    const Case cases[] = {
        {0, false, false, false, false, false, false, 1, 1, 0},
        {1, true, false, false, false, false, true, 1, 1, 1},
        {6, true, false, true, false, true, true, 1, 1, 16},
        {9, true, false, false, false, false, true, 1, 1, 2},
        {10, true, true, false, false, false, false, 4, 4, 0},
        {15, true, false, true, true, false, false, 1, 1, 2},
        {22, true, false, true, false, false, false, 1, 1, 4},
        {24, true, true, true, false, false, false, 4, 4, 0},
        {28, true, true, false, false, false, false, 4, 1, 0},
        {31, true, true, false, false, false, true, 1, 16, 0},
        {33, true, true, false, false, false, true, 1, 8, 0},
        {36, false, false, false, false, false, false, 1, 1, 0},
        {44, true, true, false, false, false, false, 4, 4, 0},
        {50, true, true, false, false, false, false, 1, 1, 0},
        {57, true, true, false, false, false, true, 1, 1, 0},
        {60, true, false, false, false, false, false, 1, 8, 0},
        {61, true, false, false, false, false, true, 1, 8, 0},
        {64, true, true, false, false, false, false, 4, 4, 0},
        {65, true, true, false, false, false, true, 4, 4, 0},
        {66, false, false, false, false, false, false, 1, 1, 0},
        {1001, false, false, false, false, false, false, 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        const TextureFormat f = TextureFormat(c.format);
        EXPECT_EQ(IsValidTextureFormat(f), c.valid) << c.format;
        EXPECT_EQ(IsCompressedTextureFormat(f), c.compressed) << c.format;
        EXPECT_EQ(IsHDRTextureFormat(f), c.hdr) << c.format;
        EXPECT_EQ(IsHalfTextureFormat(f), c.half) << c.format;
        EXPECT_EQ(IsFloatTextureFormat(f), c.isFloat) << c.format;
        EXPECT_EQ(HasAlphaTextureFormat(f), c.alpha) << c.format;
        EXPECT_EQ(GetTextureFormatBlockSize(f), c.blockSize) << c.format;
        EXPECT_EQ(GetMinimumTextureMipSizeForFormat(f), c.minimumMip) << c.format;
        EXPECT_EQ(GetBytesPerPixelUncompressed(f), c.uncompressedBytes) << c.format;
    }
    EXPECT_EQ(GetImageAllocationPadding(), 16);
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(10, kTexFormatRGB24), 30u);
}

TEST(TextureFormat, ReadPixelsDestinationsAndRenderTextureFormats)
{
    EXPECT_TRUE(CanReadPixelsIntoFormat(kTexFormatAlpha8, 16));
    EXPECT_TRUE(CanReadPixelsIntoFormat(kTexFormatAlpha8, 8));
    EXPECT_TRUE(CanReadPixelsIntoFormat(kTexFormatAlpha8, 11));
    EXPECT_FALSE(CanReadPixelsIntoFormat(kTexFormatAlpha8, 0));
    // The seven formats in the inner loop must be accepted for each renderer type tried, including
    // 0, where Alpha8 is refused.
    for (int32_t renderer : {0, 8, 11, 16})
    {
        EXPECT_FALSE(CanReadPixelsIntoFormat(kTexFormatBGRA32, renderer));
        for (TextureFormat f : {kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32, kTexFormatARGBFloat,
                                kTexFormatRGBAHalf, kTexFormatRGBAFloat, kTexFormatRG16})
            EXPECT_TRUE(CanReadPixelsIntoFormat(f, renderer)) << f;
    }
    // Comparing both answers over 0 to 29 also catches a range that has grown too wide.
    for (int32_t rt = 0; rt < 30; ++rt)
    {
        EXPECT_EQ(IsDepthRTFormat(rt), rt == 1 || rt == 3) << rt;
        EXPECT_EQ(IsHalfOrFloatRTFormat(rt), rt == 2 || (rt >= 11 && rt <= 15) || rt == 22) << rt;
    }
}
