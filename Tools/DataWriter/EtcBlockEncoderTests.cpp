#include "Tools/DataWriter/EtcBlockEncoder.h"

#include "Runtime/Image/TextureDecompression.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// Encodes and decodes with the engine's ETC decoder; the worst channel error.
int WorstError(const std::vector<uint8_t>& rgba, int32_t width, int32_t height)
{
    const int32_t blocksWide = (width + 3) / 4;
    const int32_t blocksHigh = (height + 3) / 4;
    std::vector<uint8_t> blocks(size_t(blocksWide) * size_t(blocksHigh) * 8);
    EncodeEtc1Level(rgba.data(), width, height, blocks.data());
    std::vector<uint8_t> decoded(size_t(blocksWide) * 4 * size_t(blocksHigh) * 4 * 4);
    EXPECT_TRUE(DecompressNativeTextureFormat(kTexFormatETC_RGB4, kTexFormatRGBA32, width, height, blocks.data(),
                                              blocks.size(), blocksWide * 4, blocksHigh * 4, decoded.data()));
    int worst = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t c = 0; c < 3; ++c)
                worst = std::max(
                    worst, std::abs(int(decoded[(size_t(y) * size_t(blocksWide) * 4 + size_t(x)) * 4 + size_t(c)]) -
                                    int(rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)])));
    return worst;
}

TEST(EtcBlockEncoder, FlatAndSplitBlocksDecodeCloseToTheirPixels)
{
    // Flat colours: only the 4-bit base and the smallest modifier apart.
    for (const uint8_t value : {0, 37, 128, 201, 255})
        EXPECT_LE(WorstError(std::vector<uint8_t>(8 * 8 * 4, value), 8, 8), 10) << int(value);
    // Each half of a block has a colour of its own; the edge blocks of 6x6 repeat the last pixels.
    std::vector<uint8_t> split(6 * 6 * 4);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x)
        {
            uint8_t* pixel = &split[(size_t(y) * 6 + size_t(x)) * 4];
            const bool left = (x % 4) < 2;
            pixel[0] = left ? 220 : 20;
            pixel[1] = 90;
            pixel[2] = left ? 30 : 200;
            pixel[3] = 255;
        }
    EXPECT_LE(WorstError(split, 6, 6), 12);
}
} // namespace
