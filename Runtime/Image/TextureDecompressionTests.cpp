/*
 * Checks the decompression entry point at its edges: which format pairs it refuses, which it
 * accepts without writing, and how results land in the destination. Most tests fill the
 * destination with a marker byte, make one call and compare the buffer, so an unwanted write shows
 * up as well as a missing one. Sources come from the block builders, whose flat colours make the
 * expected pixels computable by hand.
 */
#include "Runtime/Image/TextureDecompression.h"

#include "Runtime/Image/TextureTestBlocks.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace
{
// No expected colour in these tests has a channel of 0xCD (205), so a leftover marker cannot pass
// for a decoded pixel.
constexpr uint8_t kMarker = 0xCD;

// Lays count copies of one block end to end; a count of 0 gives an empty vector.
std::vector<uint8_t> Repeat(const std::vector<uint8_t>& block, int32_t count)
{
    std::vector<uint8_t> data;
    for (int32_t i = 0; i < count; ++i)
        Append(data, block);
    return data;
}
} // namespace

TEST(TextureDecompression, FormatsWithoutADecoderWriteNothing)
{
    // 256 bytes cover 8 x 8 pixels even at 4 bytes each, so a refusal is not down to a short
    // source.
    const std::vector<uint8_t> source(256, 0x5A);
    for (int32_t format : {10, 12, 24, 25, 26, 27, 28, 29, 42, 44, 60, 61, 64, 65, 4, 20})
    {
        // A fresh buffer per format keeps one stray write from failing the formats after it.
        std::vector<uint8_t> destination(8 * 8 * 4, kMarker);
        EXPECT_FALSE(DecompressNativeTextureFormat(TextureFormat(format), kTexFormatRGBA32, 8, 8, source.data(),
                                                   source.size(), 8, 8, destination.data()))
            << format;
        EXPECT_EQ(destination, std::vector<uint8_t>(destination.size(), kMarker)) << format;
    }
}

TEST(TextureDecompression, ETCWithAnUnpairedDestinationIsHandledWithoutWriting)
{
    const std::vector<uint8_t> source = FlatETCBlock(1, 2, 3);
    // Sized for the 8 bytes a half-float RGBA pixel takes; the RGBA32 call further down needs just
    // the first 64 of these 128 bytes.
    std::vector<uint8_t> destination(4 * 4 * 8, kMarker);
    EXPECT_TRUE(DecompressNativeTextureFormat(kTexFormatETC_RGB4, kTexFormatRGBAHalf, 4, 4, source.data(),
                                              source.size(), 4, 4, destination.data()));
    EXPECT_EQ(destination, std::vector<uint8_t>(destination.size(), kMarker));
    // With RGBA32 the pixels are written.
    EXPECT_TRUE(DecompressNativeTextureFormat(kTexFormatETC_RGB4, kTexFormatRGBA32, 4, 4, source.data(), source.size(),
                                              4, 4, destination.data()));
    // Base x 17 + 2 per channel: 1 gives 19, 2 gives 36 and 3 gives 53, with opaque alpha.
    EXPECT_EQ(std::vector<uint8_t>(destination.begin(), destination.begin() + 4),
              (std::vector<uint8_t>{19, 36, 53, 255}));
}

TEST(TextureDecompression, RefusesSmallDestinationsAndShortSources)
{
    // An 8 x 8 image is four 4 x 4 blocks: 32 bytes of ETC here and 64 bytes of ASTC below.
    const std::vector<uint8_t> etc = Repeat(FlatETCBlock(1, 2, 3), 4);
    const std::vector<uint8_t> astc = Repeat(ConstantASTCBlock(0xFFFF, 0, 0, 0xFFFF), 4);
    struct Case
    {
        // sourceBytes is kept apart from the vector so that a case can claim fewer bytes than the
        // vector really holds.
        TextureFormat format;
        const std::vector<uint8_t>* source;
        size_t sourceBytes;
        int32_t destinationWidth, destinationHeight;
    };
    // Each row breaks one condition: a destination one pixel too narrow or half the size on one
    // side, or a source one byte short (31 of 32, 63 of 64). The PVRTC rows borrow the ASTC bytes,
    // as the call must refuse before the contents matter.
    const Case cases[] = {
        {kTexFormatETC2_RGB, &etc, etc.size(), 7, 8},     {kTexFormatETC2_RGB, &etc, etc.size(), 8, 4},
        {kTexFormatETC2_RGB, &etc, etc.size() - 1, 8, 8}, {kTexFormatASTC_RGBA_4x4, &astc, astc.size(), 4, 8},
        {kTexFormatASTC_RGBA_4x4, &astc, 63, 8, 8},       {kTexFormatPVRTC_RGB4, &astc, astc.size(), 4, 8},
        {kTexFormatPVRTC_RGB4, &astc, 31, 8, 8},
    };
    for (const Case& c : cases)
    {
        // Larger than any case's destination, so a decoder that wrongly wrote all 8 x 8 pixels
        // would stay inside the buffer and be caught by the comparison.
        std::vector<uint8_t> destination(16 * 16 * 4, kMarker);
        EXPECT_FALSE(DecompressNativeTextureFormat(c.format, kTexFormatRGBA32, 8, 8, c.source->data(), c.sourceBytes,
                                                   c.destinationWidth, c.destinationHeight, destination.data()))
            << c.format << " " << c.sourceBytes << " " << c.destinationWidth;
        EXPECT_EQ(destination, std::vector<uint8_t>(destination.size(), kMarker));
    }
}

TEST(TextureDecompression, ASTCRowsKeepTheDestinationPitch)
{
    // A 5 x 5 image of 5 x 5 blocks into a 7 x 6 destination: 5 pixels per row, rows 28 bytes apart.
    const std::vector<uint8_t> block = ConstantASTCBlock(0xFFFF, 0, 0xFFFF, 0xFFFF);
    std::vector<uint8_t> destination(7 * 6 * 4, kMarker);
    // The half-float destination format has no effect on ASTC, which gives 8-bit RGBA, so 4 bytes
    // per pixel are enough.
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTC_RGB_5x5, kTexFormatRGBAHalf, 5, 5, block.data(),
                                              block.size(), 7, 6, destination.data()));
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 7; ++x)
        {
            // Rows advance by the destination width of 7, not the image width of 5: pixel (4, 4)
            // starts at byte (4 x 7 + 4) x 4 = 128. Columns 5 and 6 and row 5 must still hold the
            // marker.
            const uint8_t* p = &destination[size_t(y * 7 + x) * 4];
            const std::vector<uint8_t> expected =
                (x < 5 && y < 5) ? std::vector<uint8_t>{255, 0, 255, 255} : std::vector<uint8_t>(4, kMarker);
            EXPECT_EQ(std::vector<uint8_t>(p, p + 4), expected) << x << "," << y;
        }
    // Equal widths decode in place.
    std::vector<uint8_t> tight(5 * 5 * 4, kMarker);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTC_RGB_5x5, kTexFormatRGBA32, 5, 5, block.data(),
                                              block.size(), 5, 5, tight.data()));
    // The last four bytes are pixel (4, 4), so the whole block has been written.
    EXPECT_EQ(std::vector<uint8_t>(tight.end() - 4, tight.end()), (std::vector<uint8_t>{255, 0, 255, 255}));
}

TEST(TextureDecompression, ETCAndEACDestinationsFollowTheRequestedFormat)
{
    // Red and blue come to 15 x 17 + 2 = 257, which clamps to 255; green comes to 2.
    const std::vector<uint8_t> etc = FlatETCBlock(15, 0, 15);
    std::vector<uint8_t> rgb565(4 * 4 * 2, kMarker);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC2_RGB, kTexFormatRGB565, 4, 4, etc.data(), etc.size(), 4, 4,
                                              rgb565.data()));
    // The low byte is stored first. Red and blue 255 fill their 5 bits, and green 2 is too small
    // for the 6-bit field, which leaves 0xF81F.
    EXPECT_EQ(rgb565[0] | (rgb565[1] << 8), 0xF81F);
    // EAC R into anything but R8 gives RGBA32.
    std::vector<uint8_t> eac = {200, 0x03, 0, 0, 0, 0, 0, 0};
    // RGB24 would need 3 bytes per pixel, but RGBA32 is what gets written, so the buffer must have
    // room for 4.
    std::vector<uint8_t> rgba(4 * 4 * 4, kMarker);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatEAC_R, kTexFormatRGB24, 4, 4, eac.data(), eac.size(), 4, 4,
                                              rgba.data()));
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{200, 0, 0, 255}));
}
