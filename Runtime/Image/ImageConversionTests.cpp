/*
 * Pins down pixel conversion at the level of exact bytes: half and float values, the
 * floating-point and integer kernel tables, the kernels between float and ARGB32, and the
 * luminance weights. Most tests look a kernel up by format pair, run it over a short row through
 * RunKernel and compare the output bytes. The table tests also check which pairs have a kernel at
 * all, since callers must go through ARGB32 for the others. ConvertInteger follows that same
 * fallback, so the rule cases can name pairs with or without a direct kernel.
 */
#include "Runtime/Image/ImageConversion.h"

#include "Runtime/Image/HalfToFloat.h"
#include "Runtime/Image/LuminanceWeights.h"
#include "Runtime/Image/PixelFormatLists.h"
#include "Runtime/Math/FloatConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace
{
// Runs a kernel over a whole row of raw pixels.
std::vector<uint8_t> RunKernel(PixelKernelRef kernel, TextureFormat source, TextureFormat destination,
                               const std::vector<uint8_t>& input)
{
    const uint32_t sourceBytes = GetBytesFromTextureFormat(source);
    const uint32_t destinationBytes = GetBytesFromTextureFormat(destination);
    // The pixel count comes from the input size, so the input must hold whole source pixels;
    // leftover bytes would be ignored.
    const size_t count = input.size() / sourceBytes;
    // The 0xCD fill makes a byte the kernel fails to write show up in the comparison, unless 0xCD
    // is itself the expected value.
    std::vector<uint8_t> output(count * destinationBytes, 0xCD);
    PixelRowJob job;
    job.source = input.data();
    job.destination = output.data();
    job.sourceBytesPerPixel = static_cast<uint8_t>(sourceBytes);
    job.destinationBytesPerPixel = static_cast<uint8_t>(destinationBytes);
    job.pixelCount = count;
    kernel.Run(job);
    return output;
}

// Copies the bit patterns unchanged, in the machine's byte order. Comparing the resulting bytes
// also tells -0 from +0 and lets equal NaN patterns match, which comparing floats would not.
template <typename T> std::vector<uint8_t> AsBytes(const std::vector<T>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The reverse of AsBytes; bytes beyond the last whole T are dropped.
template <typename T> std::vector<T> FromBytes(const std::vector<uint8_t>& bytes)
{
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// Uses the direct kernel when the table has one and otherwise makes two passes with ARGB32 in
// between. R8 to RGBA4444 takes the second path: 0x5A becomes 255, 0x5A, 255, 255 and then 0x5FFF.
std::vector<uint8_t> ConvertInteger(TextureFormat source, TextureFormat destination, const std::vector<uint8_t>& input)
{
    PixelKernelRef kernel = FindConversionKernel(source, destination, GetIntegerConversionTable());
    if (kernel)
        return RunKernel(kernel, source, destination, input);
    const TextureFormat argb = kTexFormatARGB32;
    std::vector<uint8_t> middle =
        source == argb
            ? input
            : RunKernel(FindConversionKernel(source, argb, GetIntegerConversionTable()), source, argb, input);
    return RunKernel(FindConversionKernel(argb, destination, GetIntegerConversionTable()), argb, destination, middle);
}

// Powers of two in the range used here are exact floats, so the tests can compare with plain
// equality.
float Pow2(int exponent) { return std::ldexp(1.0f, exponent); }
} // namespace

TEST(HalfToFloat, SpecialValuesAreExact)
{
    // Halves with a zero exponent field count in steps of 2^-24. 0x0001 is one step, and 0x03FF is
    // 1023 steps, which equals 2^-14 - 2^-24.
    EXPECT_EQ(HalfToFloat(0x0001), Pow2(-24));
    EXPECT_EQ(HalfToFloat(0x03FF), Pow2(-14) - Pow2(-24));
    EXPECT_EQ(HalfToFloat(0x8001), -Pow2(-24));
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
    // The largest finite half: (2 - 2^-10) * 2^15 = 65504. The next pattern, 0x7C00, is already
    // infinity.
    EXPECT_EQ(HalfToFloat(0x7BFF), 65504.0f);
    EXPECT_EQ(HalfToFloat(0x7C00), std::numeric_limits<float>::infinity());
    EXPECT_EQ(HalfToFloat(0xFC00), -std::numeric_limits<float>::infinity());
    // Compared as bits because -0.0f == 0.0f would hide a lost sign.
    EXPECT_EQ(FloatAsBits(HalfToFloat(0x8000)), 0x80000000u);
    // A NaN differs from itself, so its bits are compared. The ten mantissa bits move up by 13:
    // 0x201 << 13 is 0x402000, which together with the exponent 0x7F800000 gives 0x7FC02000.
    EXPECT_EQ(FloatAsBits(HalfToFloat(0x7E01)), 0x7FC02000u);
}

TEST(HalfToFloat, EveryNonNaNHalfSurvivesTheRoundTrip)
{
    for (uint32_t h = 0; h < 0x10000; ++h)
    {
        // All exponent bits set with a nonzero mantissa. These patterns are left out, so the test
        // makes no promise about NaN payloads; both infinities and both zeros stay in.
        bool isNaN = (h & 0x7C00) == 0x7C00 && (h & 0x03FF) != 0;
        if (isNaN)
            continue;
        // Each finite half is exactly representable as a float, so the way back must need no
        // rounding and return the same 16 bits.
        ASSERT_EQ(FloatToHalf(HalfToFloat(static_cast<uint16_t>(h))), h) << std::hex << h;
    }
}

TEST(FloatConversionTable, EveryOffDiagonalPairHasAKernel)
{
    // The diagonal must be empty as well: a format paired with itself has no kernel, so code that
    // converts between equal formats has to handle that case before using the reference.
    for (TextureFormat source : kFloatFormatList)
        for (TextureFormat destination : kFloatFormatList)
            EXPECT_EQ(static_cast<bool>(FindConversionKernel(source, destination, GetFloatConversionTable())),
                      source != destination)
                << source << " -> " << destination;
    // ARGB32 is not in the floating-point list, so the lookup must fail even though the
    // destination is found.
    EXPECT_FALSE(FindConversionKernel(kTexFormatARGB32, kTexFormatRFloat, GetFloatConversionTable()));
}

TEST(FloatConversionTable, FloatToHalfFollowsTheHalfRounding)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The values sit on the edges of the half range. 65520 lies midway between 65504 and 65536 and
    // must become infinity. 2^-25 is half of the smallest step and must round up to 0x0001, where
    // rounding ties to even would give 0, while 2^-26 must drop to 0.
    std::vector<float> input = {1.0f, 65504.0f, 65520.0f, Pow2(-25), Pow2(-26), -0.0f, nan};
    auto halves = FromBytes<uint16_t>(
        RunKernel(FindConversionKernel(kTexFormatRFloat, kTexFormatRHalf, GetFloatConversionTable()), kTexFormatRFloat,
                  kTexFormatRHalf, AsBytes(input)));
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0x7BFF);
    EXPECT_EQ(halves[2], 0x7C00);
    EXPECT_EQ(halves[3], 0x0001);
    EXPECT_EQ(halves[4], 0x0000);
    EXPECT_EQ(halves[5], 0x8000);
    // Checks the full exponent and mantissa bit 0x0100, which is enough to tell a NaN from
    // infinity. The sign and the other mantissa bits are left open.
    EXPECT_EQ(halves[6] & 0x7D00, 0x7D00);
}

// Values follow their channel rather than their position. A lone red 0.25 sent to ARGBFloat lands
// in the second slot, and alpha, green and blue are filled with 1. Channels the destination lacks
// are dropped, as alpha and blue are for RGFloat.
TEST(FloatConversionTable, ChannelsAreMovedAndMissingOnesBecomeOne)
{
    const uint16_t kOne = 0x3C00;
    struct Case
    {
        TextureFormat source;
        TextureFormat destination;
        std::vector<uint8_t> input;
        std::vector<uint8_t> expected;
    };
    // Negative values and values above 1 must pass without clamping. In the RGHalf case 0x7C01 is
    // a NaN pattern that has to arrive bit for bit, so a half-to-half kernel must keep such
    // payloads. The last case widens the smallest half, 0x0001, to 2^-24.
    const Case cases[] = {
        {kTexFormatRFloat, kTexFormatARGBFloat, AsBytes<float>({0.25f}), AsBytes<float>({1.0f, 0.25f, 1.0f, 1.0f})},
        {kTexFormatRGBAFloat, kTexFormatARGBFloat, AsBytes<float>({0.1f, 0.2f, 0.3f, 0.4f}),
         AsBytes<float>({0.4f, 0.1f, 0.2f, 0.3f})},
        {kTexFormatARGBFloat, kTexFormatRGBAFloat, AsBytes<float>({0.4f, 0.1f, 0.2f, 0.3f}),
         AsBytes<float>({0.1f, 0.2f, 0.3f, 0.4f})},
        {kTexFormatARGBFloat, kTexFormatRGFloat, AsBytes<float>({0.4f, 0.1f, 0.2f, 0.3f}),
         AsBytes<float>({0.1f, 0.2f})},
        {kTexFormatRGFloat, kTexFormatRGBFloat, AsBytes<float>({-2.0f, 3.5f}), AsBytes<float>({-2.0f, 3.5f, 1.0f})},
        {kTexFormatRGBAHalf, kTexFormatRGFloat, AsBytes<uint16_t>({0x3800, 0xC000, 0x1234, 0x5678}),
         AsBytes<float>({0.5f, -2.0f})},
        {kTexFormatRGHalf, kTexFormatRGBAHalf, AsBytes<uint16_t>({0x7C01, 0x0001}),
         AsBytes<uint16_t>({0x7C01, 0x0001, kOne, kOne})},
        {kTexFormatRGBFloat, kTexFormatRGBAHalf, AsBytes<float>({0.5f, 2.0f, -1.0f}),
         AsBytes<uint16_t>({0x3800, 0x4000, 0xBC00, kOne})},
        {kTexFormatRHalf, kTexFormatARGBFloat, AsBytes<uint16_t>({0x0001}),
         AsBytes<float>({1.0f, Pow2(-24), 1.0f, 1.0f})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunKernel(FindConversionKernel(c.source, c.destination, GetFloatConversionTable()), c.source,
                            c.destination, c.input),
                  c.expected)
            << c.source << " -> " << c.destination;
}

TEST(FloatToByteKernel, ClampsRoundsAndFillsMissingChannels)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One pixel for each rule. -0.5 clamps to 0, 0.5 * 255 = 127.5 rounds up to 128, 1.5 clamps to
    // 255, and NaN becomes 0. Each output pixel is alpha, red, green, blue, with the three
    // channels missing from RFloat set to 255.
    auto bytes = RunKernel(FindFloatToByteKernel(kTexFormatRFloat), kTexFormatRFloat, kTexFormatARGB32,
                           AsBytes<float>({-0.5f, 0.5f, 1.5f, nan}));
    EXPECT_EQ(bytes,
              (std::vector<uint8_t>{255, 0, 255, 255, 255, 128, 255, 255, 255, 255, 255, 255, 255, 0, 255, 255}));

    EXPECT_EQ(RunKernel(FindFloatToByteKernel(kTexFormatARGBFloat), kTexFormatARGBFloat, kTexFormatARGB32,
                        AsBytes<float>({0.0f, 1.0f, 0.2f, 0.6f})),
              (std::vector<uint8_t>{0, 255, 51, 153}));
    // The input is red 0.5, green 1, blue 0 and alpha -1. The alpha clamps to 0 and moves to the
    // front, giving 0, 128, 255, 0.
    EXPECT_EQ(RunKernel(FindFloatToByteKernel(kTexFormatRGBAHalf), kTexFormatRGBAHalf, kTexFormatARGB32,
                        AsBytes<uint16_t>({0x3800, 0x3C00, 0x0000, 0xBC00})),
              (std::vector<uint8_t>{0, 128, 255, 0}));
    EXPECT_EQ(RunKernel(FindFloatToByteKernel(kTexFormatRGFloat), kTexFormatRGFloat, kTexFormatARGB32,
                        AsBytes<float>({0.0f, 1.0f})),
              (std::vector<uint8_t>{255, 0, 255, 255}));
    EXPECT_FALSE(FindFloatToByteKernel(kTexFormatARGB32));
}

TEST(ByteToFloatKernel, ScalesBytesAndKeepsOnlyTheDestinationChannels)
{
    // 1/255 rounded to single precision. The expected values multiply by it, and since the
    // comparison is on bytes, a kernel that divides by 255 must still produce the same bits.
    const float k = 0.0039215689f;
    const std::vector<uint8_t> argb = {255, 0, 51, 128};
    EXPECT_EQ(RunKernel(FindByteToFloatKernel(kTexFormatARGB32, kTexFormatRGBAFloat), kTexFormatARGB32,
                        kTexFormatRGBAFloat, argb),
              AsBytes<float>({0.0f, 51 * k, 128 * k, 255 * k}));
    EXPECT_EQ(RunKernel(FindByteToFloatKernel(kTexFormatARGB32, kTexFormatARGBFloat), kTexFormatARGB32,
                        kTexFormatARGBFloat, argb),
              AsBytes<float>({255 * k, 0.0f, 51 * k, 128 * k}));
    // Only red and green survive in RGHalf, so alpha 255 and blue 128 leave no trace. The scaled
    // float is what gets rounded to half.
    EXPECT_EQ(
        RunKernel(FindByteToFloatKernel(kTexFormatARGB32, kTexFormatRGHalf), kTexFormatARGB32, kTexFormatRGHalf, argb),
        AsBytes<uint16_t>({0x0000, FloatToHalf(51 * k)}));
    // Either side can make the lookup fail: here the source is not ARGB32, and below the
    // destination is not a floating-point format.
    EXPECT_FALSE(FindByteToFloatKernel(kTexFormatRGBA32, kTexFormatRGBAFloat));
    EXPECT_FALSE(FindByteToFloatKernel(kTexFormatARGB32, kTexFormatRGBA32));
}

// Guards the table in both directions, since a missing kernel and an extra one both make the sets
// differ. Adding or removing a direct kernel therefore means changing this list too.
TEST(IntegerConversionTable, DirectKernelsAreExactlyTheListedPairs)
{
    using F = TextureFormat;
    std::set<std::pair<F, F>> expected = {
        {kTexFormatInternal8, kTexFormatARGB32}, {kTexFormatInternal8, kTexFormatRGB565},
        {kTexFormatInternal8, kTexFormatRGB24},  {kTexFormatInternal8, kTexFormatARGB4444},
        {kTexFormatAlpha8, kTexFormatARGB32},    {kTexFormatRGB565, kTexFormatARGB32},
        {kTexFormatRGB565, kTexFormatInternal8}, {kTexFormatRGB565, kTexFormatRGB24},
        {kTexFormatRGB565, kTexFormatARGB4444},  {kTexFormatRGB565, kTexFormatBGR24},
        {kTexFormatRGB24, kTexFormatARGB32},     {kTexFormatRGB24, kTexFormatInternal8},
        {kTexFormatRGB24, kTexFormatRGB565},     {kTexFormatRGB24, kTexFormatARGB4444},
        {kTexFormatARGB1555, kTexFormatARGB32},  {kTexFormatARGB1555, kTexFormatRGBA32},
        {kTexFormatARGB4444, kTexFormatARGB32},  {kTexFormatARGB4444, kTexFormatInternal8},
        {kTexFormatARGB4444, kTexFormatRGB565},  {kTexFormatARGB4444, kTexFormatRGB24},
        {kTexFormatARGB4444, kTexFormatABGR32},  {kTexFormatRGBA4444, kTexFormatARGB32},
        {kTexFormatRGBA4444, kTexFormatABGR32},  {kTexFormatBGRA32, kTexFormatARGB32},
        {kTexFormatBGRA32, kTexFormatABGR32},    {kTexFormatRGBA32, kTexFormatARGB32},
        {kTexFormatRGBA32, kTexFormatARGB1555},  {kTexFormatRGBA32, kTexFormatABGR32},
        {kTexFormatBGR24, kTexFormatARGB32},     {kTexFormatABGR32, kTexFormatARGB32},
        {kTexFormatR8, kTexFormatARGB32},        {kTexFormatRG16, kTexFormatARGB32},
    };
    // ARGB32 needs a kernel to each other format from position 1 on, because it is the middle step
    // for pairs without a direct one. Position 0 is left out, as in the loops of the next test.
    for (int32_t i = 1; i < kIntegerFormatCount; ++i)
        if (kIntegerFormatList[i] != kTexFormatARGB32)
            expected.insert({kTexFormatARGB32, kIntegerFormatList[i]});

    std::set<std::pair<F, F>> present;
    const ConversionTable& table = GetIntegerConversionTable();
    // Walks the raw entries in row-major order instead of calling the lookup, so kernels at
    // position 0 are seen as well.
    for (int32_t s = 0; s < table.sourceCount; ++s)
        for (int32_t d = 0; d < table.destinationCount; ++d)
            if (table.entries[s * table.destinationCount + d])
                present.insert({table.sourceList[s], table.destinationList[d]});
    EXPECT_EQ(present, expected);
    // R16 as a source and an invalid format value must give an empty reference, not an index
    // outside the table.
    EXPECT_FALSE(FindConversionKernel(kTexFormatR16, kTexFormatARGB32, table));
    EXPECT_FALSE(FindConversionKernel(TextureFormat(-1), kTexFormatARGB32, table));
}

// A direct kernel may only be a shortcut: its result must equal the two-step route, rounding
// included. Otherwise the same conversion would give different pixels depending on whether the
// table has an entry for the pair.
TEST(IntegerConversionTable, DirectKernelsEqualConversionThroughARGB32)
{
    // Every value of the small formats, a fixed random sample of the wide ones.
    std::mt19937 random(1234);
    for (int32_t s = 1; s < kIntegerFormatCount; ++s)
    {
        const TextureFormat source = kIntegerFormatList[s];
        const uint32_t bytes = GetBytesFromTextureFormat(source);
        std::vector<uint8_t> input;
        if (bytes <= 2)
        {
            // Runs through all 256 or 65536 pixel values and writes each low byte first, so every
            // bit pattern of the format is tried.
            for (uint32_t v = 0; v < (1u << (8 * bytes)); ++v)
                for (uint32_t b = 0; b < bytes; ++b)
                    input.push_back(static_cast<uint8_t>(v >> (8 * b)));
        }
        else
        {
            // Gives 4096 pixels whatever the pixel size. The generator has a fixed seed, so a
            // failure can be repeated.
            for (int i = 0; i < 4096 * static_cast<int>(bytes); ++i)
                input.push_back(static_cast<uint8_t>(random()));
        }
        for (int32_t d = 1; d < kIntegerFormatCount; ++d)
        {
            const TextureFormat destination = kIntegerFormatList[d];
            PixelKernelRef direct = FindConversionKernel(source, destination, GetIntegerConversionTable());
            // Pairs with ARGB32 at one end have no second route to compare with. Skipping them
            // also avoids running the ARGB32 to ARGB32 entry, which is empty.
            if (!direct || source == kTexFormatARGB32 || destination == kTexFormatARGB32)
                continue;
            auto middle = RunKernel(FindConversionKernel(source, kTexFormatARGB32, GetIntegerConversionTable()), source,
                                    kTexFormatARGB32, input);
            auto through = RunKernel(FindConversionKernel(kTexFormatARGB32, destination, GetIntegerConversionTable()),
                                     kTexFormatARGB32, destination, middle);
            // The unrounded channel values are not kept on the two-step route, so a direct kernel
            // that widens or narrows with more precision than 8 bits per channel could fail here.
            EXPECT_EQ(RunKernel(direct, source, destination, input), through) << source << " -> " << destination;
        }
    }
}

TEST(IntegerConversionTable, ConversionRules)
{
    struct Case
    {
        const char* what;
        TextureFormat source;
        TextureFormat destination;
        std::vector<uint8_t> input;
        std::vector<uint8_t> expected;
    };
    // Widening repeats the top bits at the bottom, so full scale stays 255: 5-bit 16 gives 128 + 4
    // = 132, 6-bit 1 gives 4, and 4-bit 8 gives 0x88 = 136. Narrowing cuts low bits without
    // rounding: 4-bit 1 widens to 17, and 17 >> 3 is 2 in RGB565. For 1555 the alpha threshold is
    // the top bit, so 0x80 sets it and 0x7F does not. Missing channels become 255 for R8 and RG16,
    // but Alpha8 gets black.
    const Case cases[] = {
        {"565 white", kTexFormatRGB565, kTexFormatARGB32, AsBytes<uint16_t>({0xFFFF}), {255, 255, 255, 255}},
        {"565 red", kTexFormatRGB565, kTexFormatARGB32, AsBytes<uint16_t>({0xF800}), {255, 255, 0, 0}},
        {"565 widening",
         kTexFormatRGB565,
         kTexFormatARGB32,
         AsBytes<uint16_t>({(1 << 11) | (1 << 5) | 16}),
         {255, 8, 4, 132}},
        {"4444 to 565", kTexFormatARGB4444, kTexFormatRGB565, AsBytes<uint16_t>({0x8F21}), AsBytes<uint16_t>({0xF902})},
        {"4444 widening", kTexFormatARGB4444, kTexFormatARGB32, AsBytes<uint16_t>({0x8F21}), {136, 255, 34, 17}},
        {"RGBA4444", kTexFormatRGBA4444, kTexFormatARGB32, AsBytes<uint16_t>({0x1238}), {136, 17, 34, 51}},
        {"to RGBA4444", kTexFormatARGB32, kTexFormatRGBA4444, {0x8F, 0x1F, 0x2F, 0x3F}, AsBytes<uint16_t>({0x1238})},
        {"1555 alpha",
         kTexFormatARGB1555,
         kTexFormatARGB32,
         AsBytes<uint16_t>({0x8000 | (31 << 10) | 1, 0x7FFF}),
         {255, 255, 0, 8, 0, 255, 255, 255}},
        {"to 1555",
         kTexFormatARGB32,
         kTexFormatARGB1555,
         {0x80, 0xFF, 0x07, 0x08, 0x7F, 0, 0, 0},
         AsBytes<uint16_t>({0x8000 | (31 << 10) | 1, 0})},
        {"4 bits to 5 and 6", kTexFormatARGB4444, kTexFormatRGB565, AsBytes<uint16_t>({0x0123}),
         AsBytes<uint16_t>({(2 << 11) | (8 << 5) | 6})},
        {"R8", kTexFormatR8, kTexFormatARGB32, {77}, {255, 77, 255, 255}},
        {"RG16", kTexFormatRG16, kTexFormatARGB32, {77, 88}, {255, 77, 88, 255}},
        {"to RG16", kTexFormatARGB32, kTexFormatRG16, {1, 2, 3, 4}, {2, 3}},
        {"Alpha8 is black", kTexFormatAlpha8, kTexFormatARGB32, {99}, {99, 0, 0, 0}},
        {"to Alpha8", kTexFormatARGB32, kTexFormatAlpha8, {99, 1, 2, 3}, {99}},
        {"from luminance", kTexFormatInternal8, kTexFormatARGB32, {90}, {255, 90, 90, 90}},
        {"white luminance", kTexFormatARGB32, kTexFormatInternal8, {255, 255, 255, 255}, {254}},
        {"luminance of 565", kTexFormatRGB565, kTexFormatInternal8, AsBytes<uint16_t>({0xF800}), {76}},
        {"alpha has no colour", kTexFormatAlpha8, kTexFormatInternal8, {200}, {0}},
        {"RGBA32", kTexFormatRGBA32, kTexFormatARGB32, {1, 2, 3, 4}, {4, 1, 2, 3}},
        {"BGRA32", kTexFormatBGRA32, kTexFormatARGB32, {1, 2, 3, 4}, {4, 3, 2, 1}},
        {"ABGR32", kTexFormatABGR32, kTexFormatARGB32, {1, 2, 3, 4}, {1, 4, 3, 2}},
        {"to RGBA32", kTexFormatARGB32, kTexFormatRGBA32, {4, 1, 2, 3}, {1, 2, 3, 4}},
        {"to BGRA32", kTexFormatARGB32, kTexFormatBGRA32, {4, 3, 2, 1}, {1, 2, 3, 4}},
        {"to ABGR32", kTexFormatARGB32, kTexFormatABGR32, {1, 4, 3, 2}, {1, 2, 3, 4}},
        {"RGB24", kTexFormatRGB24, kTexFormatARGB32, {1, 2, 3}, {255, 1, 2, 3}},
        {"BGR24", kTexFormatBGR24, kTexFormatARGB32, {1, 2, 3}, {255, 3, 2, 1}},
        {"to BGR24", kTexFormatARGB32, kTexFormatBGR24, {9, 1, 2, 3}, {3, 2, 1}},
        {"565 to BGR24", kTexFormatRGB565, kTexFormatBGR24, AsBytes<uint16_t>({0xF800}), {0, 0, 255}},
        {"RGBA32 to ABGR32", kTexFormatRGBA32, kTexFormatABGR32, {1, 2, 3, 4}, {4, 3, 2, 1}},
        {"through ARGB32", kTexFormatR8, kTexFormatRGBA4444, {0x5A}, AsBytes<uint16_t>({0x5FFF})},
    };
    // Compared as whole byte vectors, so a wrong pixel count fails as well; the label names the
    // broken rule.
    for (const Case& c : cases)
        EXPECT_EQ(ConvertInteger(c.source, c.destination, c.input), c.expected) << c.what;
}

// Recomputes the whole weight table, one entry for each byte value, so it cannot drift from the
// float formula it stands for.
TEST(LuminanceWeights, MatchTheSinglePrecisionProducts)
{
    for (int v = 0; v < 256; ++v)
    {
        // The volatile read makes the program fetch the value at run time, so the products below
        // cannot be folded into constants during compilation.
        volatile float f = static_cast<float>(v);
        // The cast cuts the fraction off: 255 * 0.299 is about 76.2 and gives 76, and 255 * 0.587
        // is about 149.7 and gives 149.
        EXPECT_EQ(kLuminanceWeights[v].red, static_cast<uint8_t>(f * 0.299f));
        EXPECT_EQ(kLuminanceWeights[v].green, static_cast<uint8_t>(f * 0.587f));
        EXPECT_EQ(kLuminanceWeights[v].blue, static_cast<uint8_t>(f * 0.114f));
        EXPECT_EQ(kLuminanceWeights[v].unused, 0);
    }
    // Each part is cut before the sum, so white gives 254. Adding the unrounded products first
    // would give about 255, and the results expected for white elsewhere depend on this order.
    EXPECT_EQ(ComputeLuminance(255, 255, 255), 76 + 149 + 29);
}
