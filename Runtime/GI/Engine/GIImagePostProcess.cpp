/*
 * Fills empty texels from their covered neighbours and then halves the image, with one templated
 * implementation for both texel formats. The texel structs supply the channel type, its conversion
 * to and from float, and the 2 x 2 average; the public functions only choose between them.
 * Dilation alternates between two scratch buffers, halving works inside the one written last, and
 * the result is copied out at the end. A texel counts as covered when its alpha channel is not
 * zero.
 */
#include "Runtime/GI/Engine/GIImagePostProcess.h"

#include "Runtime/Allocator/FreeTempMemory.h"
#include "Runtime/Image/HalfToFloat.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
struct RGBA8Texel
{
    using Channel = uint8_t;
    static float Read(uint8_t v) { return float(v) / 255.0f; }
    // Nearest, so that a texel copied from a single neighbour keeps its exact bytes.
    static uint8_t Write(float v) { return uint8_t(std::clamp(std::lround(v * 255.0f), 0l, 255l)); }
    // A plain mean of all four channels that drops the fraction: 1 + 2 + 2 + 2 = 7 gives 1. Empty
    // texels count as zeros and darken the result, which is why dilation comes first.
    static void Average(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d, uint8_t* out)
    {
        for (int i = 0; i < 4; ++i)
            out[i] = uint8_t((uint32_t(a[i]) + b[i] + c[i] + d[i]) >> 2);
    }
};

struct RGBAHalfTexel
{
    using Channel = uint16_t;
    static float Read(uint16_t v) { return HalfToFloat(v); }
    static uint16_t Write(float v) { return FloatToHalf(v); }
    static void Average(const uint16_t* a, const uint16_t* b, const uint16_t* c, const uint16_t* d, uint16_t* out)
    {
        for (int i = 0; i < 4; ++i)
            out[i] = FloatToHalf((Read(a[i]) + Read(b[i]) + Read(c[i]) + Read(d[i])) * 0.25f);
    }
};

// Reads only `from` and writes only `to`, so texels filled in this pass can't feed others and
// coverage grows by one ring at most.
template <class Texel>
void DilatePass(const typename Texel::Channel* from, typename Texel::Channel* to, int32_t width, int32_t height,
                const int32_t* chartIds)
{
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            const auto* texel = from + at * 4;
            auto* out = to + at * 4;
            if (texel[3] != 0)
            {
                std::copy(texel, texel + 4, out);
                continue;
            }
            float sums[3] = {0, 0, 0};
            float alphaSum = 0.0f;
            float covered = 0.0f;
            for (int32_t dy = -1; dy <= 1; ++dy)
            {
                for (int32_t dx = -1; dx <= 1; ++dx)
                {
                    const int32_t nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const size_t neighbour = size_t(ny) * size_t(width) + size_t(nx);
                    if (chartIds != nullptr && chartIds[neighbour] != chartIds[at])
                        continue;
                    const auto* n = from + neighbour * 4;
                    if (n[3] == 0)
                        continue;
                    const float alpha = Texel::Read(n[3]);
                    for (int c = 0; c < 3; ++c)
                        sums[c] += Texel::Read(n[c]) * alpha;
                    alphaSum += alpha;
                    covered += 1.0f;
                }
            }
            // The texel in `to` is left as it was. Its alpha is already 0, because that buffer is
            // either zeroed or holds the source or an earlier pass, where no more texels were
            // covered.
            if (covered < 0.5f)
                continue;
            // Colour is divided by the summed alpha, but alpha by the number of covered
            // neighbours. Alphas of 1 and 1/3 weigh the colours 3 : 1 and give an alpha of 2/3.
            for (int c = 0; c < 3; ++c)
                out[c] = Texel::Write(sums[c] / alphaSum);
            out[3] = Texel::Write(alphaSum / covered);
        }
    }
}

template <class Texel>
void DilateAndDownsample(const typename Texel::Channel* image, int32_t width, int32_t height, int32_t downsampleSteps,
                         int32_t dilationPasses, typename Texel::Channel* destination, const int32_t* chartIds)
{
    using Channel = typename Texel::Channel;
    // The destination is not written in this case.
    if (width <= 0 || height <= 0)
        return;
    const size_t channels = size_t(width) * size_t(height) * 4;
    // Small images stay on the stack.
    FreeTempMemory first(channels * sizeof(Channel)), second(channels * sizeof(Channel));
    Channel* a = first.As<Channel>();
    Channel* b = second.As<Channel>();
    // DilatePass skips texels it can't fill, so the first target has to start out empty.
    std::memset(b, 0, channels * sizeof(Channel));
    std::copy(image, image + channels, a);
    for (int32_t pass = 0; pass < dilationPasses; ++pass)
    {
        DilatePass<Texel>(a, b, width, height, chartIds);
        // Leaves the newest image in `a`; with no passes that is the copy of the source.
        std::swap(a, b);
    }
    // Halving in place: each output texel is written after the four it reads.
    for (int32_t step = 0; step < downsampleSteps; ++step)
    {
        // An odd last row or column is dropped, so 5 x 3 becomes 2 x 1. A side of 1 becomes 0, and
        // nothing is copied out.
        const int32_t w = width / 2, h = height / 2;
        for (int32_t y = 0; y < h; ++y)
        {
            for (int32_t x = 0; x < w; ++x)
            {
                // Reads use the old width as stride and writes the new one. At width 4, block (1,
                // 0) reads texels 2, 3, 6 and 7 and writes texel 1.
                const Channel* top = a + (size_t(2 * y) * size_t(width) + size_t(2 * x)) * 4;
                const Channel* bottom = top + size_t(width) * 4;
                Channel averaged[4];
                Texel::Average(top, top + 4, bottom, bottom + 4, averaged);
                std::copy(averaged, averaged + 4, a + (size_t(y) * size_t(w) + size_t(x)) * 4);
            }
        }
        width = w;
        height = h;
    }
    // The destination needs room for the halved size only, four channels per texel.
    std::copy(a, a + size_t(width) * size_t(height) * 4, destination);
}
} // namespace

void DilateAndDownsampleRGBA8(const uint8_t* image, int32_t width, int32_t height, int32_t downsampleSteps,
                              int32_t dilationPasses, uint8_t* destination, const int32_t* chartIds)
{
    DilateAndDownsample<RGBA8Texel>(image, width, height, downsampleSteps, dilationPasses, destination, chartIds);
}

void DilateAndDownsampleRGBAHalf(const uint16_t* image, int32_t width, int32_t height, int32_t downsampleSteps,
                                 int32_t dilationPasses, uint16_t* destination, const int32_t* chartIds)
{
    DilateAndDownsample<RGBAHalfTexel>(image, width, height, downsampleSteps, dilationPasses, destination, chartIds);
}
