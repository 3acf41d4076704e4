/*
 * Pins the integer blits and the geometry of the positioned and flipped ones: which pixels are
 * written, which stay, and which error is logged. Destinations made without pixel values begin as
 * marker bytes, so a stray write into unused pixels or row padding shows up. Expected values are
 * worked out by hand, except that the combined scale-and-convert cases compare one blit with the
 * same work done in separate steps. Refused calls must log exactly one message and leave the
 * destination alone.
 */
#include "Runtime/Image/ImageOps.h"

#include "Runtime/Image/ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace ImageBlitTests
{

namespace
{
constexpr uint8_t M = TestImage::kMarker;

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on each
// run and a failure can be repeated.
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}
} // namespace

TEST(ImageBlit, CopyWithoutScalingCopiesTheTopLeftOverlapOnly)
{
    TestImage source(kTexFormatRGB24, 3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    // The last argument adds a padding byte to each row: 2 x 3 + 1 = 7 bytes. Two rows of 6 bytes
    // are copied; the padding and the third row keep the marker.
    TestImage destination(kTexFormatRGB24, 2, 3, 1);
    ImageOps::Blit(source.ref, destination.ref, kImageBlitCopy);
    EXPECT_EQ(destination.bytes,
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, M, 10, 11, 12, 13, 14, 15, M, M, M, M, M, M, M, M}));

    // Different sizes with a scaling mode above 2 also copy.
    TestImage other(kTexFormatRGB24, 2, 3, 1);
    ImageOps::Blit(source.ref, other.ref, 7);
    EXPECT_EQ(other.bytes, destination.bytes);
}

TEST(ImageBlit, ConvertsFormatsRowByRow)
{
    TestImage source(kTexFormatRGBA32, 2, 2, {255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9, 255, 255, 255, 9});
    TestImage destination(kTexFormatRGB565, 2, 2, 2);
    // The sizes are equal, so bilinear mode changes nothing here. Red is 0xF800, stored low byte
    // first as 0x00, 0xF8; two padding bytes end each row.
    ImageOps::Blit(source.ref, destination.ref, kImageBlitBilinear);
    EXPECT_EQ(destination.bytes, (std::vector<uint8_t>{0x00, 0xF8, 0xE0, 0x07, M, M, 0x1F, 0x00, 0xFF, 0xFF, M, M}));

    // Through ARGB32: RGBA4444 has no direct kernel to RGB24.
    TestImage packed = TestImage::From<uint16_t>(kTexFormatRGBA4444, 1, 1, {0xF81F});
    TestImage rgb(kTexFormatRGB24, 1, 1);
    ImageOps::Blit(packed.ref, rgb.ref, kImageBlitCopy);
    // The nibbles F, 8 and 1 are each multiplied by 17 to give 255, 136 and 17; the fourth, alpha,
    // is dropped.
    EXPECT_EQ(rgb.bytes, (std::vector<uint8_t>{255, 136, 17}));
}

TEST(ImageBlit, UnsupportedPairsReportAndWriteNothing)
{
    struct Case
    {
        TextureFormat source, destination;
        int32_t destinationWidth, mode;
        const char* message;
    };
    // Width 2 equals the source's and asks for a conversion; width 3 asks for a scale. R16 to R16
    // fails only because of the scale, as equal formats and sizes are simply copied.
    const Case cases[] = {
        {kTexFormatR16, kTexFormatRGBA32, 2, kImageBlitCopy, "Remapping between formats 9 -> 4 is not supported"},
        {kTexFormatR16, kTexFormatRGBA32, 3, kImageBlitBilinear, "Remapping between formats 9 -> 4 is not supported"},
        {kTexFormatR16, kTexFormatR16, 3, kImageBlitBilinear, "Remapping between formats 9 -> 9 is not supported"},
        {kTexFormatRGBA32, kTexFormatYUY2, 3, kImageBlitPoint, "Remapping between formats 4 -> 21 is not supported"},
        {kTexFormatDXT1, kTexFormatRGBA32, 2, kImageBlitCopy, "Remapping between formats 10 -> 4 is not supported"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixels(64, 7);
        ImageReference source = MakeRawImageReference(2, 2, 16, c.source, pixels.data());
        TestImage destination(c.destination, c.destinationWidth, 2);
        EXPECT_EQ(CaptureErrors([&] { ImageOps::Blit(source, destination.ref, c.mode); }),
                  std::vector<std::string>{c.message});
        EXPECT_EQ(destination.bytes, std::vector<uint8_t>(destination.bytes.size(), M)) << c.message;
    }
}

TEST(ImageBlit, RowsShorterThanTheirPixelsAreRefused)
{
    // Rows of 5 bytes cannot hold 2 RGB24 pixels: consecutive rows would overlap.
    std::vector<uint8_t> pixels(16, 3);
    // The data starts 5 bytes in and the step is negative: row 0 covers bytes 5 to 10 and row 1
    // bytes 0 to 5, so they share byte 5.
    const ImageReference overlapping(2, 2, -5, kTexFormatRGB24, pixels.data() + 5);
    const std::vector<std::string> expected = {"Image rows of -5 bytes cannot hold 2 pixels of format 3"};
    TestImage image(kTexFormatRGB24, 2, 2);
    EXPECT_EQ(CaptureErrors([&] { ImageOps::Blit(image.ref, overlapping, kImageBlitCopy); }), expected);
    EXPECT_EQ(CaptureErrors([&] { ImageOps::Blit(overlapping, image.ref, kImageBlitBilinear); }), expected);
    // The full image is checked before a view is cut, so one message appears, and it names the
    // whole width of 2.
    EXPECT_EQ(CaptureErrors([&] { ImageOps::BlitAt(image.ref, overlapping, 1, 0); }), expected);
    EXPECT_EQ(CaptureErrors([&] { ImageOps::Clear(overlapping, {1, 2, 3, 4}, kImageClearColor); }), expected);
    EXPECT_EQ(CaptureErrors([&] { ImageOps::FlipVertically(overlapping); }), expected);
    EXPECT_EQ(pixels, std::vector<uint8_t>(16, 3));
    EXPECT_EQ(image.bytes, std::vector<uint8_t>(12, M));
}

TEST(ImageBlit, EmptyImagesDoNothing)
{
    TestImage source(kTexFormatR8, 2, 2, {1, 2, 3, 4});
    TestImage destination(kTexFormatR8, 2, 2);
    // Zero width, negative height and null pixels each make an image empty. The first two still
    // point at the destination's bytes, so a write through them would be seen.
    for (ImageReference empty : {ImageReference(0, 2, 2, kTexFormatR8, destination.bytes.data()),
                                 ImageReference(2, -1, 2, kTexFormatR8, destination.bytes.data()),
                                 ImageReference(2, 2, 2, kTexFormatR8, nullptr)})
    {
        ImageOps::Blit(source.ref, empty, kImageBlitBilinear);
        ImageOps::Blit(empty, destination.ref, kImageBlitBilinear);
        ImageOps::BlitAt(source.ref, empty, 0, 0);
        ImageOps::BlitFlipped(empty, destination.ref, kImageBlitCopy);
    }
    EXPECT_EQ(destination.bytes, std::vector<uint8_t>(4, M));
}

TEST(ImageBlit, BilinearUpscaleLinesUpFirstAndLastPixels)
{
    TestImage source(kTexFormatR8, 4, 1, {0, 30, 60, 90});
    // The step is 3 x 65536 / 7 = 28086, rounded down. Sample 1 lies near 0.43 and gives about
    // 12.9, cut to 12; the last lies just below 3, hence 89 and not 90.
    TestImage destination(kTexFormatR8, 8, 1);
    ImageOps::Blit(source.ref, destination.ref, kImageBlitBilinear);
    // Sample positions k x 28086 / 65536 run from 0 to just below 3.
    EXPECT_EQ(destination.bytes, (std::vector<uint8_t>{0, 12, 25, 38, 51, 64, 77, 89}));
}

TEST(ImageBlit, BilinearHalvingAveragesPairs)
{
    // Halving in both directions gives the mean of each 2 x 2 block: (10 + 20 + 30 + 40) / 4 = 25.
    TestImage source(kTexFormatR8, 8, 2, {10, 20, 30, 40, 50, 60, 70, 80, 30, 40, 50, 60, 70, 80, 90, 100});
    TestImage destination(kTexFormatR8, 4, 1);
    ImageOps::Blit(source.ref, destination.ref, kImageBlitBilinear);
    EXPECT_EQ(destination.bytes, (std::vector<uint8_t>{25, 45, 65, 85}));
}

TEST(ImageBlit, PointUpscaleRepeatsPixels)
{
    // Twice the width and height: each pixel appears twice in a row, and the row itself twice.
    TestImage source(kTexFormatRGB24, 3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    TestImage destination(kTexFormatRGB24, 6, 2);
    ImageOps::Blit(source.ref, destination.ref, kImageBlitPoint);
    std::vector<uint8_t> row = {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6, 7, 8, 9, 7, 8, 9};
    row.insert(row.end(), row.begin(), row.end());
    EXPECT_EQ(destination.bytes, row);
}

TEST(ImageBlit, BilinearBetweenFormatsWithoutOwnKernelWorksInARGB32)
{
    // R8 and ARGB1555 are not in the working-format preference list.
    TestImage source(kTexFormatR8, 2, 1, {0, 255});
    TestImage destination(kTexFormatARGB1555, 3, 1);
    // The middle red 127 keeps its top 5 bits, 15, so the bits are 1 01111 11111 11111, which is
    // 0xBFFF.
    ImageOps::Blit(source.ref, destination.ref, kImageBlitBilinear);
    // ARGB {255, r, 255, 255} with r = 0, 127, 255; alpha keeps its top bit.
    EXPECT_EQ(destination.Values<uint16_t>(), (std::vector<uint16_t>{0x83FF, 0xBFFF, 0xFFFF}));
}

TEST(ImageBlit, ScalingWithConversionEqualsConvertingThenScaling)
{
    // Covers the converted-row cache (reused, swapped and refilled rows) for both modes and
    // destination-side conversion.
    struct Case
    {
        TextureFormat source, destination;
        int32_t sourceWidth, sourceHeight, width, height, mode;
    };
    // The widths decide the working format in point mode, so RGB565 to BGRA32 appears once growing
    // (5 to 9) and once shrinking (9 to 5).
    const Case cases[] = {
        {kTexFormatARGB1555, kTexFormatRGBA32, 3, 5, 7, 11, kImageBlitBilinear}, // source converted
        {kTexFormatRGBA32, kTexFormatARGB1555, 3, 5, 7, 11, kImageBlitBilinear}, // destination converted
        {kTexFormatR8, kTexFormatARGB1555, 6, 9, 4, 4, kImageBlitBilinear},      // both, through ARGB32
        {kTexFormatRGB565, kTexFormatBGRA32, 5, 4, 9, 3, kImageBlitPoint}, // point works in the destination format
        {kTexFormatRGB565, kTexFormatBGRA32, 9, 4, 5, 7, kImageBlitPoint}, // and in the source format
    };
    for (const Case& c : cases)
    {
        const uint32_t sourceBytes = GetBytesFromTextureFormat(c.source);
        // The seed comes from the case itself, so each case gets random but repeatable pixels.
        TestImage source(c.source, c.sourceWidth, c.sourceHeight,
                         RandomBytes(sourceBytes * c.sourceWidth * c.sourceHeight, c.width * 31 + c.mode));
        TestImage actual(c.destination, c.width, c.height);
        ImageOps::Blit(source.ref, actual.ref, c.mode);

        // Expected: the scale in the working format the blit picks, conversions before or after.
        TestImage expected(c.destination, c.width, c.height);
        // This must mirror the scaler's own choice: in point mode the source format when the width
        // shrinks, else the destination format; in bilinear mode ARGB32 for the R8 case and RGBA32
        // for the others. If that choice changes, this expression has to follow.
        TextureFormat working = c.mode == kImageBlitPoint
                                    ? (c.width < c.sourceWidth ? c.source : c.destination)
                                    : (c.source == kTexFormatR8 ? kTexFormatARGB32 : kTexFormatRGBA32);
        TestImage convertedSource(working, c.sourceWidth, c.sourceHeight);
        // Where the working format equals the source's, this is a plain copy, so the same three
        // steps serve all the cases.
        ImageOps::Blit(source.ref, convertedSource.ref, kImageBlitCopy);
        TestImage scaled(working, c.width, c.height);
        ImageOps::Blit(convertedSource.ref, scaled.ref, c.mode);
        ImageOps::Blit(scaled.ref, expected.ref, kImageBlitCopy);
        EXPECT_EQ(actual.bytes, expected.bytes) << c.source << " -> " << c.destination;
    }
}

TEST(ImageBlit, ScalingSourcesTooLargeForFixedPointIsRefused)
{
    // Only the source exceeds the limit of 32767; the destination is 2 pixels wide, which shows
    // that shrinking does not lift the limit.
    std::vector<uint8_t> wide(40000, 1);
    ImageReference source(40000, 1, 40000, kTexFormatR8, wide.data());
    TestImage destination(kTexFormatR8, 2, 1);
    EXPECT_EQ(CaptureErrors([&] { ImageOps::Blit(source, destination.ref, kImageBlitBilinear); }),
              std::vector<std::string>{"Scaling a 40000 x 1 image is not supported (at most 32767 pixels per side)"});
    EXPECT_EQ(destination.bytes, std::vector<uint8_t>(2, M));
}

TEST(ImageBlitAt, ClipsToTheDestination)
{
    TestImage source(kTexFormatR8, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    struct Case
    {
        int32_t x, y;
        std::vector<uint8_t> expected;
    };
    // At (-2, 0) source columns 2 and 3 land in columns 0 and 1; at (1, 2) only the first source
    // row fits. Offsets 4 and -4 just miss the destination. At the int32 maximum, x + width no
    // longer fits 32 bits.
    const Case cases[] = {
        {-2, 0, {3, 4, M, M, 7, 8, M, M, M, M, M, M}},
        {1, 2, {M, M, M, M, M, M, M, M, M, 1, 2, 3}},
        {2, -1, {M, M, 5, 6, M, M, M, M, M, M, M, M}},
        {4, 0, std::vector<uint8_t>(12, M)},
        {-4, 0, std::vector<uint8_t>(12, M)},
        {std::numeric_limits<int32_t>::max(), 0, std::vector<uint8_t>(12, M)},
        {std::numeric_limits<int32_t>::min(), 0, std::vector<uint8_t>(12, M)},
    };
    for (const Case& c : cases)
    {
        TestImage destination(kTexFormatR8, 4, 3);
        ImageOps::BlitAt(source.ref, destination.ref, c.x, c.y);
        EXPECT_EQ(destination.bytes, c.expected) << c.x << ", " << c.y;
    }

    // With conversion.
    TestImage destination(kTexFormatARGB32, 2, 1);
    // Only the source's last pixel, 8, falls on the destination, at (0, 0).
    ImageOps::BlitAt(source.ref, destination.ref, -3, -1);
    EXPECT_EQ(destination.bytes, (std::vector<uint8_t>{255, 8, 255, 255, M, M, M, M}));
}

TEST(ImageBlitFlipped, ReadsTheSourceBottomUp)
{
    TestImage source(kTexFormatR8, 2, 3, {1, 2, 3, 4, 5, 6});
    TestImage destination(kTexFormatR8, 2, 3);
    ImageOps::BlitFlipped(source.ref, destination.ref, kImageBlitCopy);
    EXPECT_EQ(destination.bytes, (std::vector<uint8_t>{5, 6, 3, 4, 1, 2}));

    // With one column left, point sampling takes column 1 of 2, so the rows read upward are 6, 4,
    // 2.
    TestImage scaled(kTexFormatR8, 1, 3);
    ImageOps::BlitFlipped(source.ref, scaled.ref, kImageBlitPoint);
    EXPECT_EQ(scaled.bytes, (std::vector<uint8_t>{6, 4, 2}));

    TestImage at(kTexFormatR8, 3, 2);
    // The flipped rows are {5, 6}, {3, 4}, {1, 2}; y = -1 cuts off the first of them and x = 1
    // leaves column 0 unwritten.
    ImageOps::BlitAtFlipped(source.ref, at.ref, 1, -1);
    EXPECT_EQ(at.bytes, (std::vector<uint8_t>{M, 3, 4, M, 1, 2}));
}

TEST(ImageIntersectRect, OverlapNeverBelowZero)
{
    struct Case
    {
        RectInt a, b, expected;
    };
    const int32_t big = std::numeric_limits<int32_t>::max();
    // {5, 0, 2, 2} misses the other rectangle in x alone: the width becomes 0 while the height
    // stays 2. In the last case the right edge, 2 x big - 1, needs 64 bits; cut to big, it leaves
    // a width of 1.
    const Case cases[] = {
        {{0, 0, 4, 4}, {2, 1, 4, 4}, {2, 1, 2, 3}},
        {{-2, -2, 3, 3}, {0, 0, 4, 4}, {0, 0, 1, 1}},
        {{5, 0, 2, 2}, {0, 0, 4, 4}, {5, 0, 0, 2}},
        {{0, 0, 4, 4}, {1, 1, 2, 2}, {1, 1, 2, 2}},
        {{big - 1, 0, big, 1}, {0, 0, big, 1}, {big - 1, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        RectInt rect = c.a;
        ImageOps::IntersectRect(rect, c.b);
        EXPECT_EQ(rect, c.expected) << c.a.x << "," << c.a.y << " " << c.a.width << "x" << c.a.height;
    }
}

} // namespace ImageBlitTests
