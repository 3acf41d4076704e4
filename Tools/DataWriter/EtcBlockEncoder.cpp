/*
 * Compresses RGBA pixels to ETC1 one 4 x 4 block at a time. A block is split into a left and a
 * right half, and each half is encoded on its own by trying every intensity table against its
 * average colour. The two results are then packed into a pair of 32-bit words and written high
 * byte first.
 */
#include "Tools/DataWriter/EtcBlockEncoder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

namespace
{
// Intensity modifiers of the eight tables: the small and the large step.
constexpr int32_t kModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};

struct Pixel
{
    int32_t r, g, b;
};

// The pixel index bits of one modifier choice: 0 +small, 1 +large, 2 -small, 3 -large.
int32_t ModifierValue(int32_t table, int32_t choice)
{
    // The low bit of the choice picks the step and the high bit its sign: choice 3 of table 0
    // gives -8.
    const int32_t step = kModifiers[table][choice & 1];
    return choice >= 2 ? -step : step;
}

int32_t Clamp255(int32_t value) { return std::clamp(value, 0, 255); }

// Squared distance after the same 0 to 255 clamp the decoder applies, so saturated colours are
// judged by what will be shown.
int32_t Error(const Pixel& pixel, const Pixel& base, int32_t modifier)
{
    const int32_t dr = Clamp255(base.r + modifier) - pixel.r;
    const int32_t dg = Clamp255(base.g + modifier) - pixel.g;
    const int32_t db = Clamp255(base.b + modifier) - pixel.b;
    return dr * dr + dg * dg + db * db;
}

struct HalfBlock
{
    int32_t r4 = 0, g4 = 0, b4 = 0;
    int32_t table = 0;
    int32_t choices[8] = {};
};

// pixels: the eight pixels of one half, in the order the caller maps to block indices.
HalfBlock EncodeHalf(const Pixel (&pixels)[8])
{
    HalfBlock half;
    int32_t sum[3] = {};
    for (const Pixel& pixel : pixels)
    {
        sum[0] += pixel.r;
        sum[1] += pixel.g;
        sum[2] += pixel.b;
    }
    // Rounds the sum of eight channel values to the nearest of 16 levels. Eight pixels of 128 sum
    // to 1024, and (15360 + 1020) / 2040 gives 8.
    auto quantise = [](int32_t total) { return std::clamp((total * 15 + 4 * 255) / (8 * 255), 0, 15); };
    half.r4 = quantise(sum[0]);
    half.g4 = quantise(sum[1]);
    half.b4 = quantise(sum[2]);
    // Multiplying by 17 repeats the four bits, as a decoder does: 8 becomes 136, or 0x88.
    const Pixel base{half.r4 * 17, half.g4 * 17, half.b4 * 17};
    int32_t best = INT32_MAX;
    for (int32_t table = 0; table < 8; ++table)
    {
        int32_t total = 0;
        int32_t choices[8];
        for (int32_t i = 0; i < 8; ++i)
        {
            int32_t bestPixel = INT32_MAX;
            for (int32_t choice = 0; choice < 4; ++choice)
            {
                const int32_t error = Error(pixels[i], base, ModifierValue(table, choice));
                if (error < bestPixel)
                {
                    bestPixel = error;
                    choices[i] = choice;
                }
            }
            total += bestPixel;
        }
        // Strictly less, so the lowest table wins a tie. Table 0 beats the initial maximum in any
        // case, so the choices are filled in at least once.
        if (total < best)
        {
            best = total;
            half.table = table;
            std::copy(std::begin(choices), std::end(choices), half.choices);
        }
    }
    return half;
}
} // namespace

void EncodeEtc1Level(const uint8_t* rgba, int32_t width, int32_t height, uint8_t* out)
{
    const int32_t blocksWide = (width + 3) / 4;
    const int32_t blocksHigh = (height + 3) / 4;
    for (int32_t by = 0; by < blocksHigh; ++by)
        for (int32_t bx = 0; bx < blocksWide; ++bx)
        {
            auto at = [&](int32_t x, int32_t y)
            {
                // With width 6, column 3 of the second block would be 7 and is read from 5
                // instead.
                const int32_t px = std::min(bx * 4 + x, width - 1);
                const int32_t py = std::min(by * 4 + y, height - 1);
                const uint8_t* p = rgba + (size_t(py) * size_t(width) + size_t(px)) * 4;
                return Pixel{p[0], p[1], p[2]};
            };
            // Without flip the halves are columns 0-1 and 2-3; pixel (x, y) is index x * 4 + y.
            Pixel left[8];
            Pixel right[8];
            for (int32_t x = 0; x < 2; ++x)
                for (int32_t y = 0; y < 4; ++y)
                {
                    left[x * 4 + y] = at(x, y);
                    right[x * 4 + y] = at(x + 2, y);
                }
            const HalfBlock first = EncodeHalf(left);
            const HalfBlock second = EncodeHalf(right);
            // Bits 1 and 0 stay clear: they select the differential mode and the flipped split,
            // neither of which is used here.
            uint32_t high = uint32_t(first.r4) << 28 | uint32_t(second.r4) << 24 | uint32_t(first.g4) << 20 |
                            uint32_t(second.g4) << 16 | uint32_t(first.b4) << 12 | uint32_t(second.b4) << 8 |
                            uint32_t(first.table) << 5 | uint32_t(second.table) << 2;
            uint32_t low = 0;
            for (int32_t i = 0; i < 16; ++i)
            {
                const int32_t choice = i < 8 ? first.choices[i] : second.choices[i - 8];
                // The high bits of the choices fill the upper 16 bits and the low bits the lower
                // 16. Choice 2 at pixel 5 sets bit 21 and leaves bit 5 clear.
                low |= uint32_t(choice >> 1) << (16 + i) | uint32_t(choice & 1) << i;
            }
            uint8_t* block = out + (size_t(by) * size_t(blocksWide) + size_t(bx)) * 8;
            for (int32_t i = 0; i < 4; ++i)
            {
                block[i] = uint8_t(high >> (24 - 8 * i));
                block[4 + i] = uint8_t(low >> (24 - 8 * i));
            }
        }
}
