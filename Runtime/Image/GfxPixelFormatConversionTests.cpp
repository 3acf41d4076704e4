/*
 * Checks format conversion, the decompression warning and the sample-count lookup on small
 * hand-made inputs. Destination buffers start as 0xCD, so a byte that still holds it was not
 * written. Formats are given as raw enum numbers. The tests share no state besides the constants
 * below.
 */
#include "Runtime/Image/GfxPixelFormatConversion.h"

#include "Runtime/Image/TextureTestBlocks.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr GfxPixelFormat kRGBA8UNorm = GfxPixelFormat(8);
constexpr GfxPixelFormat kRGB8UNorm = GfxPixelFormat(7);
constexpr GfxPixelFormat kETC2RGBUNorm = GfxPixelFormat(118);
} // namespace

TEST(GfxPixelFormatConversion, CompressedSourcesConvertOnlyTheFirstImage)
{
    std::vector<uint8_t> blocks;
    for (int i = 0; i < 3; ++i)
        Append(blocks, FlatETCBlock(uint8_t(i + 1), 0, 0));
    // Room for all three 4 x 4 RGBA8 images of 64 bytes each, although only the first is to be
    // written.
    std::vector<uint8_t> destination(3 * 4 * 4 * 4, 0xCD);
    EXPECT_TRUE(
        ConvertGfxPixelFormatImagesTight(kETC2RGBUNorm, blocks.data(), kRGBA8UNorm, destination.data(), 4, 4, 3));
    EXPECT_EQ(destination[0], 19);
    // Byte 64 is the first of the second image.
    EXPECT_EQ(destination[4 * 4 * 4], 0xCD);
    // Signed EAC has no decoder: false, nothing written.
    std::vector<uint8_t> untouched(64, 0xCD);
    EXPECT_FALSE(
        ConvertGfxPixelFormatImagesTight(GfxPixelFormat(124), blocks.data(), kRGBA8UNorm, untouched.data(), 4, 4, 1));
    EXPECT_EQ(untouched, std::vector<uint8_t>(64, 0xCD));
}

TEST(GfxPixelFormatConversion, UncompressedSourcesReadTightRows)
{
    // Two 3 x 1 RGB8 images with tight 9-byte rows into RGBA8 with 16-byte rows.
    const std::vector<uint8_t> source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    std::vector<uint8_t> destination(2 * 12 + 4, 0xCD);
    ConvertGfxPixelFormatImages(kRGB8UNorm, source.data(), kRGBA8UNorm, destination.data(), 16, 3, 1, 2);
    EXPECT_EQ(std::vector<uint8_t>(destination.begin(), destination.begin() + 12),
              (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}));
    // The second image is expected at byte 12, straight after the first one's 3 x 4 bytes, not at
    // the 16-byte row step.
    EXPECT_EQ(std::vector<uint8_t>(destination.begin() + 12, destination.begin() + 16),
              (std::vector<uint8_t>{11, 12, 13, 255}));
}

TEST(GfxPixelFormatConversion, WarningNamesTheFormat)
{
    ConsoleCapture console;
    WarnFormatDecompressed(GfxPixelFormat(117));
    const std::string description = GetGfxPixelFormatDescription(GfxPixelFormat(117)).c_str();
    EXPECT_EQ(console.GetText(), "WARNING: " + description + " format is not supported, decompressing texture\n");
}

TEST(GfxPixelFormatConversion, FormatUsageForSampleCounts)
{
    // Pairs of sample count and usage; 3, 16 and 0 match no entry and give 0, the same as a count
    // of 1.
    const int32_t expected[][2] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {3, 0}, {16, 0}, {0, 0}};
    for (const auto& e : expected)
        EXPECT_EQ(GetFormatUsageForSampleCount(e[0]), e[1]) << e[0];
    EXPECT_EQ(GetFormatUsageEntry(2).capabilityBit, 5u);
    EXPECT_EQ(GetFormatUsageEntry(3).sampleCount, 8);
}
