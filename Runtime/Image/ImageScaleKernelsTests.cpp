/*
 * Runs the row kernels on tiny rows and compares the output with bytes worked out by hand.
 * ScaleRun owns the source rows, fills in the job and gives each run a fresh output buffer. The
 * axis values come either from ComputeScaleAxis, as in a real scaling, or from fixed numbers that
 * pin the sample at a chosen fraction. The vector kernel is compared with the scalar one on random
 * rows instead of fixed results.
 */
#include "Runtime/Image/ImageScaleKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Source rows fill their buffers exactly: a read past the last column leaves them (and shows
// under the address sanitizer).
struct ScaleRun
{
    std::vector<uint8_t> top;
    std::vector<uint8_t> bottom;
    // Holds raw pointers into top and bottom, so it is valid only as long as this object and its
    // rows are. A copied ScaleRun would still point at the rows of the first one.
    PixelRowJob job;

    ScaleRun(std::vector<uint8_t> topRow, std::vector<uint8_t> bottomRow, uint32_t bytesPerPixel, ScaleAxis axis,
             uint64_t count, uint32_t yFraction)
        : top(std::move(topRow)), bottom(std::move(bottomRow))
    {
        // Uses the members, since the parameters have already been moved from.
        job.source = top.data();
        job.secondSource = bottom.data();
        job.sourceBytesPerPixel = static_cast<uint8_t>(bytesPerPixel);
        job.destinationBytesPerPixel = static_cast<uint8_t>(bytesPerPixel);
        job.sourceWidth = static_cast<int32_t>(top.size() / bytesPerPixel);
        job.pixelCount = count;
        job.xStart = axis.start;
        job.xStep = axis.step;
        job.yFraction = yFraction;
        // Both forms of the fraction are set, so the same run suits the integer and the float
        // kernels.
        job.yFractionFloat = static_cast<float>(yFraction) / 65536.0f;
    }

    std::vector<uint8_t> Run(PixelKernelRef kernel)
    {
        // The filler makes unwritten bytes stand out. Each call sets the destination again, so one
        // ScaleRun can drive two kernels on the same input.
        std::vector<uint8_t> out(job.pixelCount * job.destinationBytesPerPixel, 0xCD);
        job.destination = out.data();
        kernel.Run(job);
        return out;
    }
};

// Copies values in the byte order of the host. Inputs and expected results both pass through it.
template <typename T> std::vector<uint8_t> Bytes(const std::vector<T>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}
} // namespace

TEST(ComputeScaleAxis, StepsAndStartsInFixedPoint)
{
    struct Case
    {
        int32_t source, destination, mode, start, step;
    };
    // The first case steps (4 x 65536 - 65536) / 7 = 28086, rounded down, so the last pixel sits
    // at 7 x 28086 = 196602, just short of column 3 at 196608. A single source column gives step
    // 0, and equal sizes give a step of exactly one pixel. From 5 to 2 the step is 163840 (2.5)
    // and the start 81920 - 32768 = 49152 (0.75).
    const Case cases[] = {
        {4, 8, 2, 0, 28086},      // first and last pixels line up
        {8, 4, 2, 32768, 131072}, // pixel centres: step 2, start 0.5
        {3, 6, 1, 16384, 32768},  // point: step 0.5, start 0.25
        {6, 3, 1, 65536, 131072}, {1, 5, 2, 0, 0},          {5, 5, 2, 0, 65536},
        {2, 1, 2, 32768, 131072}, {5, 2, 2, 49152, 163840},
    };
    for (const Case& c : cases)
    {
        ScaleAxis axis = ComputeScaleAxis(c.source, c.destination, c.mode);
        EXPECT_EQ(axis.start, c.start) << c.source << " -> " << c.destination << " mode " << c.mode;
        EXPECT_EQ(axis.step, c.step) << c.source << " -> " << c.destination << " mode " << c.mode;
    }
}

TEST(BilinearScaleKernels, IntegerKernelsTruncateWithTheirWeightWidths)
{
    const ScaleAxis half = {32768, 0}; // every pixel samples 0.5 between columns 0 and 1
    struct Case
    {
        const char* what;
        TextureFormat format;
        std::vector<uint8_t> top, bottom;
        uint32_t yFraction;
        std::vector<uint8_t> expected;
    };
    // With the start at 32768 the horizontal weight is one half in every case. In the four-byte
    // case the top row blends to 127 and the bottom row to 255; the vertical weight is 49152 >> 8
    // = 192, so the result is (127 x 64 + 255 x 192) >> 8 = 223. In the 4444 case each field
    // blends 15 with 0 at weight 8 of 16, which truncates to 7.
    const Case cases[] = {
        // ((0 + 255) / 2 = 127, (100 + 201) / 2 = 150), then halfway: (127 + 150) / 2 = 138.
        {"one byte", kTexFormatR8, {0, 255}, {100, 201}, 32768, {138}},
        // Weights are the top 8 bits: a fraction of 0x00FF rounds down to weight 0.
        {"one byte, tiny fraction", kTexFormatAlpha8, {10, 20}, {30, 40}, 0x00FF, {15}},
        {"three bytes", kTexFormatRGB24, {0, 10, 20, 255, 30, 40}, {0, 10, 20, 255, 30, 40}, 0, {127, 20, 30}},
        {"four bytes",
         kTexFormatARGB32,
         {0, 0, 0, 0, 255, 255, 255, 255},
         {255, 255, 255, 255, 255, 255, 255, 255},
         49152,
         {223, 223, 223, 223}},
        // 16-bit weights: (1 x 32768 + 2 x 32768) >> 16 = 1.
        {"two bytes", kTexFormatRG16, {1, 0, 2, 255}, {1, 0, 2, 255}, 0, {1, 127}},
        // 5-bit weights per field: red (31 + 0) / 2 = 15, green (0 + 63) / 2 = 31, blue (31 + 1) / 2 = 16.
        {"565", kTexFormatRGB565, Bytes<uint16_t>({0xF81F, 0x07E1}), Bytes<uint16_t>({0xF81F, 0x07E1}), 0,
         Bytes<uint16_t>({0x7BF0})},
        {"4444", kTexFormatARGB4444, Bytes<uint16_t>({0xF0F0, 0x0F0F}), Bytes<uint16_t>({0xF0F0, 0x0F0F}), 0,
         Bytes<uint16_t>({0x7777})},
    };
    for (const Case& c : cases)
    {
        const uint32_t bytes = GetBytesFromTextureFormat(c.format);
        ScaleRun run(c.top, c.bottom, bytes, half, 1, c.yFraction);
        EXPECT_EQ(run.Run(GetBilinearScaleKernel(c.format)), c.expected) << c.what;
    }
}

TEST(BilinearScaleKernels, LastColumnStandsInForItsMissingNeighbour)
{
    // One source column and a fraction above zero: only that column may be read.
    for (TextureFormat format :
         {kTexFormatR8, kTexFormatRG16, kTexFormatRGB24, kTexFormatARGB32, kTexFormatRGB565, kTexFormatRGBA4444})
    {
        const uint32_t bytes = GetBytesFromTextureFormat(format);
        std::vector<uint8_t> pixel(bytes);
        for (uint32_t b = 0; b < bytes; ++b)
            pixel[b] = static_cast<uint8_t>(0x5A + 17 * b);
        // Start 40000 lies in column 0 with a large fraction, and both rows hold the same pixel.
        // Blending equal values is exact, so the output must repeat the pixel three times without
        // loss.
        ScaleRun run(pixel, pixel, bytes, {40000, 0}, 3, 30000);
        std::vector<uint8_t> expected;
        for (int i = 0; i < 3; ++i)
            expected.insert(expected.end(), pixel.begin(), pixel.end());
        EXPECT_EQ(run.Run(GetBilinearScaleKernel(format)), expected) << format;
    }
}

TEST(BilinearScaleKernels, FourByteVectorKernelMatchesTheScalarOne)
{
    // The seed is fixed and the standard defines the generator's output, so a failing trial can be
    // repeated.
    std::mt19937 random(99);
    for (int trial = 0; trial < 200; ++trial)
    {
        // Widths of 1 to 19 and 1 to 23 cover shrinking, growing and single-column rows.
        const int32_t sourceWidth = 1 + static_cast<int32_t>(random() % 19);
        const int32_t destinationWidth = 1 + static_cast<int32_t>(random() % 23);
        std::vector<uint8_t> top(sourceWidth * 4), bottom(sourceWidth * 4);
        for (auto& b : top)
            b = static_cast<uint8_t>(random());
        for (auto& b : bottom)
            b = static_cast<uint8_t>(random());
        ScaleRun run(top, bottom, 4, ComputeScaleAxis(sourceWidth, destinationWidth, 2), destinationWidth,
                     random() & 0xFFFF);
        // Both kernels run on the same job and must agree in every byte, so the truncation after
        // each step has to match too.
        EXPECT_EQ(run.Run({&BilinearScaleFourBytes, nullptr}), run.Run({&BilinearScaleFourBytesScalar, nullptr}))
            << sourceWidth << " -> " << destinationWidth;
    }
}

TEST(PointScaleKernels, PickTheSampledColumn)
{
    EXPECT_FALSE(GetPointScaleKernel(0));
    EXPECT_FALSE(GetPointScaleKernel(16));
    for (uint32_t bytes = 1; bytes <= 4; ++bytes)
    {
        std::vector<uint8_t> row;
        for (uint32_t i = 0; i < 3 * bytes; ++i)
            row.push_back(static_cast<uint8_t>(i + 1));
        // The axis starts at 16384 with step 32768, so the positions are 0.25, 0.75, 1.25, 1.75,
        // 2.25 and 2.75, and each column is picked twice.
        ScaleRun run(row, row, bytes, ComputeScaleAxis(3, 6, 1), 6, 0);
        std::vector<uint8_t> expected;
        for (int column : {0, 0, 1, 1, 2, 2})
            expected.insert(expected.end(), row.begin() + column * bytes, row.begin() + (column + 1) * bytes);
        EXPECT_EQ(run.Run(GetPointScaleKernel(bytes)), expected) << bytes;
    }
}

TEST(FloatBilinearScaleKernels, InterpolateInFloatAndNarrowHalves)
{
    // u = 0.25, v = 0.5: (0.5 x (0.75 x 0 + 0.25 x 4)) + (0.5 x (0.75 x 8 + 0.25 x 16)) = 5.5.
    ScaleRun floats(Bytes<float>({0.0f, 4.0f}), Bytes<float>({8.0f, 16.0f}), 4, {16384, 0}, 1, 32768);
    EXPECT_EQ(floats.Run(GetFloatBilinearScaleKernel(kTexFormatRFloat)), Bytes<float>({5.5f}));

    // Halves 0x3C00 (1) and 0x4000 (2) halfway: 1.5 = 0x3E00.
    ScaleRun halves(Bytes<uint16_t>({0x3C00, 0x4000}), Bytes<uint16_t>({0x3C00, 0x4000}), 2, {32768, 0}, 1, 0);
    EXPECT_EQ(halves.Run(GetFloatBilinearScaleKernel(kTexFormatRHalf)), Bytes<uint16_t>({0x3E00}));

    // Halfway between the pixels (1, 2, 3, 4) and (5, 6, 7, 8), with four components of 4 bytes
    // each.
    ScaleRun rgba(Bytes<float>({1, 2, 3, 4, 5, 6, 7, 8}), Bytes<float>({1, 2, 3, 4, 5, 6, 7, 8}), 16, {32768, 0}, 1, 0);
    EXPECT_EQ(rgba.Run(GetFloatBilinearScaleKernel(kTexFormatARGBFloat)), Bytes<float>({3, 4, 5, 6}));
    // Formats with 8-bit channels have no float kernel and must get an empty reference.
    EXPECT_FALSE(GetFloatBilinearScaleKernel(kTexFormatARGB32));
}
