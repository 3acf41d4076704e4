/*
 * Turns compressed 4 x 4 blocks into pixels in three layers. Each public Decompress function picks
 * an image decoder, a pixel size and small lambdas that pack one pixel. The image decoder lets
 * WalkBlocks visit the blocks and decodes each into a tile on the stack, from which it copies the
 * wanted columns and rows. The tile decoders take 64 bits loaded by ReadHalf and choose mode and
 * tables from them. Blocks number their pixels column by column while tiles are row by row, so the
 * tile decoders also transpose.
 */
#include "Runtime/Image/ETCDecoder.h"

#include <algorithm>
#include <cstring>

namespace
{
// A small and a large step per table; DecodeSubBlocks applies both with either sign.
constexpr int kETC1Modifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// Picked by three bits. T mode reads all three from the block, H mode gets the lowest from the
// order of its two colours.
constexpr int kETC2Distances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// Bits 51-48 of a block pick the row and a pixel's three-bit index the column. The first four
// columns darken, the last four never do.
constexpr int kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

// Both ends are included, so Bits(v, 39, 37) shifts by 37 and masks with 7. The range must stay
// below 64 bits, or the mask's shift would be undefined; the widest one used here is 8.
uint32_t Bits(uint64_t value, int high, int low)
{
    return static_cast<uint32_t>((value >> low) & ((uint64_t(1) << (high - low + 1)) - 1));
}

// Base plus modifier can leave the byte range on either side, and a plain cast would wrap round.
uint8_t Clamp255(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }
// The Extend functions repeat the top bits in the freed low bits, so 0 stays 0 and the largest
// input reaches 255: Extend4(15) = 15 * 17 = 255 and Extend5(31) = 248 | 7 = 255.
int Extend4(uint32_t v) { return static_cast<int>(v * 17); }
int Extend5(uint32_t v) { return static_cast<int>((v << 3) | (v >> 2)); }
int Extend6(uint32_t v) { return static_cast<int>((v << 2) | (v >> 4)); }
int Extend7(uint32_t v) { return static_cast<int>((v << 1) | (v >> 6)); }

// Two-bit pixel index: most significant bit in bits 31-16, least in 15-0, pixel (x, y) at 4x + y.
uint32_t PixelIndex(uint64_t bits, int x, int y)
{
    const int bit = 4 * x + y;
    // Pixel (2, 1) has bit = 9, so its index takes bit 25 as the high bit and bit 9 as the low
    // one.
    return (Bits(bits, 16 + bit, 16 + bit) << 1) | Bits(bits, bit, bit);
}

// Takes unclamped channels, so the mode decoders can pass a colour plus its offset directly.
void SetPixel(uint8_t tile[16][4], int x, int y, int r, int g, int b, int a)
{
    uint8_t* p = tile[y * 4 + x];
    p[0] = Clamp255(r);
    p[1] = Clamp255(g);
    p[2] = Clamp255(b);
    p[3] = Clamp255(a);
}

// Individual and differential modes: two sub-blocks with a base colour and a modifier table each.
void DecodeSubBlocks(uint64_t bits, const int base[2][3], bool punchThrough, bool opaque, uint8_t tile[16][4])
{
    // With the flip bit set the sub-blocks are the top and bottom halves, otherwise the left and
    // right halves.
    const bool flip = Bits(bits, 32, 32) != 0;
    const uint32_t tables[2] = {Bits(bits, 39, 37), Bits(bits, 36, 34)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int sub = flip ? (y >= 2) : (x >= 2);
            const uint32_t index = PixelIndex(bits, x, y);
            const int* m = kETC1Modifiers[tables[sub]];
            // The high bit of the index is the sign and the low bit the size: table 0 gives 2, 8,
            // -2 and -8 for indices 0 to 3.
            int modifier = index == 0 ? m[0] : index == 1 ? m[1] : index == 2 ? -m[0] : -m[1];
            // In a punch-through block that is not opaque, index 2 means transparent black and
            // index 0 the bare base colour. Only indices 1 and 3 still shift the colour.
            if (punchThrough && !opaque)
            {
                if (index == 2)
                {
                    SetPixel(tile, x, y, 0, 0, 0, 0);
                    continue;
                }
                if (index == 0)
                    modifier = 0;
            }
            // The same modifier goes to all three channels, so within a sub-block pixels differ in
            // brightness until a channel clamps.
            SetPixel(tile, x, y, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier, 255);
        }
}

// T and H modes: four paint colours selected by the pixel index.
void DecodePaintColors(uint64_t bits, const int paint[4][3], bool punchThrough, bool opaque, uint8_t tile[16][4])
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint32_t index = PixelIndex(bits, x, y);
            // Transparency takes the place of paint colour 2; the other three stay in use.
            if (punchThrough && !opaque && index == 2)
                SetPixel(tile, x, y, 0, 0, 0, 0);
            else
                SetPixel(tile, x, y, paint[index][0], paint[index][1], paint[index][2], 255);
        }
}

void DecodeTMode(uint64_t bits, bool punchThrough, bool opaque, uint8_t tile[16][4])
{
    // Red skips bits 63-61 and 58. They hold no colour, which leaves them free to push the red sum
    // out of range, the condition by which DecodeETC2ColorTile selects this mode.
    const int c1[3] = {Extend4((Bits(bits, 60, 59) << 2) | Bits(bits, 57, 56)), Extend4(Bits(bits, 55, 52)),
                       Extend4(Bits(bits, 51, 48))};
    const int c2[3] = {Extend4(Bits(bits, 47, 44)), Extend4(Bits(bits, 43, 40)), Extend4(Bits(bits, 39, 36))};
    const int d = kETC2Distances[(Bits(bits, 35, 34) << 1) | Bits(bits, 32, 32)];
    // The first colour is used as it stands, the second in three shades d apart. With c2 red at
    // 136 and d = 3 the reds are 139, 136 and 133.
    const int paint[4][3] = {{c1[0], c1[1], c1[2]},
                             {c2[0] + d, c2[1] + d, c2[2] + d},
                             {c2[0], c2[1], c2[2]},
                             {c2[0] - d, c2[1] - d, c2[2] - d}};
    DecodePaintColors(bits, paint, punchThrough, opaque, tile);
}

void DecodeHMode(uint64_t bits, bool punchThrough, bool opaque, uint8_t tile[16][4])
{
    // The fields step around bits 63, 55-53 and 50. The last two groups belong to the green sum,
    // whose overflow selects this mode, while bit 63 helps to keep the red sum in range.
    const uint32_t r1 = Bits(bits, 62, 59);
    const uint32_t g1 = (Bits(bits, 58, 56) << 1) | Bits(bits, 52, 52);
    const uint32_t b1 = (Bits(bits, 51, 51) << 3) | Bits(bits, 49, 47);
    const uint32_t r2 = Bits(bits, 46, 43);
    const uint32_t g2 = Bits(bits, 42, 39);
    const uint32_t b2 = Bits(bits, 38, 35);
    // Packed like this, the colours compare by red, then green, then blue. The result is the
    // lowest bit of the distance index, so the order in which a block stores its two colours
    // carries information: swapping unequal colours changes d.
    const uint32_t first = (r1 << 16) | (g1 << 8) | b1;
    const uint32_t second = (r2 << 16) | (g2 << 8) | b2;
    const uint32_t distanceIndex = (Bits(bits, 34, 34) << 2) | (Bits(bits, 32, 32) << 1) | (first >= second ? 1 : 0);
    const int d = kETC2Distances[distanceIndex];
    const int c1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)};
    const int c2[3] = {Extend4(r2), Extend4(g2), Extend4(b2)};
    // Each colour gives a lighter and a darker paint, so neither appears unshifted.
    const int paint[4][3] = {{c1[0] + d, c1[1] + d, c1[2] + d},
                             {c1[0] - d, c1[1] - d, c1[2] - d},
                             {c2[0] + d, c2[1] + d, c2[2] + d},
                             {c2[0] - d, c2[1] - d, c2[2] - d}};
    DecodePaintColors(bits, paint, punchThrough, opaque, tile);
}

// A smooth gradient from three colours, with no pixel indices. Pixels come out with alpha 255 even
// in a punch-through block, as the opaque flag is not passed in.
void DecodePlanarMode(uint64_t bits, uint8_t tile[16][4])
{
    // o is the colour at pixel (0, 0), while h and v are the colours at x = 4 and y = 4, just past
    // the tile. The skipped bits 47-45 and 42 serve the blue overflow that selects this mode.
    const int o[3] = {Extend6(Bits(bits, 62, 57)), Extend7((Bits(bits, 56, 56) << 6) | Bits(bits, 54, 49)),
                      Extend6((Bits(bits, 48, 48) << 5) | (Bits(bits, 44, 43) << 3) | Bits(bits, 41, 39))};
    const int h[3] = {Extend6((Bits(bits, 38, 34) << 1) | Bits(bits, 32, 32)), Extend7(Bits(bits, 31, 25)),
                      Extend6(Bits(bits, 24, 19))};
    const int v[3] = {Extend6(Bits(bits, 18, 13)), Extend7(Bits(bits, 12, 6)), Extend6(Bits(bits, 5, 0))};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            int c[3];
            // Interpolates in quarters, with + 2 for rounding. For o = 0, h = 255 and pixel (3, 0)
            // this is (3 * 255 + 2) >> 2 = 191. Far from the origin the sum can leave the byte
            // range, which SetPixel clamps.
            for (int i = 0; i < 3; ++i)
                c[i] = (x * (h[i] - o[i]) + y * (v[i] - o[i]) + 4 * o[i] + 2) >> 2;
            SetPixel(tile, x, y, c[0], c[1], c[2], 255);
        }
}

// Big-endian: the first byte lands in bits 63-56, which the bit numbers in the tile decoders
// depend on.
uint64_t ReadHalf(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Words are stored low byte first whatever the host's byte order, and going byte by byte needs no
// alignment.
uint16_t ReadWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void WriteWord(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

// The shared block walk: calls store(block address, blockBytes source, destination pixel (x, y)
// of the block's top-left, columns, rows) once per block in source order.
template <typename Store>
void WalkBlocks(const uint8_t* source, int32_t width, int32_t height, int32_t destinationWidth,
                int32_t destinationHeight, int32_t blockBytes, Store store)
{
    if (width < 1 || height < 1)
        return;
    // Rounded up, so a width of 5 takes two blocks.
    const int32_t blocksX = (width + 3) / 4;
    const int32_t blocksY = (height + 3) / 4;
    // A source made of whole blocks is written in full, which relies on the destination being at
    // least as large. Otherwise blocks are cut at the destination's edge, not the source's: a 5
    // pixel wide source fills two columns from its second block in a 6 pixel wide destination, and
    // four in an 8 pixel wide one.
    const bool wholeBlocks = width % 4 == 0 && height % 4 == 0;
    for (int32_t by = 0; by < blocksY; ++by)
        for (int32_t bx = 0; bx < blocksX; ++bx)
        {
            // The cast comes before the multiplication so that the offset is computed in 64 bits.
            const uint8_t* block = source + (static_cast<int64_t>(by) * blocksX + bx) * blockBytes;
            const int columns = wholeBlocks ? 4 : std::min(4, destinationWidth - 4 * bx);
            const int rows = wholeBlocks ? 4 : std::min(4, destinationHeight - 4 * by);
            store(block, 4 * bx, 4 * by, columns, rows);
        }
}

uint8_t* PixelAt(uint8_t* destination, int32_t destinationWidth, int32_t x, int32_t y, int32_t bytesPerPixel)
{
    return destination + (static_cast<int64_t>(y) * destinationWidth + x) * bytesPerPixel;
}

// Low bits are cut off without rounding: (255, 0, 0) becomes 31 << 11 = 0xF800. Alpha is ignored.
uint32_t PackRGB565(const uint8_t* c) { return ((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3); }
// Red is in the top four bits and alpha in the lowest four.
uint32_t PackRGBA4444(const uint8_t* c)
{
    return ((c[0] >> 4) << 12) | ((c[1] >> 4) << 8) | ((c[2] >> 4) << 4) | (c[3] >> 4);
}

// ETC colour (or punch-through) blocks of 8 bytes into a 2- or 4-byte destination.
template <typename Write>
void DecodeColorImage(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                      int32_t destinationWidth, int32_t destinationHeight, bool punchThrough, int32_t bytesPerPixel,
                      Write write)
{
    WalkBlocks(source, width, height, destinationWidth, destinationHeight, 8,
               [&](const uint8_t* block, int32_t x0, int32_t y0, int columns, int rows)
               {
                   uint8_t tile[16][4];
                   // The tile is decoded whole even at an edge; the loops below then copy just the
                   // part that fits.
                   DecodeETC2ColorTile(ReadHalf(block), punchThrough, tile);
                   for (int y = 0; y < rows; ++y)
                       for (int x = 0; x < columns; ++x)
                           write(PixelAt(destination, destinationWidth, x0 + x, y0 + y, bytesPerPixel),
                                 tile[y * 4 + x]);
               });
}

// EAC blocks: `halves` 8-byte halves per block, half i written into byte i of each pixel by
// write(pixel, half, value).
template <typename Write>
void DecodeEACImage(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                    int32_t destinationWidth, int32_t destinationHeight, int halves, int32_t bytesPerPixel, Write write)
{
    WalkBlocks(source, width, height, destinationWidth, destinationHeight, 8 * halves,
               [&](const uint8_t* block, int32_t x0, int32_t y0, int columns, int rows)
               {
                   // Half 0 is written to all pixels of the block before half 1, an order that
                   // DecompressEACRGToRGBA32 needs.
                   for (int half = 0; half < halves; ++half)
                   {
                       uint8_t tile[16];
                       DecodeEACTile(ReadHalf(block + 8 * half), tile);
                       for (int y = 0; y < rows; ++y)
                           for (int x = 0; x < columns; ++x)
                               write(PixelAt(destination, destinationWidth, x0 + x, y0 + y, bytesPerPixel), half,
                                     tile[y * 4 + x]);
                   }
               });
}

// ETC2 RGBA: the EAC alpha half first, then the colour half, on the same pixels.
template <typename WriteAlpha, typename WriteColor>
void DecodeRGBAImage(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                     int32_t destinationWidth, int32_t destinationHeight, int32_t bytesPerPixel, WriteAlpha writeAlpha,
                     WriteColor writeColor)
{
    WalkBlocks(
        source, width, height, destinationWidth, destinationHeight, 16,
        [&](const uint8_t* block, int32_t x0, int32_t y0, int columns, int rows)
        {
            uint8_t alpha[16];
            uint8_t color[16][4];
            DecodeEACTile(ReadHalf(block), alpha);
            DecodeETC2ColorTile(ReadHalf(block + 8), false, color);
            // Alpha goes first because the RGBA4444 colour writer reads the word back to keep its
            // alpha bits.
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x)
                    writeAlpha(PixelAt(destination, destinationWidth, x0 + x, y0 + y, bytesPerPixel), alpha[y * 4 + x]);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x)
                    writeColor(PixelAt(destination, destinationWidth, x0 + x, y0 + y, bytesPerPixel), color[y * 4 + x]);
        });
}
} // namespace

void DecodeETC2ColorTile(uint64_t bits, bool punchThrough, uint8_t tile[16][4])
{
    const bool differentialBit = Bits(bits, 33, 33) != 0;
    // The punch-through format reuses bit 33 as the opaque flag and has no individual mode.
    const bool opaque = punchThrough ? differentialBit : true;
    // Individual mode: each channel has two independent 4-bit values, so nothing can overflow and
    // the T, H and planar modes are out of reach.
    if (!punchThrough && !differentialBit)
    {
        const int base[2][3] = {
            {Extend4(Bits(bits, 63, 60)), Extend4(Bits(bits, 55, 52)), Extend4(Bits(bits, 47, 44))},
            {Extend4(Bits(bits, 59, 56)), Extend4(Bits(bits, 51, 48)), Extend4(Bits(bits, 43, 40))}};
        DecodeSubBlocks(bits, base, false, true, tile);
        return;
    }
    // From here on each channel is a 5-bit base and a signed 3-bit difference for the second
    // sub-block.
    const int r = static_cast<int>(Bits(bits, 63, 59));
    const int g = static_cast<int>(Bits(bits, 55, 51));
    const int b = static_cast<int>(Bits(bits, 47, 43));
    // Reads three bits as two's complement: 3 stays 3, 4 gives 0 - 4 = -4 and 7 gives 3 - 4 = -1.
    auto signed3 = [](uint32_t v) { return static_cast<int>(v & 3) - static_cast<int>(v & 4); };
    const int r2 = r + signed3(Bits(bits, 58, 56));
    const int g2 = g + signed3(Bits(bits, 50, 48));
    const int b2 = b + signed3(Bits(bits, 42, 40));
    // A sum outside 0 to 31 is not a colour but marks another mode: a red of 30 with a difference
    // of 3 makes 33 and selects T mode. The order red, green, blue must stay, since in a T block
    // the green and blue bits hold other data and may overflow as well.
    if (r2 < 0 || r2 > 31)
        DecodeTMode(bits, punchThrough, opaque, tile);
    else if (g2 < 0 || g2 > 31)
        DecodeHMode(bits, punchThrough, opaque, tile);
    else if (b2 < 0 || b2 > 31)
        DecodePlanarMode(bits, tile);
    else
    {
        // Extended only after the range tests, which need the 5-bit sums.
        const int base[2][3] = {{Extend5(uint32_t(r)), Extend5(uint32_t(g)), Extend5(uint32_t(b))},
                                {Extend5(uint32_t(r2)), Extend5(uint32_t(g2)), Extend5(uint32_t(b2))}};
        DecodeSubBlocks(bits, base, punchThrough, opaque, tile);
    }
}

void DecodeEACTile(uint64_t bits, uint8_t tile[16])
{
    const int base = static_cast<int>(Bits(bits, 63, 56));
    // A multiplier of 0 gives a flat tile of the base value.
    const int multiplier = static_cast<int>(Bits(bits, 55, 52));
    const int* modifiers = kEACModifiers[Bits(bits, 51, 48)];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Three bits per pixel, column by column from the top: pixel (0, 0) is in bits 47-45,
            // (0, 1) in 44-42 and (3, 3), with shift 45 - 45 = 0, in 2-0.
            const int shift = 45 - 3 * (4 * x + y);
            // With base 128, multiplier 2, table 0 and index 3 the value is 128 - 15 * 2 = 98.
            tile[y * 4 + x] = Clamp255(base + modifiers[Bits(bits, shift + 2, shift)] * multiplier);
        }
}

int64_t GetETCBlockBytes(int32_t width, int32_t height, int32_t blockBytes)
{
    if (width < 1 || height < 1)
        return 0;
    // Partial blocks count in full: 5 x 5 pixels at 8 bytes take 2 * 2 * 8 = 32. The cast widens
    // the product before it can overflow.
    return static_cast<int64_t>((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
}

void DecompressETCToRGB565(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                           int32_t destinationWidth, int32_t destinationHeight)
{
    DecodeColorImage(destination, source, width, height, destinationWidth, destinationHeight, false, 2,
                     [](uint8_t* p, const uint8_t* c) { WriteWord(p, PackRGB565(c)); });
}

void DecompressETCToRGBA32(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                           int32_t destinationWidth, int32_t destinationHeight)
{
    DecodeColorImage(destination, source, width, height, destinationWidth, destinationHeight, false, 4,
                     [](uint8_t* p, const uint8_t* c)
                     {
                         // Copies colour only; alpha is set separately and is 255 for every pixel.
                         std::memcpy(p, c, 3);
                         p[3] = 255;
                     });
}

void DecompressETC2PunchthroughToRGBA4444(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                                          int32_t destinationWidth, int32_t destinationHeight)
{
    // Passing true makes bit 33 the opaque flag. A transparent pixel packs to 0, while others get
    // 15 in the alpha bits.
    DecodeColorImage(destination, source, width, height, destinationWidth, destinationHeight, true, 2,
                     [](uint8_t* p, const uint8_t* c) { WriteWord(p, PackRGBA4444(c)); });
}

void DecompressETC2PunchthroughToRGBA32(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                                        int32_t destinationWidth, int32_t destinationHeight)
{
    // The tile already has the destination's byte order, so alpha 0 or 255 is copied along with
    // the colour.
    DecodeColorImage(destination, source, width, height, destinationWidth, destinationHeight, true, 4,
                     [](uint8_t* p, const uint8_t* c) { std::memcpy(p, c, 4); });
}

void DecompressETC2RGBAToRGBA4444(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                                  int32_t destinationWidth, int32_t destinationHeight)
{
    // The alpha writer replaces the whole word, and the colour writer then keeps its low four
    // bits. Alpha 200 stores 12, and pure red on top makes 0xF00C. In the other order the colour
    // would be wiped.
    DecodeRGBAImage(
        destination, source, width, height, destinationWidth, destinationHeight, 2,
        [](uint8_t* p, uint8_t a) { WriteWord(p, a >> 4); },
        [](uint8_t* p, const uint8_t* c)
        { WriteWord(p, (ReadWord(p) & 0xF) | ((c[0] >> 4) << 12) | ((c[1] >> 4) << 8) | ((c[2] >> 4) << 4)); });
}

void DecompressETC2RGBAToRGBA32(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                                int32_t destinationWidth, int32_t destinationHeight)
{
    // The two writers touch separate bytes of the pixel, so neither has to read the other's
    // result.
    DecodeRGBAImage(
        destination, source, width, height, destinationWidth, destinationHeight, 4,
        [](uint8_t* p, uint8_t a) { p[3] = a; }, [](uint8_t* p, const uint8_t* c) { std::memcpy(p, c, 3); });
}

void DecompressEACRToR8(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                        int32_t destinationWidth, int32_t destinationHeight)
{
    DecodeEACImage(destination, source, width, height, destinationWidth, destinationHeight, 1, 1,
                   [](uint8_t* p, int, uint8_t v) { p[0] = v; });
}

void DecompressEACRToRGBA32(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                            int32_t destinationWidth, int32_t destinationHeight)
{
    // The single half becomes red; green and blue are cleared and alpha is opaque.
    DecodeEACImage(destination, source, width, height, destinationWidth, destinationHeight, 1, 4,
                   [](uint8_t* p, int, uint8_t v)
                   {
                       p[0] = v;
                       p[1] = 0;
                       p[2] = 0;
                       p[3] = 255;
                   });
}

void DecompressEACRGToRG16(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                           int32_t destinationWidth, int32_t destinationHeight)
{
    // The half's number doubles as the byte offset, so the first half fills red and the second
    // green.
    DecodeEACImage(destination, source, width, height, destinationWidth, destinationHeight, 2, 2,
                   [](uint8_t* p, int half, uint8_t v) { p[half] = v; });
}

void DecompressEACRGToRGBA32(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                             int32_t destinationWidth, int32_t destinationHeight)
{
    DecodeEACImage(destination, source, width, height, destinationWidth, destinationHeight, 2, 4,
                   [](uint8_t* p, int half, uint8_t v)
                   {
                       // Half 0 arrives first and sets the whole pixel, clearing green; half 1
                       // then fills in green alone. If half 1 came first, its value would be
                       // overwritten with 0.
                       if (half == 1)
                       {
                           p[1] = v;
                           return;
                       }
                       p[0] = v;
                       p[1] = 0;
                       p[2] = 0;
                       p[3] = 255;
                   });
}
