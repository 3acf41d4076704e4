/*
 * Pins the blits in which at least one format is floating-point, through ImageOps::Blit alone.
 * Small images with known values show which way the pixels take: straight between floating-point
 * formats, or through ARGB32 when the other side holds bytes. Scaling cases spread 2 pixels over
 * 3, so the middle one lies exactly halfway. Failing cases compare the logged text and look for
 * untouched marker bytes.
 */
#include "Runtime/Image/ImageOps.h"

#include "Runtime/Image/ImageTestHelpers.h"
#include "Runtime/Math/FloatConversion.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint8_t M = TestImage::kMarker;
// 1/255 in single precision; the expected values multiply by it so that exact comparison holds.
constexpr float kByteToFloat = 0.0039215689f;
} // namespace

TEST(ImageBlitFloat, BilinearScalingNeedsEqualFormats)
{
    TestImage source = TestImage::From<float>(kTexFormatRFloat, 2, 1, {0.0f, 1.0f});
    for (int32_t mode : {kImageBlitPoint, kImageBlitBilinear})
    {
        TestImage destination(kTexFormatRGFloat, 3, 1);
        EXPECT_EQ(
            CaptureErrors([&] { ImageOps::Blit(source.ref, destination.ref, mode); }),
            std::vector<std::string>{"Bilinear floating-point blitter is not supported for different pixel formats"});
        EXPECT_EQ(destination.bytes, std::vector<uint8_t>(destination.bytes.size(), M));
    }
}

TEST(ImageBlitFloat, ScalingIsBilinearInEveryScalingMode)
{
    // The middle pixel is the mean of both, such as (2 + 4) / 2 = 3; point sampling would repeat
    // one of them.
    TestImage source = TestImage::From<float>(kTexFormatRGBAFloat, 2, 1, {0, 2, 4, 8, 1, 4, 8, 16});
    for (int32_t mode : {kImageBlitPoint, kImageBlitBilinear})
    {
        TestImage destination(kTexFormatRGBAFloat, 3, 1);
        ImageOps::Blit(source.ref, destination.ref, mode);
        EXPECT_EQ(destination.Values<float>(), (std::vector<float>{0, 2, 4, 8, 0.5f, 3, 6, 12, 1, 4, 8, 16}));
    }

    // Halves are interpolated in float: rows 1 and 3 halfway give 2 (0x4000).
    TestImage halves = TestImage::From<uint16_t>(kTexFormatRHalf, 1, 2, {0x3C00, 0x4200});
    TestImage halfDestination(kTexFormatRHalf, 1, 3);
    ImageOps::Blit(halves.ref, halfDestination.ref, kImageBlitBilinear);
    EXPECT_EQ(halfDestination.Values<uint16_t>(), (std::vector<uint16_t>{0x3C00, 0x4000, 0x4200}));
}

TEST(ImageBlitFloat, ConvertsBetweenFloatFormatsWithoutScaling)
{
    TestImage source = TestImage::From<float>(kTexFormatRFloat, 2, 1, {0.5f, -3.0f});
    // Channels that RFloat lacks, alpha included, come out as 1, and -3 is not clamped.
    TestImage destination(kTexFormatARGBFloat, 2, 1);
    ImageOps::Blit(source.ref, destination.ref, kImageBlitCopy);
    EXPECT_EQ(destination.Values<float>(), (std::vector<float>{1, 0.5f, 1, 1, 1, -3.0f, 1, 1}));
}

TEST(ImageBlitFloat, FloatToIntegerGoesThroughARGB32)
{
    // 0.2 x 255 = 51, and 0.5 x 255 = 127.5 is rounded to 128; -1 and 2 are clamped to 0 and 255.
    TestImage source = TestImage::From<float>(kTexFormatRGBAFloat, 2, 1, {1, 0.5f, 0, 0.2f, -1, 2, 0.6f, 1});
    TestImage direct(kTexFormatARGB32, 2, 1);
    ImageOps::Blit(source.ref, direct.ref, kImageBlitCopy);
    EXPECT_EQ(direct.bytes, (std::vector<uint8_t>{51, 255, 128, 0, 255, 0, 255, 153}));

    TestImage rgba(kTexFormatRGBA32, 2, 1);
    ImageOps::Blit(source.ref, rgba.ref, kImageBlitCopy);
    EXPECT_EQ(rgba.bytes, (std::vector<uint8_t>{255, 128, 0, 51, 0, 255, 153, 255}));

    // Scaled: first in float at the destination's size, then converted.
    TestImage red = TestImage::From<float>(kTexFormatRFloat, 2, 1, {0.0f, 1.0f});
    // The middle value 0.5 becomes 128; scaling the bytes 0 and 255 instead would give 127.
    TestImage r8(kTexFormatR8, 3, 1);
    ImageOps::Blit(red.ref, r8.ref, kImageBlitPoint);
    EXPECT_EQ(r8.bytes, (std::vector<uint8_t>{0, 128, 255}));
}

TEST(ImageBlitFloat, IntegerToFloatGoesThroughARGB32)
{
    TestImage source(kTexFormatRGBA32, 1, 1, {0, 51, 255, 128});
    TestImage destination(kTexFormatRGBAFloat, 1, 1);
    ImageOps::Blit(source.ref, destination.ref, kImageBlitCopy);
    EXPECT_EQ(destination.Values<float>(),
              (std::vector<float>{0, 51 * kByteToFloat, 255 * kByteToFloat, 128 * kByteToFloat}));

    // Scaled: converted at the source's size, then scaled in float.
    TestImage r8(kTexFormatR8, 2, 1, {0, 255});
    TestImage red(kTexFormatRFloat, 3, 1);
    ImageOps::Blit(r8.ref, red.ref, kImageBlitBilinear);
    // The mean is taken after the conversion, hence half of the already converted 255.
    EXPECT_EQ(red.Values<float>(), (std::vector<float>{0, 0.5f * (255 * kByteToFloat), 255 * kByteToFloat}));

    TestImage halves(kTexFormatRGHalf, 1, 1);
    // Red is the second byte of ARGB32, so {0, 255, 0, 0} fills only the first of the two halves.
    ImageOps::Blit(TestImage(kTexFormatARGB32, 1, 1, {0, 255, 0, 0}).ref, halves.ref, kImageBlitCopy);
    EXPECT_EQ(halves.Values<uint16_t>(), (std::vector<uint16_t>{FloatToHalf(255 * kByteToFloat), 0}));
}

TEST(ImageBlitFloat, MissingChainsReportAndWriteNothing)
{
    struct Case
    {
        TextureFormat source, destination;
        int32_t width;
        const char* message;
    };
    // Each pair runs unscaled at width 2 and scaled at width 3. The scaled RFloat case expects the
    // remapping message, not the one about different formats, so RGB9e5Float is handled on the
    // byte side here.
    const Case cases[] = {
        {kTexFormatR16, kTexFormatRGBAFloat, 2, "Remapping between formats 9 -> 20 is not supported"},
        {kTexFormatR16, kTexFormatRGBAFloat, 3, "Remapping between formats 9 -> 20 is not supported"},
        {kTexFormatRFloat, kTexFormatRGB9e5Float, 2, "Remapping between formats 18 -> 22 is not supported"},
        {kTexFormatRFloat, kTexFormatRGB9e5Float, 3, "Remapping between formats 18 -> 22 is not supported"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixels(16, 0);
        ImageReference source = MakeRawImageReference(2, 1, 16, c.source, pixels.data());
        TestImage destination(c.destination, c.width, 1);
        EXPECT_EQ(CaptureErrors([&] { ImageOps::Blit(source, destination.ref, kImageBlitBilinear); }),
                  std::vector<std::string>{c.message});
        EXPECT_EQ(destination.bytes, std::vector<uint8_t>(destination.bytes.size(), M)) << c.message;
    }
}
