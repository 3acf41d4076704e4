/*
 * Decodes PVRTC data, 8 bytes per block, into four-byte pixels in the order red, green, blue,
 * alpha. DecompressPVRTC checks its input against GetPVRTCDataSize, then unpacks all blocks from
 * their twiddled order into row order. DecodeModulation next fills a weight for every pixel of the
 * grid. Only then is each output pixel built, by blending the two colours of the four surrounding
 * blocks and mixing them by its weight. Blocks and weights must be complete first, because pixels
 * draw on neighbouring blocks and wrap round the grid edges.
 */
#include "Runtime/Image/PVRTCDecoder.h"

#include "Runtime/Allocator/dynamic_array.h"

#include <algorithm>

namespace
{
constexpr int32_t kBlockHeight = 4;

// One block colour in 5:5:5:4 (red, green, blue, alpha).
struct BlockColor
{
    // Also holds the weighted sums while blending, at most 31 x 32 = 992 per channel.
    int32_t r, g, b, a;
};

struct DecodedBlock
{
    BlockColor colorA;
    BlockColor colorB;
    // Raw bits whose meaning depends on the mode: two per pixel at 4 bits per pixel, otherwise one
    // per pixel, or two for every second pixel when modeBit is set.
    uint32_t modulation;
    bool modeBit;
};

// Repeats the top bit below, so 15 becomes 31 and 8 becomes 17.
int32_t Widen4To5(uint32_t v) { return static_cast<int32_t>((v << 1) | (v >> 3)); }
int32_t Widen3To5(uint32_t v) { return static_cast<int32_t>((v << 2) | (v >> 1)); }

// Colour B occupies bits 16-31 of the colour word, colour A bits 1-15.
BlockColor UnpackColorB(uint32_t c)
{
    // Bit 15 marks an opaque colour, which spends its remaining bits on 5:5:5.
    if (c & 0x8000)
        return {static_cast<int32_t>((c >> 10) & 31), static_cast<int32_t>((c >> 5) & 31), static_cast<int32_t>(c & 31),
                15};
    // The 3-bit alpha is doubled, so it reaches at most 14; full alpha 15 comes only from the
    // opaque form.
    return {Widen4To5((c >> 8) & 15), Widen4To5((c >> 4) & 15), Widen4To5(c & 15),
            static_cast<int32_t>(((c >> 12) & 7) << 1)};
}

// Blue has one bit less than in colour B, since bit 0 of the word is the block's mode flag.
BlockColor UnpackColorA(uint32_t c)
{
    if (c & 0x8000)
        return {static_cast<int32_t>((c >> 10) & 31), static_cast<int32_t>((c >> 5) & 31), Widen4To5((c >> 1) & 15),
                15};
    return {Widen4To5((c >> 8) & 15), Widen4To5((c >> 4) & 15), Widen3To5((c >> 1) & 7),
            static_cast<int32_t>(((c >> 12) & 7) << 1)};
}

uint32_t ReadWord32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// 8 and 9 both give 3. The value must not be negative; the caller passes block counts, which
// GridOf keeps at 2 or more.
int32_t FloorLog2(int32_t value)
{
    int32_t bits = 0;
    while ((value >> (bits + 1)) != 0)
        ++bits;
    return bits;
}

// Block (x, y) in the twiddled order: row bits even, column bits odd, up to the smaller
// dimension's bit count; the longer dimension's remaining bits above.
int64_t TwiddledIndex(int32_t x, int32_t y, int32_t blocksX, int32_t blocksY)
{
    // For 8 x 4 blocks two bits are shared. Block x 5, y 2 gets 2 from x bit 0, 4 from y bit 1 and
    // 16 from the rest of x, so its index is 22.
    const int32_t sharedBits = FloorLog2(std::min(blocksX, blocksY));
    int64_t index = 0;
    for (int32_t bit = 0; bit < sharedBits; ++bit)
    {
        index |= int64_t((y >> bit) & 1) << (2 * bit);
        index |= int64_t((x >> bit) & 1) << (2 * bit + 1);
    }
    const int32_t rest = blocksX > blocksY ? (x >> sharedBits) : (y >> sharedBits);
    index |= int64_t(rest) << (2 * sharedBits);
    return index;
}

// The remainder of a negative value is negative in C++, so size is added before the second one: -1
// with size 8 gives 7.
int32_t Wrap(int32_t value, int32_t size) { return ((value % size) + size) % size; }

struct Grid
{
    int32_t blockWidth;
    int32_t blocksX;
    int32_t blocksY;
};

// At least two blocks are kept each way, so a 4 x 4 image at 4 bits per pixel still has an 8 x 8
// pixel grid.
Grid GridOf(int32_t width, int32_t height, bool twoBitsPerPixel)
{
    const int32_t blockWidth = twoBitsPerPixel ? 8 : 4;
    return {blockWidth, std::max(width / blockWidth, 2), std::max(height / kBlockHeight, 2)};
}

// The modulation weights (out of 8) of every pixel of the grid, and which are punched through.
void DecodeModulation(const dynamic_array<DecodedBlock>& blocks, const Grid& grid, bool twoBitsPerPixel,
                      dynamic_array<uint8_t>& weights, dynamic_array<uint8_t>& punched)
{
    const int32_t gridWidth = grid.blocksX * grid.blockWidth;
    const int32_t gridHeight = grid.blocksY * kBlockHeight;
    // 0 stored, 1 average of left and right, 2 of upper and lower, 3 of all four.
    dynamic_array<uint8_t> interpolation(kMemTempAlloc);
    interpolation.resize_initialized(size_t(gridWidth) * gridHeight, 0);
    for (int32_t by = 0; by < grid.blocksY; ++by)
        for (int32_t bx = 0; bx < grid.blocksX; ++bx)
        {
            const DecodedBlock& block = blocks[size_t(by) * grid.blocksX + bx];
            // A copy, because the borrowed flag bits are patched below.
            uint32_t bits = block.modulation;
            int32_t mode = 3;
            if (twoBitsPerPixel && block.modeBit && (bits & 1))
            {
                // The first stored value's low bit selects a one-axis interpolation; bit 20 then
                // says which axis, and the value's other bit stands in for the borrowed ones.
                mode = (bits & (1u << 20)) ? 2 : 1;
                // Bits 20-21 are the value of the pixel at x 4, y 2, as 2 x (2 x 4 + 4 / 2) = 20.
                // Copying bit 21 down leaves 0 or 3, thus weight 0 or 8.
                bits = (bits & (1u << 21)) ? (bits | (1u << 20)) : (bits & ~(1u << 20));
            }
            // Bit 0 served as the flag, so the first value is rebuilt from bit 1. This must follow
            // the test above, which still needs the flag.
            if (twoBitsPerPixel && block.modeBit)
                bits = (bits & 2) ? (bits | 1u) : (bits & ~1u);
            for (int32_t y = 0; y < kBlockHeight; ++y)
                for (int32_t x = 0; x < grid.blockWidth; ++x)
                {
                    const size_t pixel = size_t(by * kBlockHeight + y) * gridWidth + size_t(bx * grid.blockWidth + x);
                    uint8_t weight = 0;
                    if (!twoBitsPerPixel)
                    {
                        const uint32_t value = (bits >> (2 * (y * 4 + x))) & 3;
                        if (block.modeBit)
                        {
                            // Values 1 and 2 both mix half and half, but 2 also makes the pixel
                            // transparent.
                            constexpr uint8_t kPunchWeights[4] = {0, 4, 4, 8};
                            weight = kPunchWeights[value];
                            punched[pixel] = value == 2;
                        }
                        else
                        {
                            constexpr uint8_t kWeights[4] = {0, 3, 5, 8};
                            weight = kWeights[value];
                        }
                    }
                    else if (!block.modeBit)
                        weight = ((bits >> (y * 8 + x)) & 1) ? 8 : 0;
                    else if (((x + y) & 1) == 0)
                    {
                        // Only pixels with even x + y are stored, four to a row, so x / 2 picks
                        // the value.
                        constexpr uint8_t kWeights[4] = {0, 3, 5, 8};
                        weight = kWeights[(bits >> (2 * (y * 4 + x / 2))) & 3];
                    }
                    else
                        interpolation[pixel] = static_cast<uint8_t>(mode);
                    // Interpolated pixels hold 0 until the second pass fills them.
                    weights[pixel] = weight;
                }
        }
    if (!twoBitsPerPixel)
        return;
    // Working in place is sound: interpolated pixels all have odd x + y, and their neighbours,
    // even across the wrapped edges of this even-sized grid, have even x + y and so hold stored
    // weights.
    for (int32_t y = 0; y < gridHeight; ++y)
        for (int32_t x = 0; x < gridWidth; ++x)
        {
            const size_t pixel = size_t(y) * gridWidth + x;
            const uint8_t mode = interpolation[pixel];
            if (mode == 0)
                continue;
            auto at = [&](int32_t px, int32_t py)
            { return int32_t(weights[size_t(Wrap(py, gridHeight)) * gridWidth + size_t(Wrap(px, gridWidth))]); };
            const int32_t horizontal = at(x - 1, y) + at(x + 1, y);
            const int32_t vertical = at(x, y - 1) + at(x, y + 1);
            // Averages round half up: 3 and 8 give 12 / 2 = 6, and 0, 3, 5, 8 give 18 / 4 = 4.
            if (mode == 1)
                weights[pixel] = static_cast<uint8_t>((horizontal + 1) / 2);
            else if (mode == 2)
                weights[pixel] = static_cast<uint8_t>((vertical + 1) / 2);
            else
                weights[pixel] = static_cast<uint8_t>((horizontal + vertical + 2) / 4);
        }
}

// A 5-bit channel interpolated with weights summing to `scale`, widened to 8 bits.
int32_t Widen5(int32_t sum, int32_t scale) { return (sum * 33) / (4 * scale); }
// Full alpha 15 gives 255, while the translucent maximum 14 gives 238.
int32_t Widen4(int32_t sum, int32_t scale) { return (sum * 17) / scale; }
} // namespace

// An empty size needs 0 bytes. A 4 x 4 image at 4 bits per pixel needs 2 x 2 blocks, or 32 bytes.
int64_t GetPVRTCDataSize(int32_t width, int32_t height, bool twoBitsPerPixel)
{
    if (width < 1 || height < 1)
        return 0;
    const Grid grid = GridOf(width, height, twoBitsPerPixel);
    return int64_t(grid.blocksX) * grid.blocksY * 8;
}

// Returns false before writing anything when an argument or the source size does not fit.
// destinationWidth counts pixels, not bytes; pixels past width in each row are left alone. The
// destination's size is not passed, so the caller must provide enough rows.
bool DecompressPVRTC(const uint8_t* source, size_t sourceBytes, int32_t width, int32_t height, bool twoBitsPerPixel,
                     uint8_t* destination, int32_t destinationWidth)
{
    if (width < 1 || height < 1 || destinationWidth < width || source == nullptr || destination == nullptr)
        return false;
    const int64_t needed = GetPVRTCDataSize(width, height, twoBitsPerPixel);
    if (static_cast<uint64_t>(needed) > sourceBytes)
        return false;
    const Grid grid = GridOf(width, height, twoBitsPerPixel);
    const size_t blockCount = size_t(grid.blocksX) * grid.blocksY;

    dynamic_array<DecodedBlock> blocks(kMemTempAlloc);
    blocks.resize_uninitialized(blockCount);
    for (int32_t by = 0; by < grid.blocksY; ++by)
        for (int32_t bx = 0; bx < grid.blocksX; ++bx)
        {
            // With power-of-two block counts the index is already in range. For others the
            // remainder keeps the read inside the checked size: 7 x 4 blocks, x 6, y 3 give 29,
            // read as block 1.
            const int64_t index = TwiddledIndex(bx, by, grid.blocksX, grid.blocksY) % int64_t(blockCount);
            const uint8_t* p = source + index * 8;
            // The modulation bits fill the first four bytes of a block and the colours the last
            // four.
            const uint32_t color = ReadWord32(p + 4);
            blocks[size_t(by) * grid.blocksX + bx] = {UnpackColorA(color & 0xFFFE), UnpackColorB(color >> 16),
                                                      ReadWord32(p), (color & 1) != 0};
        }

    const int32_t gridWidth = grid.blocksX * grid.blockWidth;
    const size_t gridPixels = size_t(gridWidth) * grid.blocksY * kBlockHeight;
    dynamic_array<uint8_t> weights(kMemTempAlloc);
    dynamic_array<uint8_t> punched(kMemTempAlloc);
    weights.resize_initialized(gridPixels, 0);
    punched.resize_initialized(gridPixels, 0);
    DecodeModulation(blocks, grid, twoBitsPerPixel, weights, punched);

    const int32_t bw = grid.blockWidth;
    // The four blend weights of a pixel add up to this: 16 for blocks 4 wide, 32 for blocks 8
    // wide.
    const int32_t scale = bw * kBlockHeight;
    for (int32_t y = 0; y < height; ++y)
    {
        uint8_t* row = destination + int64_t(y) * destinationWidth * 4;
        for (int32_t x = 0; x < width; ++x)
        {
            // The four blocks whose centres surround the pixel.
            const int32_t fx = x - bw / 2;
            const int32_t fy = y - kBlockHeight / 2;
            // Division rounded down, also below zero: at x 0 with 4-wide blocks fx is -2, left is
            // -1 and u is 2. Plain division would give block 0 and a negative u.
            const int32_t left = (fx >= 0 ? fx : fx - bw + 1) / bw;
            const int32_t top = (fy >= 0 ? fy : fy - kBlockHeight + 1) / kBlockHeight;
            const int32_t u = fx - left * bw;
            const int32_t v = fy - top * kBlockHeight;
            // Column -1 becomes the last one and the column past the end the first, so opposite
            // edges blend.
            const int32_t x0 = Wrap(left, grid.blocksX), x1 = Wrap(left + 1, grid.blocksX);
            const int32_t y0 = Wrap(top, grid.blocksY), y1 = Wrap(top + 1, grid.blocksY);
            const DecodedBlock* quad[4] = {
                &blocks[size_t(y0) * grid.blocksX + x0], &blocks[size_t(y0) * grid.blocksX + x1],
                &blocks[size_t(y1) * grid.blocksX + x0], &blocks[size_t(y1) * grid.blocksX + x1]};
            // With bw 4, u 1 and v 2 the weights are 6, 2, 6, 2. At a block's centre u and v are 0
            // and it alone counts.
            const int32_t w[4] = {(bw - u) * (kBlockHeight - v), u * (kBlockHeight - v), (bw - u) * v, u * v};
            BlockColor a{0, 0, 0, 0}, b{0, 0, 0, 0};
            for (int i = 0; i < 4; ++i)
            {
                a.r += quad[i]->colorA.r * w[i];
                a.g += quad[i]->colorA.g * w[i];
                a.b += quad[i]->colorA.b * w[i];
                a.a += quad[i]->colorA.a * w[i];
                b.r += quad[i]->colorB.r * w[i];
                b.g += quad[i]->colorB.g * w[i];
                b.b += quad[i]->colorB.b * w[i];
                b.a += quad[i]->colorB.a * w[i];
            }
            const size_t pixel = size_t(Wrap(y, grid.blocksY * kBlockHeight)) * gridWidth + size_t(Wrap(x, gridWidth));
            const int32_t m = weights[pixel];
            // Weight 0 gives colour A and 8 gives colour B; 100 and 200 at weight 3 give 1100 / 8
            // = 137.
            auto mix = [m](int32_t from, int32_t to) { return static_cast<uint8_t>((from * (8 - m) + to * m) / 8); };
            uint8_t* out = row + int64_t(x) * 4;
            // Sums are widened to 8 bits before mixing: a full red of 31 x 16 = 496 becomes 255.
            out[0] = mix(Widen5(a.r, scale), Widen5(b.r, scale));
            out[1] = mix(Widen5(a.g, scale), Widen5(b.g, scale));
            out[2] = mix(Widen5(a.b, scale), Widen5(b.b, scale));
            // A punched pixel loses its alpha only; its mixed colour stays.
            out[3] = punched[pixel] ? 0 : mix(Widen4(a.a, scale), Widen4(b.a, scale));
        }
    }
    return true;
}
