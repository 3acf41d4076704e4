/*
 * Checks dilation, halving and the two combined on images small enough to work out by hand. Byte
 * images are written as lists of texels, flattened by one helper and read back texel by texel with
 * another. The half-float tests use values that the format holds exactly, so the expected results
 * carry no rounding error.
 */
#include "Runtime/GI/Engine/GIImagePostProcess.h"

#include "Runtime/Image/HalfToFloat.h"
#include "Runtime/Math/FloatConversion.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
using Texel = std::array<uint8_t, 4>;

std::vector<uint8_t> Image(const std::vector<Texel>& texels)
{
    std::vector<uint8_t> bytes;
    for (const Texel& t : texels)
        bytes.insert(bytes.end(), t.begin(), t.end());
    return bytes;
}

// The index counts texels, row by row, not bytes.
Texel At(const std::vector<uint8_t>& image, size_t index)
{
    return {image[index * 4], image[index * 4 + 1], image[index * 4 + 2], image[index * 4 + 3]};
}

constexpr Texel kEmpty{0, 0, 0, 0};

TEST(GIImagePostProcess, EmptyTexelsTakeTheAlphaWeightedAverageOfTheirCoveredNeighbours)
{
    // One dilation pass over a 3 x 3 image, checked at a single texel: index 4 is the centre and 8
    // the last corner. An empty chart list stands for a null chart image.
    struct Case
    {
        const char* what;
        std::vector<Texel> image; // 3 x 3
        std::vector<int32_t> charts;
        size_t texel;
        Texel expected;
    };
    // An alpha of 85 is a third of 255. For the centre between red and halfBlue that gives red 255
    // * 3 / 4 = 191.25, written as 191, blue 200 / 4 = 50, and alpha (255 + 85) / 2 = 170. A sole
    // neighbour's weight cancels out, so even an alpha of 40 yields an exact copy.
    const Texel red{255, 0, 0, 255}, halfBlue{0, 0, 200, 85}, other{10, 20, 30, 40};
    const std::vector<Case> cases = {
        {"a corner with one covered neighbour copies it",
         {kEmpty, other, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty},
         {},
         0,
         other},
        {"a covered texel is left as it is",
         {red, other, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty},
         {},
         0,
         red},
        // Colour weighted by alpha (3 : 1), alpha the plain mean of the two.
        {"the centre weighs its neighbours by alpha",
         {red, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, halfBlue},
         {},
         4,
         {191, 0, 50, 170}},
        {"neighbours of another chart do not count",
         {red, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, halfBlue},
         {1, 0, 0, 0, 2, 0, 0, 0, 2},
         4,
         halfBlue},
        {"a texel with no covered neighbour stays empty",
         {red, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty},
         {},
         8,
         kEmpty},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> image = Image(c.image);
        // Filled with a value that no case expects, so a texel that was never written can't pass
        // as an empty one.
        std::vector<uint8_t> out(image.size(), 0xEE);
        DilateAndDownsampleRGBA8(image.data(), 3, 3, 0, 1, out.data(), c.charts.empty() ? nullptr : c.charts.data());
        EXPECT_EQ(At(out, c.texel), c.expected) << c.what;
    }
}

TEST(GIImagePostProcess, DilationSpreadsOneRingPerPassAndAnEmptyImageStaysEmpty)
{
    std::vector<Texel> texels(25, kEmpty);
    texels[0] = {90, 60, 30, 255};
    const std::vector<uint8_t> image = Image(texels);
    // Odd and even pass counts finish in different scratch buffers, so both are covered.
    for (int passes = 1; passes <= 3; ++passes)
    {
        std::vector<uint8_t> out(image.size());
        DilateAndDownsampleRGBA8(image.data(), 5, 5, 0, passes, out.data(), nullptr);
        for (int y = 0; y < 5; ++y)
        {
            for (int x = 0; x < 5; ++x)
            {
                // All eight neighbours count, so coverage grows as a square: two passes from the
                // corner reach the 3 x 3 texels nearest to it. Each filled texel averages copies
                // of one colour and keeps its bytes.
                const bool reached = std::max(x, y) <= passes;
                EXPECT_EQ(At(out, size_t(y * 5 + x)), reached ? texels[0] : kEmpty)
                    << passes << " passes, texel " << x << ", " << y;
            }
        }
    }
    const std::vector<uint8_t> empty(25 * 4, 0);
    std::vector<uint8_t> out(empty.size(), 0xEE);
    // With nothing covered there is no alpha to divide by, and each pass has to leave the image at
    // zero.
    DilateAndDownsampleRGBA8(empty.data(), 5, 5, 0, 4, out.data(), nullptr);
    EXPECT_EQ(out, empty);
}

TEST(GIImagePostProcess, HalvingAveragesEachTwoByTwoBlock)
{
    // 4 x 2 into 2 x 1: the RGBA8 sums are shifted (truncated), the half floats averaged.
    const std::vector<uint8_t> image = Image({{1, 10, 100, 255},
                                              {2, 10, 100, 255},
                                              {0, 0, 0, 255},
                                              {8, 8, 8, 255},
                                              {2, 10, 100, 255},
                                              {2, 11, 100, 255},
                                              {0, 0, 0, 255},
                                              {8, 8, 8, 255}});
    std::vector<uint8_t> out(2 * 4);
    DilateAndDownsampleRGBA8(image.data(), 4, 2, 1, 0, out.data(), nullptr);
    // The first block's red is 1 + 2 + 2 + 2 = 7, shifted to 1 where rounding would give 2; its
    // green is 41, shifted to 10. The second block's colours are 0 + 8 + 0 + 8 = 16, giving 4.
    EXPECT_EQ(At(out, 0), (Texel{1, 10, 100, 255}));
    EXPECT_EQ(At(out, 1), (Texel{4, 4, 4, 255}));

    std::vector<uint16_t> halves;
    for (const float v : {0.5f, 1.0f, 3.0f, 0.25f})
    {
        for (int c = 0; c < 4; ++c)
            halves.push_back(FloatToHalf(c == 3 ? 1.0f : v));
    }
    uint16_t averaged[4];
    DilateAndDownsampleRGBAHalf(halves.data(), 2, 2, 1, 0, averaged, nullptr);
    // (0.5 + 1 + 3 + 0.25) / 4 = 1.1875, which shows that the half floats are averaged as numbers
    // and not as bit patterns.
    EXPECT_FLOAT_EQ(HalfToFloat(averaged[0]), 1.1875f);
    EXPECT_FLOAT_EQ(HalfToFloat(averaged[3]), 1.0f);
}

TEST(GIImagePostProcess, TheMetaPassSizeIsDilatedThenHalvedToTheOutput)
{
    // A 4 x 4 render with one covered texel in each half-float 2 x 2 block's corner: one
    // dilation fills each block, the halving gives each block's colour at full alpha.
    std::vector<uint16_t> image(16 * 4, 0);
    const float colours[4] = {0.25f, 0.5f, 2.0f, 4.0f};
    // Positions as x, y, listed in the order of the output blocks, so colour i is expected in
    // output texel i.
    const int corners[4][2] = {{0, 0}, {3, 0}, {0, 3}, {3, 3}};
    for (int i = 0; i < 4; ++i)
    {
        uint16_t* texel = image.data() + size_t(corners[i][1] * 4 + corners[i][0]) * 4;
        texel[0] = texel[1] = texel[2] = FloatToHalf(colours[i]);
        texel[3] = FloatToHalf(1.0f);
    }
    std::vector<uint16_t> out(4 * 4);
    // Each empty texel touches only the covered corner of its own block, the others being at least
    // two texels away, so no colours mix. Without the dilation each block would average to a
    // quarter of its colour and alpha.
    DilateAndDownsampleRGBAHalf(image.data(), 4, 4, 1, 1, out.data(), nullptr);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(HalfToFloat(out[size_t(i) * 4]), colours[i]) << "block " << i;
        EXPECT_FLOAT_EQ(HalfToFloat(out[size_t(i) * 4 + 3]), 1.0f) << "block " << i;
    }
}

TEST(GIImagePostProcess, CoveredImagesLargerThanTheStackBuffersComeThroughUnchanged)
{
    // 32 x 32 covered RGBA8 texels: dilation changes nothing.
    std::vector<uint8_t> image(32 * 32 * 4);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7 + 1);
    // Full alpha makes every texel covered, so each pass has to copy it byte for byte.
    for (size_t i = 3; i < image.size(); i += 4)
        image[i] = 255;
    std::vector<uint8_t> out(image.size());
    // Two passes carry the image into the second scratch buffer and back into the first.
    DilateAndDownsampleRGBA8(image.data(), 32, 32, 0, 2, out.data(), nullptr);
    EXPECT_EQ(out, image);
}
} // namespace
