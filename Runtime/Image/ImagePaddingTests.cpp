/*
 * Checks both padding functions against small buffers with hand-worked contents: block rows moving
 * to a wider pitch with and without zero fill, and edge pixels repeated around a plain image.
 */
#include "Runtime/Image/ImagePadding.h"

#include "Runtime/Image/ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ImagePadding, CompressedRowsMoveToTheWiderPitch)
{
    // 8 x 4 DXT1 (two 8-byte blocks) into 12 x 8: pitch 24, two block rows.
    std::vector<uint8_t> source(16);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i + 1);
    // 0xCD is neither zero nor a source byte, so a byte that was left untouched shows up.
    std::vector<uint8_t> destination(48, 0xCD);
    CopyCompressedRowsPadded(kTexFormatDXT1, source.data(), 8, 4, destination.data(), 12, 8, true);
    std::vector<uint8_t> expected(48, 0);
    std::copy(source.begin(), source.end(), expected.begin());
    EXPECT_EQ(destination, expected);
    std::vector<uint8_t> kept(48, 0xCD);
    CopyCompressedRowsPadded(kTexFormatDXT1, source.data(), 8, 4, kept.data(), 12, 8, false);
    // Byte 16 is the first one after the two copied blocks, so it must survive when zeroFill is
    // off.
    EXPECT_EQ(kept[16], 0xCD);
    // ASTC 6 x 6: 12 x 6 source (two blocks) into 18 x 12 (three per row, two rows).
    std::vector<uint8_t> astc(32, 7);
    std::vector<uint8_t> padded(96, 0xCD);
    CopyCompressedRowsPadded(kTexFormatASTC_RGB_6x6, astc.data(), 12, 6, padded.data(), 18, 12, true);
    // Two 16-byte blocks give 32 sevens, and the other 96 - 32 bytes must be zero.
    EXPECT_EQ(std::count(padded.begin(), padded.end(), 7), 32);
    EXPECT_EQ(std::count(padded.begin(), padded.end(), 0), 64);
}

TEST(ImagePadding, EdgesRepeat)
{
    // The valid 2 x 2 corner holds 1, 2 over 3, 4; the zeros are to be overwritten.
    TestImage image = TestImage::From<uint8_t>(kTexFormatR8, 3, 3, {1, 2, 0, 3, 4, 0, 0, 0, 0});
    PadImageEdges(image.ref, 2, 2);
    EXPECT_EQ(image.bytes, (std::vector<uint8_t>{1, 2, 2, 3, 4, 4, 3, 4, 4}));
}
