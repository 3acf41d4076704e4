#include "Runtime/Graphics/Texture/ConvertTextureDataJob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
TEST(ConvertTextureDataJob, TheSourceMipFollowsTheTargetSize)
{
    struct Case
    {
        int32_t sourceWidth, sourceHeight, width, height, mipCount, expected;
    };
    const Case cases[] = {
        {6, 6, 8, 8, 3, 0}, // a larger target reads the top level
        {64, 64, 16, 16, 7, 2}, {64, 16, 8, 8, 7, 3},
        {16, 64, 8, 8, 7, 3},   {64, 64, 1, 1, 3, 2}, // clamped to the last level the data holds
        {64, 64, 1, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetConversionSourceMip(c.sourceWidth, c.sourceHeight, c.width, c.height, c.mipCount), c.expected)
            << c.sourceWidth << "x" << c.sourceHeight << " to " << c.width << "x" << c.height;
}

// A 3x3 RGBA32 image into 4x4 targets: the first copied into the corner with its edges
// repeated, the second scaled over the whole level.
TEST(ConvertTextureDataJob, PadsTheFirstImageAndScalesTheSecond)
{
    std::vector<uint8_t> source(3 * 3 * 4);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(10 + i);
    std::vector<uint8_t> first(4 * 4 * 4, 0xEE);
    std::vector<uint8_t> second(4 * 4 * 4, 0xEE);
    AsyncUploadCommand command;
    command.data = source.data();
    command.imageSize = source.size();
    command.imageCount = 1;
    command.width = 3;
    command.height = 3;
    command.format = kTexFormatRGBA32;
    command.packedSampler = 1; // one mip, usage mode 0
    command.converted[0] = {first.data(), first.size(), 4, 4, kTexFormatRGBA32, 1};
    command.converted[1] = {second.data(), second.size(), 4, 4, kTexFormatRGBA32, 1};
    ConvertTextureDataJob(&command);

    auto pixel = [](const std::vector<uint8_t>& image, int32_t width, int32_t x, int32_t y)
    {
        uint32_t value = 0;
        std::memcpy(&value, image.data() + (size_t(y) * size_t(width) + size_t(x)) * 4, 4);
        return value;
    };
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(first, 4, x, y), pixel(source, 3, std::min(x, 2), std::min(y, 2))) << x << "," << y;
    // The corners of a bilinear scale keep the source's corners; nothing is left unwritten.
    EXPECT_EQ(pixel(second, 4, 0, 0), pixel(source, 3, 0, 0));
    for (uint8_t byte : second)
        EXPECT_NE(byte, 0xEE);
}

// Usage mode 6 uploads only the first image: the second is left alone. Block formats are copied
// block row by block row, the rest zeroed.
TEST(ConvertTextureDataJob, BlockFormatsArePaddedWithZeroBlocks)
{
    std::vector<uint8_t> source(3 * 3 * 8, 0x5A); // 9x9 DXT1: 3x3 blocks
    std::vector<uint8_t> first(4 * 4 * 8, 0xEE);  // 16x16: 4x4 blocks
    std::vector<uint8_t> second(16 * 16 * 4, 0xEE);
    AsyncUploadCommand command;
    command.data = source.data();
    command.imageSize = source.size();
    command.imageCount = 1;
    command.width = 9;
    command.height = 9;
    command.format = kTexFormatDXT1;
    command.packedSampler = 1 | (6u << 18);
    command.converted[0] = {first.data(), first.size(), 16, 16, kTexFormatDXT1, 1};
    command.converted[1] = {second.data(), second.size(), 16, 16, kTexFormatRGBA32, 1};
    ConvertTextureDataJob(&command);
    for (size_t i = 0; i < first.size(); ++i)
    {
        const size_t row = i / 32;
        const size_t column = i % 32;
        EXPECT_EQ(first[i], row < 3 && column < 24 ? 0x5A : 0) << i;
    }
    for (uint8_t byte : second)
        EXPECT_EQ(byte, 0xEE);
}
} // namespace
