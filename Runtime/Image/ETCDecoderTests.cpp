/*
 * Hand-built 64-bit blocks with known results check the ETC and EAC decoders without a GL context.
 * Blocks are assembled as integers with PutBits, PlanarBlock or FlatEAC, and BlockBytes then turns
 * them into the byte order that the Decompress functions read, while the Decode functions take the
 * integer itself. Destinations are mostly prefilled with 0xCD, so a test can tell written pixels
 * from untouched ones.
 */
#include "Runtime/Image/ETCDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Replaces bits high to low, both inclusive, with the low bits of value; higher bits of value are
// dropped. PlanarBlock relies on this: green 64 puts its top bit at 56 and passes the whole value
// for bits 54 to 49, which become 0. A field must be narrower than 64 bits, or the shift is
// undefined.
void PutBits(uint64_t& block, int high, int low, uint64_t value)
{
    const uint64_t mask = ((uint64_t(1) << (high - low + 1)) - 1) << low;
    block = (block & ~mask) | ((value << low) & mask);
}

// Writes each half with its most significant byte first, so bit 63 lands in the first byte. For
// two-part formats the order of the halves matters: alpha before colour, red before green.
std::vector<uint8_t> BlockBytes(std::initializer_list<uint64_t> halves)
{
    std::vector<uint8_t> bytes;
    for (uint64_t half : halves)
        for (int i = 7; i >= 0; --i)
            bytes.push_back(uint8_t(half >> (8 * i)));
    return bytes;
}

// Reads difference3 as a three-bit two's complement number and tests whether the sum leaves the
// five-bit range 0 to 31. Base 2 with difference 5 gives 2 + (1 - 4) = -1, an overflow.
bool Overflows(int base, int difference3)
{
    return base + ((difference3 & 3) - (difference3 & 4)) < 0 || base + ((difference3 & 3) - (difference3 & 4)) > 31;
}

// A planar block with the given 6-7-6-bit origin, horizontal and vertical colours; the bits the
// planar layout leaves free are chosen so that only the blue difference overflows.
uint64_t PlanarBlock(const int o[3], const int h[3], const int v[3])
{
    uint64_t block = 0;
    PutBits(block, 62, 57, uint64_t(o[0]));
    PutBits(block, 56, 56, uint64_t(o[1] >> 6));
    PutBits(block, 54, 49, uint64_t(o[1]));
    PutBits(block, 48, 48, uint64_t(o[2] >> 5));
    PutBits(block, 44, 43, uint64_t(o[2] >> 3));
    PutBits(block, 41, 39, uint64_t(o[2]));
    // The six bits of horizontal red are split around bit 33, the differential flag: the upper
    // five go to 38 to 34 and the lowest to 32.
    PutBits(block, 38, 34, uint64_t(h[0] >> 1));
    PutBits(block, 32, 32, uint64_t(h[0]));
    PutBits(block, 31, 25, uint64_t(h[1]));
    PutBits(block, 24, 19, uint64_t(h[2]));
    PutBits(block, 18, 13, uint64_t(v[0]));
    PutBits(block, 12, 6, uint64_t(v[1]));
    PutBits(block, 5, 0, uint64_t(v[2]));
    // Planar mode is signalled by an overflow in differential mode, so the flag has to be set.
    PutBits(block, 33, 33, 1);
    // Tries all 64 settings of the six free bits. Red and green must stay in range because their
    // overflows select other modes first. For the colours used below, the blue difference is 2
    // until free reaches 32, which sets bit 42 and makes it -2; with base 0 that overflows, and
    // the candidate is returned.
    for (uint32_t free = 0; free < 64; ++free)
    {
        uint64_t candidate = block;
        PutBits(candidate, 63, 63, free & 1);
        PutBits(candidate, 55, 55, (free >> 1) & 1);
        PutBits(candidate, 47, 45, (free >> 2) & 7);
        PutBits(candidate, 42, 42, (free >> 5) & 1);
        auto field = [candidate](int high, int low)
        { return int((candidate >> low) & ((1u << (high - low + 1)) - 1)); };
        if (!Overflows(field(63, 59), field(58, 56)) && !Overflows(field(55, 51), field(50, 48)) &&
            Overflows(field(47, 43), field(42, 40)))
            return candidate;
    }
    // Reached when no setting of the free bits fits. The test is marked as failed, and the block
    // returned does not encode planar mode.
    ADD_FAILURE() << "no planar encoding";
    return block;
}

// An EAC block of one base value (multiplier 0).
uint64_t FlatEAC(uint8_t base) { return uint64_t(base) << 56 | uint64_t(0x3) << 48 | 0x123456789Aull; }
} // namespace

TEST(ETCDecoder, PackedDestinationsTruncateTheDecodedColour)
{
    // Planar pixel (1, 0) decodes to (0xFF, 0x80, 0x10).
    const int o[3] = {63, 64, 4}, h[3] = {63, 63, 4}, v[3] = {63, 64, 4};
    // Green expands to 129 at the origin and 126 horizontally, so pixel 1 is (126 - 129 + 4 * 129
    // + 2) >> 2 = 128. Red and blue do not change along the row.
    const uint64_t planar = PlanarBlock(o, h, v);
    uint8_t tile[16][4];
    DecodeETC2ColorTile(planar, false, tile);
    EXPECT_EQ(std::vector<uint8_t>(tile[1], tile[1] + 4), (std::vector<uint8_t>{0xFF, 0x80, 0x10, 0xFF}));

    const std::vector<uint8_t> rgb = BlockBytes({planar});
    uint16_t words[16];
    DecompressETCToRGB565(reinterpret_cast<uint8_t*>(words), rgb.data(), 4, 4, 4, 4);
    // 0xFF >> 3 = 31, 0x80 >> 2 = 32 and 0x10 >> 3 = 2 pack to 0xF800 | 0x0400 | 2.
    EXPECT_EQ(words[1], 0xFC02);

    const std::vector<uint8_t> rgba = BlockBytes({FlatEAC(0x9F), planar});
    DecompressETC2RGBAToRGBA4444(reinterpret_cast<uint8_t*>(words), rgba.data(), 4, 4, 4, 4);
    // The upper four bits of each channel, with red highest and alpha lowest: F, 8, 1 and 9 from
    // alpha 0x9F.
    EXPECT_EQ(words[1], 0xF819);
    uint8_t pixels[16][4];
    DecompressETC2RGBAToRGBA32(&pixels[0][0], rgba.data(), 4, 4, 4, 4);
    EXPECT_EQ(std::vector<uint8_t>(pixels[1], pixels[1] + 4), (std::vector<uint8_t>{0xFF, 0x80, 0x10, 0x9F}));
}

TEST(ETCDecoder, EACWithMultiplierZeroIsItsBase)
{
    uint8_t tile[16];
    DecodeEACTile(FlatEAC(77), tile);
    EXPECT_EQ(std::vector<uint8_t>(tile, tile + 16), std::vector<uint8_t>(16, 77));

    // R8 writes only byte R; RGBA32 writes (R, 0, 0, 255); RG16's green half writes byte G.
    const std::vector<uint8_t> red = BlockBytes({FlatEAC(77)});
    std::vector<uint8_t> r8(16, 0xCD), rgba(64, 0xCD), rg(32, 0xCD);
    DecompressEACRToR8(r8.data(), red.data(), 4, 4, 4, 4);
    DecompressEACRToRGBA32(rgba.data(), red.data(), 4, 4, 4, 4);
    EXPECT_EQ(r8, std::vector<uint8_t>(16, 77));
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{77, 0, 0, 255}));
    const std::vector<uint8_t> redGreen = BlockBytes({FlatEAC(10), FlatEAC(200)});
    DecompressEACRGToRG16(rg.data(), redGreen.data(), 4, 4, 4, 4);
    EXPECT_EQ(std::vector<uint8_t>(rg.begin(), rg.begin() + 4), (std::vector<uint8_t>{10, 200, 10, 200}));
    DecompressEACRGToRGBA32(rgba.data(), redGreen.data(), 4, 4, 4, 4);
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{10, 200, 0, 255}));
}

TEST(ETCDecoder, TransparentPunchThroughPixels)
{
    // Differential mode with the opaque flag clear and every pixel index 2 (msb 1, lsb 0).
    uint64_t block = 0;
    // The three bases are 16 with difference 0, so nothing overflows and the block stays in
    // differential mode.
    PutBits(block, 63, 59, 16);
    PutBits(block, 55, 51, 16);
    PutBits(block, 47, 43, 16);
    // The upper halves of the pixel indices are in bits 31 to 16 and the lower halves in bits 15
    // to 0, so this sets index 2 for the whole tile.
    PutBits(block, 31, 16, 0xFFFF);
    const std::vector<uint8_t> bytes = BlockBytes({block});
    std::vector<uint8_t> pixels(64, 0xCD);
    DecompressETC2PunchthroughToRGBA32(pixels.data(), bytes.data(), 4, 4, 4, 4);
    // Transparent pixels are zero in colour as well as in alpha.
    EXPECT_EQ(pixels, std::vector<uint8_t>(64, 0));
    // Index 0 takes modifier 0: the base colour itself, opaque.
    PutBits(block, 31, 16, 0);
    const std::vector<uint8_t> baseBytes = BlockBytes({block});
    DecompressETC2PunchthroughToRGBA32(pixels.data(), baseBytes.data(), 4, 4, 4, 4);
    // Five-bit 16 expands to (16 << 3) | (16 >> 2) = 132.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{132, 132, 132, 255}));
}

TEST(ETCDecoder, PartialEdgeBlocksWriteOnlyTheDestinationsPixels)
{
    // Blocks of distinct flat EAC values show which block wrote which pixel.
    struct Case
    {
        int32_t width, height, destinationWidth, destinationHeight;
        // Row 1 is compared because its position depends on the destination's row length: in the
        // 12-pixel case it starts at byte 12, not 8.
        std::vector<uint8_t> expectedRow1;
    };
    const Case cases[] = {
        // 6 x 6: right-hand blocks write 2 columns and bottom blocks 2 rows.
        {6, 6, 6, 6, {1, 1, 1, 1, 2, 2}},
        // 2 x 2 into 4 x 4 writes the whole tile.
        {2, 2, 4, 4, {1, 1, 1, 1}},
        // 8 x 4 into 12 x 4: two full blocks, rows 12 pixels long.
        {8, 4, 12, 4, {1, 1, 1, 1, 2, 2, 2, 2, 0xCD, 0xCD, 0xCD, 0xCD}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> source;
        // Partial blocks count as whole ones: 6 x 6 gives 2 * 2 = 4 blocks, with values 1 to 4 in
        // row order.
        const int32_t blocks = ((c.width + 3) / 4) * ((c.height + 3) / 4);
        for (int32_t b = 0; b < blocks; ++b)
            for (uint8_t byte : BlockBytes({FlatEAC(uint8_t(b + 1))}))
                source.push_back(byte);
        std::vector<uint8_t> destination(size_t(c.destinationWidth * c.destinationHeight), 0xCD);
        DecompressEACRToR8(destination.data(), source.data(), c.width, c.height, c.destinationWidth,
                           c.destinationHeight);
        EXPECT_EQ(std::vector<uint8_t>(destination.begin() + c.destinationWidth,
                                       destination.begin() + 2 * c.destinationWidth),
                  c.expectedRow1)
            << c.width << "x" << c.height;
        if (c.width == 6)
        {
            // The last pixel of the 6 x 6 image comes from the fourth block, the one cut off on
            // both sides.
            EXPECT_EQ(destination[5 * 6 + 5], 4);
        }
        if (c.width == 2)
        {
            EXPECT_EQ(destination[15], 1);
        }
    }
    // An empty source writes nothing.
    std::vector<uint8_t> untouched(16, 0xCD);
    // With width 0 there are no blocks to read, so the null source must not be touched.
    DecompressEACRToR8(untouched.data(), nullptr, 0, 4, 4, 4);
    EXPECT_EQ(untouched, std::vector<uint8_t>(16, 0xCD));
}
