/*
 * Checks the RFloat to ARGB32 kernels at two levels. The vector and scalar forms are run on the
 * same values and compared byte for byte, and the runner that divides a row between block and
 * plain kernels is checked with recording stubs, then with real pixels.
 */
#include "Runtime/Image/FloatToByteBlockKernel.h"

#include "Runtime/Image/ImageConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Runs the kernel directly, without the runner, so the number of values must be a multiple of 4
// for the block form.
std::vector<uint8_t> ConvertWith(PixelKernelFunction kernel, const std::vector<float>& values)
{
    std::vector<uint8_t> out(values.size() * 4, 0xCD);
    PixelRowJob job;
    job.source = reinterpret_cast<const uint8_t*>(values.data());
    job.destination = out.data();
    job.sourceBytesPerPixel = 4;
    job.destinationBytesPerPixel = 4;
    job.pixelCount = values.size();
    kernel(job, nullptr);
    return out;
}

struct KernelCalls
{
    std::vector<uint64_t> plain;
    std::vector<uint64_t> blocks;
};
// Kernels are plain function pointers and cannot capture state, so the stubs record here. The test
// clears it before each case.
KernelCalls g_Calls;

void RecordPlain(const PixelRowJob& job, const void*) { g_Calls.plain.push_back(job.pixelCount); }
void RecordBlocks(const PixelRowJob& job, const void*) { g_Calls.blocks.push_back(job.pixelCount); }
} // namespace

TEST(FloatToByteBlockKernel, VectorAndScalarFormsGiveTheSameBytes)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Sixteen special values plus 4096 random ones keep the total a multiple of 4. 0.0019607843f
    // is about 0.5 / 255, on the border between bytes 0 and 1.
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -1.0f,
                                 0.5f,
                                 1.5f,
                                 inf,
                                 -inf,
                                 std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::denorm_min(),
                                 127.5f / 255.0f,
                                 0.998f,
                                 1e30f,
                                 -1e-30f,
                                 0.0019607843f,
                                 0.25f};
    std::mt19937 random(7);
    // Reaches past 0 and 1 so that both clamps are exercised.
    std::uniform_real_distribution<float> range(-0.25f, 1.25f);
    for (int i = 0; i < 4096; ++i)
        values.push_back(range(random));
    std::vector<uint8_t> scalar = ConvertWith(&ConvertRFloatToARGB32BlocksScalar, values);
    EXPECT_EQ(ConvertWith(&ConvertRFloatToARGB32Blocks, values), scalar);
    // Fixed bytes for 0.0 and -0.0, since comparing the two forms would not notice an error they
    // share.
    EXPECT_EQ((std::vector<uint8_t>(scalar.begin(), scalar.begin() + 8)),
              (std::vector<uint8_t>{255, 0, 255, 255, 255, 0, 255, 255}));
}

TEST(FloatToByteBlockKernel, BlockedRunnerSplitsRowsIntoBlocksAndARest)
{
    FloatToByteEntry entry;
    entry.kernel = PixelKernelRef{&RecordPlain, nullptr};
    entry.blockKernel = &RecordBlocks;
    entry.blockSize = 4;
    struct Case
    {
        uint64_t pixels;
        std::vector<uint64_t> blocks;
        std::vector<uint64_t> plain;
    };
    // Ten pixels split into 8 and 2. Rows of 7 and 4 go whole to the plain kernel although they
    // contain a full block, and an empty row still makes one plain call with count 0.
    const Case cases[] = {{10, {8}, {2}}, {8, {8}, {}}, {7, {}, {7}}, {4, {}, {4}}, {0, {}, {0}}};
    for (const Case& c : cases)
    {
        g_Calls = {};
        PixelRowJob job;
        job.pixelCount = c.pixels;
        RunBlockedKernel(job, &entry);
        EXPECT_EQ(g_Calls.blocks, c.blocks) << c.pixels;
        EXPECT_EQ(g_Calls.plain, c.plain) << c.pixels;
    }
}

TEST(FloatToByteBlockKernel, TenPixelRowMatchesThePlainKernel)
{
    std::vector<float> values = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 1.0f};
    std::vector<uint8_t> blocked(40, 0xCD);
    PixelRowJob job;
    job.source = reinterpret_cast<const uint8_t*>(values.data());
    job.destination = blocked.data();
    job.sourceBytesPerPixel = 4;
    job.destinationBytesPerPixel = 4;
    job.pixelCount = values.size();
    FindFloatToByteKernel(kTexFormatRFloat).Run(job);

    std::vector<uint8_t> plain(40, 0xCD);
    job.destination = plain.data();
    // Relies on RFloat being the first float format. This calls the plain kernel for the whole
    // row.
    GetFloatToByteEntry(0).kernel.Run(job);
    EXPECT_EQ(blocked, plain);
    // Pixel 9 lies in the rest after the 8 blocked pixels and pixel 5 in the blocked part, so both
    // paths are checked against known values.
    EXPECT_EQ(blocked[4 * 9 + 1], 255);
    EXPECT_EQ(blocked[4 * 5 + 1], 128);
}
