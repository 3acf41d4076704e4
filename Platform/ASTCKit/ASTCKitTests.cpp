/*
 * Checks the kit against libastcenc's own compressor: EncodeGradient makes an image and its
 * blocks, and the tests decode them again, alone and from two threads. A further test feeds in bad
 * arguments and checks that the output stays untouched.
 */
#include "Platform/ASTCKit/ASTCKit.h"

#include <astcenc.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
// A colour gradient encoded by the library's own compressor.
std::vector<uint8_t> EncodeGradient(int32_t width, int32_t height, int32_t edge, std::vector<uint8_t>& pixels)
{
    // Also hands the source pixels back for comparison. Width and height must be at least 2, as
    // the gradient divides by one less than each.
    pixels.resize(size_t(width) * height * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(x * 255 / (width - 1));
            p[1] = uint8_t(y * 255 / (height - 1));
            p[2] = 128;
            p[3] = 255;
        }
    astcenc_config config{};
    EXPECT_EQ(astcenc_config_init(ASTCENC_PRF_LDR, edge, edge, 1, ASTCENC_PRE_MEDIUM, 0, &config), ASTCENC_SUCCESS);
    astcenc_context* context = nullptr;
    EXPECT_EQ(astcenc_context_alloc(&config, 1, &context), ASTCENC_SUCCESS);
    void* slices[1] = {pixels.data()};
    astcenc_image image{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    std::vector<uint8_t> blocks(ASTCKit::GetBlockDataSize(width, height, edge));
    EXPECT_EQ(astcenc_compress_image(context, &image, &swizzle, blocks.data(), blocks.size(), 0), ASTCENC_SUCCESS);
    astcenc_context_free(context);
    return blocks;
}
} // namespace

TEST(ASTCKit, DecodesWhatTheLibraryEncodedWithinTolerance)
{
    for (int32_t edge : {4, 6, 12})
    {
        std::vector<uint8_t> original;
        // 30 x 20 is no whole number of blocks at any of these edges, so cut-off blocks at the
        // border are decoded too.
        const std::vector<uint8_t> blocks = EncodeGradient(30, 20, edge, original);
        // A pixel left at 0xCD (205) would be caught: it is 50 away from alpha 255 and 77 from
        // blue 128, beyond both limits.
        std::vector<uint8_t> decoded(original.size(), 0xCD);
        ASSERT_TRUE(ASTCKit::DecompressImage(edge, blocks.data(), blocks.size(), {30, 20, decoded.data()})) << edge;
        int worst = 0;
        for (size_t i = 0; i < decoded.size(); ++i)
            worst = std::max(worst, std::abs(int(decoded[i]) - int(original[i])));
        // A block is 16 bytes at every edge, so at 12 it covers 144 pixels instead of 16 and loses
        // more.
        EXPECT_LE(worst, edge < 12 ? 24 : 48) << edge;
    }
}

TEST(ASTCKit, RefusesBadEdgesSizesAndShortData)
{
    // Exactly the four blocks an 8 x 8 image needs at edge 4, so one byte less is too short.
    std::vector<uint8_t> blocks(16 * 4, 0);
    std::vector<uint8_t> pixels(8 * 8 * 4, 0xCD);
    EXPECT_FALSE(ASTCKit::IsSupportedBlockEdge(7));
    EXPECT_FALSE(ASTCKit::DecompressImage(7, blocks.data(), blocks.size(), {8, 8, pixels.data()}));
    EXPECT_FALSE(ASTCKit::DecompressImage(4, blocks.data(), blocks.size(), {0, 8, pixels.data()}));
    EXPECT_FALSE(ASTCKit::DecompressImage(4, blocks.data(), blocks.size() - 1, {8, 8, pixels.data()}));
    EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0xCD));
    // 64 / 5 rounds up to 13, and 13 x 13 x 16 is 2704.
    EXPECT_EQ(ASTCKit::GetBlockDataSize(64, 64, 5), 2704u);
}

TEST(ASTCKit, ThreadsDecodeTheSameEdgeAtOnce)
{
    std::vector<uint8_t> original;
    // No other test here decodes at edge 8, so the two threads can also meet in the one-time
    // setup.
    const std::vector<uint8_t> blocks = EncodeGradient(16, 16, 8, original);
    std::vector<uint8_t> first(original.size()), second(original.size());
    bool firstOk = false, secondOk = false;
    std::thread other(
        [&] {
            secondOk = ASTCKit::DecompressImage(8, blocks.data(), blocks.size(), {16, 16, second.data()});
        });
    firstOk = ASTCKit::DecompressImage(8, blocks.data(), blocks.size(), {16, 16, first.data()});
    // Joined before secondOk and second are read, since the other thread writes both.
    other.join();
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);
    EXPECT_EQ(first, second);
}
