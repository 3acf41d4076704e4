/*
 * Checks the PVRTC decoder against blocks built by hand. Uniform fills a level with one repeated
 * block, and Decode sizes the output, requires success and returns the pixels. Levels here are 8 x
 * 8 at 4 bits per pixel or 16 x 8 at 2 bits, so both need a 2 x 2 grid of four blocks. Expected
 * values are exact bytes, so a change in rounding fails too.
 */
#include "Runtime/Image/PVRTCDecoder.h"

#include "Runtime/Image/TextureTestBlocks.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint16_t kOpaqueBlack = 0x8000;
constexpr uint16_t kOpaqueWhiteB = 0xFFFF;
// Bit 0 of the colour A half is the block's mode flag in PVRTC, so white for A has that bit clear
// and one bit less of blue than B.
constexpr uint16_t kOpaqueWhiteA = 0xFFFE;

std::vector<uint8_t> Uniform(int32_t blocks, uint32_t modulation, uint16_t b, uint16_t a, bool mode)
{
    std::vector<uint8_t> data;
    for (int32_t i = 0; i < blocks; ++i)
        Append(data, PVRTCBlock(modulation, b, a, mode));
    return data;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& data, int32_t w, int32_t h, bool twoBpp)
{
    // No expected pixel in these tests uses the value 0xCD, so a pixel the decoder skips shows up
    // as a mismatch.
    std::vector<uint8_t> out(size_t(w) * h * 4, 0xCD);
    EXPECT_TRUE(DecompressPVRTC(data.data(), data.size(), w, h, twoBpp, out.data(), w));
    return out;
}
} // namespace

TEST(PVRTCDecoder, ModulationChoosesBetweenTheTwoColours)
{
    struct Case
    {
        bool twoBpp;
        uint32_t modulation;
        bool mode;
        std::vector<uint8_t> pixel;
    };
    const Case cases[] = {
        {false, 0xFFFFFFFF, false, {255, 255, 255, 255}}, // weight 8: colour B
        {false, 0x00000000, false, {0, 0, 0, 255}},       // weight 0: colour A
        {false, 0x55555555, false, {95, 95, 95, 255}},    // weight 3 of 8
        {false, 0xAAAAAAAA, true, {127, 127, 127, 0}},    // punch-through: half way, alpha 0
        {true, 0xFFFFFFFF, false, {255, 255, 255, 255}},  {true, 0x00000000, false, {0, 0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        // All four blocks are equal, so blending with neighbours changes nothing and each pixel
        // must match c.pixel. Weight 3 gives 255 x 3 / 8 = 95.6, stored as 95.
        const std::vector<uint8_t> data = Uniform(4, c.modulation, kOpaqueWhiteB, kOpaqueBlack, c.mode);
        const int32_t w = c.twoBpp ? 16 : 8;
        const std::vector<uint8_t> out = Decode(data, w, 8, c.twoBpp);
        for (size_t p = 0; p < out.size(); p += 4)
            ASSERT_EQ(std::vector<uint8_t>(out.begin() + p, out.begin() + p + 4), c.pixel)
                << c.twoBpp << " " << std::hex << c.modulation << " pixel " << p / 4;
    }
}

TEST(PVRTCDecoder, TranslucentColoursCarryThreeBitsOfAlpha)
{
    // Colour B translucent: alpha 7 of 7 with 4:4:4 white; colour A translucent alpha 0, black.
    const std::vector<uint8_t> out = Decode(Uniform(4, 0xFFFFFFFF, 0x7FFF, 0x0000, false), 8, 8, false);
    // Full 3-bit alpha does not reach 255: 7 becomes the 4-bit value 14, and 14 x 17 = 238.
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), (std::vector<uint8_t>{255, 255, 255, 238}));
    const std::vector<uint8_t> opaque = Decode(Uniform(4, 0, kOpaqueWhiteB, kOpaqueWhiteA, false), 8, 8, false);
    EXPECT_EQ(std::vector<uint8_t>(opaque.begin(), opaque.begin() + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST(PVRTCDecoder, BlocksAreStoredTwiddled)
{
    // A 2 x 2 grid: block number 2 is column 1, row 0; block 1 is column 0, row 1. A pixel at a
    // block's centre takes that block's colours alone.
    std::vector<uint8_t> data;
    const uint16_t red = 0x8000 | (31 << 10), green = 0x8000 | (31 << 5);
    Append(data, PVRTCBlock(0xFFFFFFFF, kOpaqueBlack, kOpaqueBlack, false));
    Append(data, PVRTCBlock(0xFFFFFFFF, green, kOpaqueBlack, false));
    Append(data, PVRTCBlock(0xFFFFFFFF, red, kOpaqueBlack, false));
    Append(data, PVRTCBlock(0xFFFFFFFF, kOpaqueBlack, kOpaqueBlack, false));
    const std::vector<uint8_t> out = Decode(data, 8, 8, false);
    auto pixel = [&](int x, int y) { return std::vector<uint8_t>(&out[(y * 8 + x) * 4], &out[(y * 8 + x) * 4] + 4); };
    // At 4 bits per pixel a block is 4 x 4 with its centre at offset (2, 2), so column 1, row 0
    // has its centre at (4 + 2, 2).
    EXPECT_EQ(pixel(6, 2), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(2, 6), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(2, 2), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST(PVRTCDecoder, RefusesShortDataAndNarrowDestinations)
{
    // The minimum of two blocks each way applies: 2 x 2 x 8 = 32 bytes even for one pixel. At 16 x
    // 16 the 2-bit grid is 2 x 4 and the 4-bit grid 4 x 4.
    EXPECT_EQ(GetPVRTCDataSize(1, 1, false), 32);
    EXPECT_EQ(GetPVRTCDataSize(1, 1, true), 32);
    EXPECT_EQ(GetPVRTCDataSize(16, 16, true), 64);
    EXPECT_EQ(GetPVRTCDataSize(16, 16, false), 128);
    const std::vector<uint8_t> data = Uniform(4, 0, kOpaqueBlack, kOpaqueBlack, false);
    std::vector<uint8_t> out(8 * 8 * 4, 0xCD);
    // One fault per call: 31 bytes where 32 are needed, a row of 7 pixels for a width of 8, then a
    // width of 0.
    EXPECT_FALSE(DecompressPVRTC(data.data(), data.size() - 1, 8, 8, false, out.data(), 8));
    EXPECT_FALSE(DecompressPVRTC(data.data(), data.size(), 8, 8, false, out.data(), 7));
    EXPECT_FALSE(DecompressPVRTC(data.data(), data.size(), 0, 8, false, out.data(), 8));
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xCD));
}

TEST(PVRTCDecoder, TwoBitInterpolatedModulation)
{
    // Stored values (x + y even) are 3 (weight 8) in even rows and 0 in odd rows; the others are
    // averaged from all four neighbours, from left and right, or from above and below, as the
    // block's first value and bit 20 select.
    struct Case
    {
        uint32_t modulation;
        uint8_t evenRow, oddRow;
    };
    // Four neighbours average two weights of 8 and two of 0 to 4, giving 127. With the first
    // value's low bit set, a clear bit 20 (0xEF) averages along the row and a set one down the
    // column.
    const Case cases[] = {{0x00FF00FE, 127, 127}, {0x00EF00FF, 255, 0}, {0x00FF00FF, 0, 255}};
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> out =
            Decode(Uniform(4, c.modulation, kOpaqueWhiteB, kOpaqueBlack, true), 16, 8, true);
        auto red = [&](int x, int y) { return out[size_t(y * 16 + x) * 4]; };
        EXPECT_EQ(red(0, 0), 255) << std::hex << c.modulation;
        EXPECT_EQ(red(1, 1), 0) << std::hex << c.modulation;
        EXPECT_EQ(red(1, 0), c.evenRow) << std::hex << c.modulation;
        EXPECT_EQ(red(0, 1), c.oddRow) << std::hex << c.modulation;
        // Column 15 is the last, so its right-hand neighbour comes from column 0 by wrapping.
        EXPECT_EQ(red(15, 2), c.evenRow) << std::hex << c.modulation;
    }
}
