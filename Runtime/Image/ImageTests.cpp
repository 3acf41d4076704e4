/*
 * Checks how Image allocates, reshapes and assigns its pixel block, with each test building its
 * own images and comparing pointers, row sizes and bytes.
 */
#include "Runtime/Image/Image.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Image, AllocatesPaddedBlocksForImageFormatsOnly)
{
    Image image(3, 2, kTexFormatRGB24);
    ASSERT_NE(image.data, nullptr);
    EXPECT_EQ(image.rowBytes, 9);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.data) % 16, 0u);
    // Two rows of 9 bytes end at 18, so these 16 bytes lie past the last pixel and must be
    // allocated and zero.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(image.data[18 + i], 0) << i;
    EXPECT_EQ(Image(4, 4, kTexFormatR16).data, nullptr);
    EXPECT_EQ(Image(4, 4, kTexFormatDXT1).data, nullptr);
    EXPECT_EQ(Image(0, 4, kTexFormatRGBA32).data, nullptr);
    EXPECT_EQ(Image(4, 4, kTexFormatR16).rowBytes, 8);
}

TEST(Image, ReshapeReusesLargeEnoughBlocks)
{
    Image image(64, 64, kTexFormatRGBA32);
    uint8_t* block = image.data;
    image.data[0] = 42;
    image.Reshape(32, 32, kTexFormatRGBA32, false);
    EXPECT_EQ(image.data, block);
    EXPECT_EQ(image.data[0], 42);
    EXPECT_EQ(image.rowBytes, 128);
    // With true the block may change, so only its presence is checked, not its address.
    image.Reshape(16, 16, kTexFormatRGBA32, true);
    EXPECT_NE(image.data, nullptr);
    EXPECT_EQ(image.width, 16);
    image.Reshape(16, 16, kTexFormatRGBA32, true);
    // R16 leaves the image without a block, and the next call must get one again from that empty
    // state.
    image.Reshape(4, 4, kTexFormatR16, false);
    EXPECT_EQ(image.data, nullptr);
    image.Reshape(4, 4, kTexFormatR8, false);
    ASSERT_NE(image.data, nullptr);
    EXPECT_EQ(image.rowBytes, 4);
}

TEST(Image, AssignCopiesAndIgnoresItself)
{
    Image source(2, 1, kTexFormatRGBA32);
    const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(source.data, pixels, 8);
    Image copy(1, 1, kTexFormatAlpha8);
    copy.Assign(source, false);
    ASSERT_EQ(copy.width, 2);
    EXPECT_EQ(copy.format, kTexFormatRGBA32);
    EXPECT_EQ(std::memcmp(copy.data, pixels, 8), 0);
    uint8_t* block = source.data;
    source.Assign(source, true);
    EXPECT_EQ(source.data, block);
    EXPECT_EQ(std::memcmp(source.data, pixels, 8), 0);
}
