/*
 * Checks the pixel access functions by reading and writing rectangles, single pixels and bilinear
 * samples in small hand-built levels. Successful calls are compared with colours or bytes worked
 * out by hand. Refused calls run inside CaptureErrors, so the exact list of logged messages is
 * compared along with the result. The ETC and ASTC levels use blocks of one flat colour, so the
 * value of a pixel tells which block it was read from. Each test builds its own pixels, so the
 * tests do not depend on their order.
 */
#include "Runtime/Image/ImagePixels.h"

#include "Runtime/Image/ImageTestHelpers.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/TextureTestBlocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Expected for partial reads of plain DXT1 and PVRTC levels too, not just for crunched formats.
constexpr const char* kCrunchMessage = "Cannot access pixel data of compressed texture formats which cannot be "
                                       "partially decompressed (such as Crunch).";
}

TEST(ImagePixels, WrapAndClamp)
{
    struct Case
    {
        int32_t coordinate, size;
        bool clamp;
        int32_t result;
    };
    // Wrapping needs a non-negative remainder, which the % operator does not give for negative
    // input: -9 % 4 is -1 and must become 3, and INT32_MIN % 3 is -2 and must become 1. A size of
    // 0 has to yield 0 in both modes, where a bare remainder would divide by zero.
    const Case cases[] = {{-1, 4, false, 3}, {-1, 4, true, 0},  {4, 4, false, 0},        {4, 4, true, 3},
                          {-4, 4, false, 0}, {-9, 4, false, 3}, {9, 4, false, 1},        {2, 0, false, 0},
                          {2, 0, true, 0},   {3, 4, true, 3},   {INT32_MIN, 3, false, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(WrapOrClampPixelCoordinate(c.coordinate, c.size, c.clamp), c.result)
            << c.coordinate << " " << c.size << " " << c.clamp;

    TestImage image(kTexFormatR8, 4, 1);
    // Wrapping sends x = -1 to column 3, while clamping in the next call sends it to column 0. Red
    // 0.5 is stored as 128 because 127.5 rounds up.
    SetImagePixel(image.ref, -1, 0, false, false, ColorRGBAf(1, 0, 0, 1));
    SetImagePixel(image.ref, -1, 0, true, true, ColorRGBAf(0.5f, 0, 0, 1));
    EXPECT_EQ(image.bytes, (std::vector<uint8_t>{128, TestImage::kMarker, TestImage::kMarker, 255}));
    // The getter takes its two clamp flags before the coordinates, the setter after them. Here x =
    // 7 wraps to column 3, which holds 255.
    EXPECT_EQ(GetImagePixel(image.bytes.data(), 4, 1, kTexFormatR8, false, false, 7, 0).r, 1.0f);
}

TEST(ImagePixels, RectangleChecksLogTheLastApplicableMessage)
{
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    std::vector<ColorRGBAf> colors(64);
    struct Case
    {
        int32_t x, y, w, h;
        std::string message;
    };
    // One message is expected even when several checks fail: x = -1 with width 6 crosses both the
    // left and the right edge, and the right one is reported. The INT32_MAX case needs a sum wider
    // than 32 bits, since 2147483647 + 2 would otherwise turn negative and pass.
    const Case cases[] = {
        {0, 0, 0, 1, "Width and height must be positive"},
        {-1, 0, 2, 2, "Texture rectangle is out of bounds (-1 < 0)"},
        {-1, 0, 6, 2, "Texture rectangle is out of bounds (-1 + 6 > 4)"},
        {0, -2, 2, 2, "Texture rectangle is out of bounds (-2 < 0)"},
        {3, 3, 2, 2, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {INT32_MAX, 0, 2, 1, "Texture rectangle is out of bounds (2147483647 + 2 > 4)"},
    };
    for (const Case& c : cases)
    {
        // Starts as true so that the false seen below can only come from the call.
        bool result = true;
        EXPECT_EQ(CaptureErrors(
                      [&] {
                          result =
                              GetImagePixels(pixels.data(), 4, 4, kTexFormatRGBA32, c.x, c.y, c.w, c.h, colors.data());
                      }),
                  std::vector<std::string>{c.message});
        EXPECT_FALSE(result);
    }
}

TEST(ImagePixels, ReadsUncompressedRectangles)
{
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ColorRGBA32 colors[2];
    // Reads column 1 of both rows. Pixel (1, 0) starts at byte 4 and pixel (1, 1) at byte 12, and
    // the results are packed with no gap for the skipped column.
    ASSERT_TRUE(GetImagePixels32(pixels.data(), 2, 2, kTexFormatRGBA32, 1, 0, 1, 2, colors));
    EXPECT_EQ(colors[0], ColorRGBA32(5, 6, 7, 8));
    EXPECT_EQ(colors[1], ColorRGBA32(13, 14, 15, 16));
    // IsImageFormat accepts BGR24, so a format that is valid for a view is not necessarily one
    // that can be read here.
    std::vector<std::string> errors = CaptureErrors(
        [&] { EXPECT_FALSE(GetImagePixels32(pixels.data(), 2, 2, kTexFormatBGR24, 0, 0, 1, 1, colors)); });
    EXPECT_EQ(errors, std::vector<std::string>{kUnsupportedReadFormatMessage});
}

TEST(ImagePixels, CompressedReads)
{
    // DXT1 cannot be read partially; PVRTC only as a whole level.
    const std::vector<uint8_t> blocks(256, 0);
    ColorRGBA32 colors[64];
    // The rectangle covers exactly one 4 x 4 block and is still refused, so lining up with the
    // blocks does not help.
    EXPECT_EQ(
        CaptureErrors([&] { EXPECT_FALSE(GetImagePixels32(blocks.data(), 8, 8, kTexFormatDXT1, 0, 0, 4, 4, colors)); }),
        std::vector<std::string>{kCrunchMessage});
    EXPECT_EQ(CaptureErrors(
                  [&]
                  { EXPECT_FALSE(GetImagePixels32(blocks.data(), 8, 8, kTexFormatPVRTC_RGB4, 0, 0, 4, 4, colors)); }),
              std::vector<std::string>{kCrunchMessage});
    EXPECT_TRUE(
        CaptureErrors([&]
                      { EXPECT_TRUE(GetImagePixels32(blocks.data(), 8, 8, kTexFormatPVRTC_RGB4, 0, 0, 8, 8, colors)); })
            .empty());
    // Index 63 is the last pixel of the 8 x 8 level. Blocks of zero bytes give a colour whose
    // alpha is 0 as well.
    EXPECT_EQ(colors[63], ColorRGBA32(0, 0, 0, 0));
}

TEST(ImagePixels, PartialETCAndASTCReadsReturnTheRequestedPixels)
{
    // 8 x 8 levels of four flat blocks: top-left, top-right, bottom-left, bottom-right.
    std::vector<uint8_t> etc;
    for (uint8_t value : {1, 2, 3, 4})
        Append(etc, FlatETCBlock(value, value, value));
    ColorRGBA32 colors[4];
    // The rectangle straddles the corner where the four blocks meet, so each of its pixels comes
    // from a different block. The expected values are 17 times the block's value plus 2, for
    // example 3 x 17 + 2 = 53.
    ASSERT_TRUE(GetImagePixels32(etc.data(), 8, 8, kTexFormatETC_RGB4, 3, 3, 2, 2, colors));
    EXPECT_EQ(colors[0], ColorRGBA32(19, 19, 19, 255));
    EXPECT_EQ(colors[1], ColorRGBA32(36, 36, 36, 255));
    EXPECT_EQ(colors[2], ColorRGBA32(53, 53, 53, 255));
    EXPECT_EQ(colors[3], ColorRGBA32(70, 70, 70, 255));
    // The crunched ETC format holds ETC blocks once loaded.
    ASSERT_TRUE(GetImagePixels32(etc.data(), 8, 8, kTexFormatETC_RGB4Crunched, 7, 7, 1, 1, colors));
    EXPECT_EQ(colors[0], ColorRGBA32(70, 70, 70, 255));

    // ASTC 5 x 5 blocks over a 10 x 10 level.
    std::vector<uint8_t> astc;
    Append(astc, ConstantASTCBlock(0xFFFF, 0, 0, 0xFFFF));
    Append(astc, ConstantASTCBlock(0, 0xFFFF, 0, 0xFFFF));
    Append(astc, ConstantASTCBlock(0, 0, 0xFFFF, 0xFFFF));
    Append(astc, ConstantASTCBlock(0xFFFF, 0xFFFF, 0xFFFF, 0));
    // These blocks meet between columns 4 and 5 and between rows 4 and 5, so the rectangle again
    // takes one pixel from each.
    ASSERT_TRUE(GetImagePixels32(astc.data(), 10, 10, kTexFormatASTC_RGBA_5x5, 4, 4, 2, 2, colors));
    EXPECT_EQ(colors[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(colors[1], ColorRGBA32(0, 255, 0, 255));
    EXPECT_EQ(colors[2], ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(colors[3], ColorRGBA32(255, 255, 255, 0));
    // A whole level decodes straight into the colours and agrees with the block-by-block reads.
    std::vector<ColorRGBA32> whole(100);
    std::vector<ColorRGBAf> regions(100);
    ASSERT_TRUE(GetImagePixels32(astc.data(), 10, 10, kTexFormatASTC_RGBA_5x5, 0, 0, 10, 10, whole.data()));
    ASSERT_TRUE(GetImagePixels(astc.data(), 10, 10, kTexFormatASTC_RGBA_5x5, 0, 0, 10, 10, regions.data()));
    for (size_t i = 0; i < whole.size(); ++i)
        EXPECT_EQ(whole[i], ColorRGBA32(regions[i])) << i;
    EXPECT_EQ(whole[99], ColorRGBA32(255, 255, 255, 0));
    // Column 9 of row 0 lies in the top-right block, the green one.
    const ColorRGBAf single = GetImagePixel(astc.data(), 10, 10, kTexFormatASTC_RGBA_5x5, true, true, 9, 0);
    EXPECT_EQ(single.g, 1.0f);
    EXPECT_EQ(single.r, 0.0f);
    // A bilinear sample inside one block of a compressed level.
    const ColorRGBAf sampled =
        GetImagePixelBilinear(astc.data(), 10, 10, kTexFormatASTC_RGBA_5x5, true, true, 0.15f, 0.65f);
    // The coordinates scale to 1.5 and 6.5, so columns 1 and 2 of rows 6 and 7 are blended, all
    // within the blue bottom-left block.
    EXPECT_FLOAT_EQ(sampled.b, 1.0f);
}

TEST(ImagePixels, Bilinear)
{
    // 2 x 2 R8: row 0 = 0, 255; row 1 = 100, 200.
    const std::vector<uint8_t> pixels = {0, 255, 100, 200};
    // Coordinates are multiplied by the size with no half-pixel shift, so (0, 0) is exactly the
    // first pixel.
    EXPECT_EQ(GetImagePixelBilinear(pixels.data(), 2, 2, kTexFormatR8, false, false, 0, 0).r, 0.0f);
    // u = 0.75 blends column 1 and (repeating) column 0 half and half.
    EXPECT_FLOAT_EQ(GetImagePixelBilinear(pixels.data(), 2, 2, kTexFormatR8, false, false, 0.75f, 0).r, 0.5f);
    // Clamping puts column 1 in place of the missing column 2, so 255 is blended with itself.
    EXPECT_FLOAT_EQ(GetImagePixelBilinear(pixels.data(), 2, 2, kTexFormatR8, true, true, 0.75f, 0).r, 1.0f);
    // u = -0.25 is held at column 0, and v = 0.25 falls halfway between rows 0 and 1.
    EXPECT_FLOAT_EQ(GetImagePixelBilinear(pixels.data(), 2, 2, kTexFormatR8, true, true, -0.25f, 0.25f).r,
                    (0 * 0.5f + 100 * 0.5f) / 255.0f);
    // The refusal logs one message, not one for each pixel of the blend, and returns a colour
    // whose red is 1.
    const std::vector<std::string> errors = CaptureErrors(
        [&] { EXPECT_EQ(GetImagePixelBilinear(pixels.data(), 2, 2, kTexFormatDXT5, true, true, 0, 0).r, 1.0f); });
    EXPECT_EQ(errors, std::vector<std::string>{kUnsupportedReadFormatMessage});
}

TEST(ImagePixels, SetImagePixels)
{
    std::vector<uint8_t> pixels(4 * 2 * 4, 0xCD);
    const std::vector<ColorRGBAf> colors(4, ColorRGBAf(1, 0, 0, 1));
    ASSERT_TRUE(SetImagePixels(pixels.data(), 4, 2, kTexFormatRGBA32, 1, 0, 2, 2, 4, colors.data()));
    // The rectangle starts at column 1, so the first pixel keeps its filler bytes and the next two
    // turn red.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 12),
              (std::vector<uint8_t>{0xCD, 0xCD, 0xCD, 0xCD, 255, 0, 0, 255, 255, 0, 0, 255}));
    struct Case
    {
        TextureFormat format;
        int32_t x, y, w, h;
        int64_t count;
        const char* message;
    };
    // The writer's bounds message carries no numbers, unlike the reader's. The 65536 x 65536
    // rectangle also overruns the 4 x 2 level, yet the array size message alone is expected.
    const Case cases[] = {
        {kTexFormatETC2_RGB, 0, 0, 1, 1, 1, kUnsupportedWriteFormatMessage},
        {kTexFormatBGRA32, 0, 0, 1, 1, 1, kUnsupportedWriteFormatMessage},
        {kTexFormatRGBA32, 0, 0, 0, 1, 1, "Width and height must be positive"},
        {kTexFormatRGBA32, 0, 0, 2, 2, 3, "Array size must be at least width*height"},
        // 65536 x 65536 wraps to 0 in 32 bits; compared in 64 bits it is refused.
        {kTexFormatRGBA32, 0, 0, 65536, 65536, 1, "Array size must be at least width*height"},
        {kTexFormatRGBA32, 3, 0, 2, 1, 4, "Texture rectangle is out of bounds"},
        {kTexFormatRGBA32, 0, -1, 1, 1, 4, "Texture rectangle is out of bounds"},
    };
    // Taken after the successful write, so it proves that a refused call changes no byte.
    const std::vector<uint8_t> before = pixels;
    for (const Case& c : cases)
    {
        bool result = true;
        EXPECT_EQ(CaptureErrors(
                      [&] {
                          result =
                              SetImagePixels(pixels.data(), 4, 2, c.format, c.x, c.y, c.w, c.h, c.count, colors.data());
                      }),
                  std::vector<std::string>{c.message})
            << c.format << " " << c.w;
        EXPECT_FALSE(result);
        EXPECT_EQ(pixels, before);
    }
}
