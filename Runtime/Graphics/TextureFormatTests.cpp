/*
 * Checks the byte count of single formats, then sweeps a range of values to see that each channel
 * record is consistent in itself and with the byte count.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <gtest/gtest.h>

#include <bit>

TEST(TextureFormat, BytesPerPixel)
{
    struct Case
    {
        int32_t format;
        uint32_t bytes;
    };
    // The last values probe the edges of both ranges: 0, -1, 66, 999 and 1003 must all give 0.
    const Case cases[] = {{1, 1},    {2, 2},    {3, 3},  {4, 4},  {5, 4},  {6, 16},  {7, 2},
                          {8, 3},    {9, 2},    {10, 0}, {13, 2}, {14, 4}, {17, 8},  {20, 16},
                          {23, 12},  {34, 0},   {35, 0}, {62, 2}, {63, 1}, {65, 0},  {1000, 4},
                          {1001, 1}, {1002, 2}, {0, 0},  {-1, 0}, {66, 0}, {999, 0}, {1003, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetBytesFromTextureFormat(TextureFormat(c.format)), c.bytes) << c.format;
}

TEST(TextureFormatLayout, MasksFitThePixelAndDoNotOverlap)
{
    // Runs from below the public range to past the internal one, so unassigned values are cast and
    // looked up too.
    for (int32_t format = -1; format < 1010; ++format)
    {
        const TextureFormatLayout& d = GetTextureFormatLayout(TextureFormat(format));
        // The flags add up as integers; a described format must have exactly one.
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
        uint32_t all = 0;
        for (uint32_t mask : masks)
        {
            // Tested against the masks gathered so far, so any shared bit shows up.
            EXPECT_EQ(all & mask, 0u) << format;
            all |= mask;
        }
        const uint32_t pixelBits = d.bytesPerPixel * 8;
        // bit_width finds the highest set bit: RGB24 gathers 0xFFFFFF, which gives 24 for 3 bytes.
        // A gap lower down would not show.
        EXPECT_EQ(std::bit_width(all), static_cast<int>(pixelBits)) << format;
        EXPECT_EQ(d.isLuminanceFormat, format == kTexFormatInternal8) << format;
    }
    EXPECT_EQ(GetTextureFormatLayout(kTexFormatARGB4444).redMask, 0x0F00u);
    EXPECT_EQ(GetTextureFormatLayout(kTexFormatABGR32).redMask, 0xFF000000u);
    EXPECT_TRUE(GetTextureFormatLayout(kTexFormatRGBAHalf).hasFloat16Channels);
    EXPECT_EQ(GetTextureFormatLayout(kTexFormatR16).bytesPerPixel, 0u);
}
