/*
 * Checks ScaleImage from the choice of intermediate format down to the filter used on each axis.
 * The kernels are compared with their formulas, flat images are sent through the different routes,
 * and 8-bit results are matched byte for byte against direct stb calls. The float tests cover what
 * ResampleFloat adds: no negative results from non-negative input, and sRGB colour averaged in
 * linear space.
 */
#include "Runtime/Image/ScaleImage.h"

#include "Runtime/Image/ImageTestHelpers.h"
#include "Runtime/Image/StbImageResize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(ScaleImage, IntermediateFormats)
{
    struct Case
    {
        TextureFormat source, destination, intermediate;
    };
    // The rows cover the separate rules: a match on one side, alpha that must survive filtering,
    // table order when both sides match, the packed formats, and R8 to RG16, which has no
    // intermediate.
    const Case cases[] = {
        {kTexFormatRGB565, kTexFormatRGB565, kTexFormatRGB24},
        {kTexFormatRGBA32, kTexFormatRGB24, kTexFormatRGBA32},
        {kTexFormatRGB24, kTexFormatRGBA32, kTexFormatRGB24},
        {kTexFormatR8, kTexFormatRGBA32, kTexFormatRGBA32},
        {kTexFormatARGB4444, kTexFormatRGB565, kTexFormatARGB32},
        {kTexFormatRGBA4444, kTexFormatR8, kTexFormatRGBA32},
        {kTexFormatRGBAHalf, kTexFormatRGBAFloat, kTexFormatRGBAFloat},
        {kTexFormatR8, kTexFormatRG16, TextureFormat(0)},
        {kTexFormatAlpha8, kTexFormatRGBA32, kTexFormatAlpha8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseScaleIntermediateFormat(c.source, c.destination), c.intermediate)
            << c.source << " -> " << c.destination;
}

TEST(ScaleImage, NonNegativeMitchellKernelFollowsItsFormula)
{
    // The values lie on both sides of the joint at 1 and close to the cut-off at 2, and the
    // negative one checks symmetry. At 1.5 plain Mitchell is about -0.035, which the lift turns
    // into about 0.030.
    for (float x : {0.0f, 0.25f, 0.5f, 0.99f, 1.0f, 1.5f, 1.99f, -1.25f})
    {
        const float a = std::fabs(x);
        const float m = a < 1.0f ? (16.0f + a * a * (21.0f * a - 36.0f)) / 18.0f
                                 : (32.0f + a * (-60.0f + a * (36.0f - 7.0f * a))) / 18.0f;
        EXPECT_FLOAT_EQ(NonNegativeMitchellKernel(x), (m + 0.074074075f) * 27.0f / 35.0f) << x;
        EXPECT_GE(NonNegativeMitchellKernel(x), 0.0f) << x;
    }
    // The support excludes its end, so exactly 2 must give 0 and not the lifted constant.
    EXPECT_EQ(NonNegativeMitchellKernel(2.0f), 0.0f);
    EXPECT_EQ(NonNegativeMitchellKernel(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(CubicBSplineKernel(0.0f), 4.0f / 6.0f);
    EXPECT_FLOAT_EQ(CubicBSplineKernel(1.0f), 1.0f / 6.0f);
}

// Weights that sum to one must return a constant image unchanged, whatever the filter, so a
// missing normalisation or a wrong channel count shows up here.
TEST(ScaleImage, ResizesPreservingFlatImagesInEveryPath)
{
    struct Case
    {
        TextureFormat format;
        int32_t fromW, fromH, toW, toH;
    };
    // Between them the cases reach stb directly, the RGB24 detour for RGB565, ResampleFloat with
    // one or both axes shrinking, and stb with floats when enlarging.
    const Case cases[] = {
        {kTexFormatRGBA32, 4, 4, 9, 7},    {kTexFormatRGBA32, 8, 8, 3, 8},    {kTexFormatRGB565, 4, 4, 2, 2},
        {kTexFormatRGBAFloat, 8, 6, 3, 2}, {kTexFormatRGBAFloat, 2, 2, 5, 5}, {kTexFormatRGBFloat, 6, 6, 6, 3},
        {kTexFormatAlpha8, 9, 9, 4, 4},
    };
    for (const Case& c : cases)
    {
        const uint32_t bytes = GetBytesFromTextureFormat(c.format);
        std::vector<uint8_t> pixel(bytes);
        // Each channel gets its own value, 0.25, 0.5, 0.75 and 1 for floats and 0x40, 0x61, 0x82,
        // 0xA3 for bytes, so that swapped channels are noticed.
        if (c.format == kTexFormatRGBAFloat || c.format == kTexFormatRGBFloat)
            for (uint32_t i = 0; i < bytes / 4; ++i)
            {
                const float value = 0.25f * float(i + 1);
                std::memcpy(&pixel[i * 4], &value, 4);
            }
        else
            for (uint32_t i = 0; i < bytes; ++i)
                pixel[i] = uint8_t(0x40 + 0x21 * i);
        std::vector<uint8_t> sourceBytes;
        for (int32_t i = 0; i < c.fromW * c.fromH; ++i)
            sourceBytes.insert(sourceBytes.end(), pixel.begin(), pixel.end());
        TestImage source(c.format, c.fromW, c.fromH, sourceBytes);
        TestImage destination(c.format, c.toW, c.toH);
        ScaleImage(source.ref, destination.ref, false);
        for (int32_t i = 0; i < c.toW * c.toH; ++i)
            for (uint32_t b = 0; b < bytes; ++b)
                if (c.format == kTexFormatRGBAFloat || c.format == kTexFormatRGBFloat)
                {
                    // The loop counts bytes, but a float is compared once, at its first byte.
                    if (b % 4 != 0)
                        continue;
                    float got, want;
                    std::memcpy(&got, &destination.bytes[i * bytes + b], 4);
                    std::memcpy(&want, &pixel[b], 4);
                    ASSERT_NEAR(got, want, 1e-5f) << c.format << " pixel " << i;
                }
                else
                    ASSERT_NEAR(destination.bytes[i * bytes + b], pixel[b], 1) << c.format << " pixel " << i;
    }
}

TEST(ScaleImage, ReducingFloatsNeverRingsBelowZero)
{
    // A single bright column: Mitchell would undershoot next to it, the non-negative kernel not.
    const int32_t w = 16;
    // Column 8 of 16 is bright. Output 4 of 5 is centred at 4.5 * 3.2 - 0.5 = 13.9, so it sees
    // that column at kernel distance 5.9 / 3.2 = 1.84, inside Mitchell's negative lobe.
    std::vector<float> values(size_t(w) * 4, 0.0f);
    for (int c = 0; c < 4; ++c)
        values[8 * 4 + c] = 100.0f;
    TestImage source = TestImage::From<float>(kTexFormatRGBAFloat, w, 1, values);
    TestImage destination(kTexFormatRGBAFloat, 5, 1);
    ScaleImage(source.ref, destination.ref, false);
    float sum = 0.0f;
    for (float v : destination.Values<float>())
    {
        EXPECT_GE(v, 0.0f);
        sum += v;
    }
    // An image of zeros would pass the check above, so the bright column must also have left a
    // trace.
    EXPECT_GT(sum, 0.0f);
}

TEST(ScaleImage, UnservedFormatsLeaveTheDestination)
{
    TestImage source(kTexFormatR8, 4, 4);
    TestImage destination(kTexFormatRG16, 2, 2);
    ScaleImage(source.ref, destination.ref, false);
    // The destination starts out filled with the marker, so any byte written would break the
    // comparison.
    EXPECT_EQ(destination.bytes, std::vector<uint8_t>(destination.bytes.size(), TestImage::kMarker));
}

// Tests the choice of arguments rather than the quality of the filter: both sides run the same
// resizer, which is why exact equality can be demanded.
TEST(ScaleImage, FiltersFollowEachAxis)
{
    // The resizer with the filters each axis should get gives the same bytes.
    struct Case
    {
        TextureFormat format;
        int32_t channels, alpha;
        int32_t fromW, fromH, toW, toH;
        stbir_filter filterX, filterY;
    };
    // The second case shrinks in x and grows in y, so the filters must differ. The last keeps its
    // width, and an unchanged axis is expected to use the B-spline.
    const Case cases[] = {
        {kTexFormatRGBA32, 4, 3, 8, 8, 13, 11, STBIR_FILTER_CUBICBSPLINE, STBIR_FILTER_CUBICBSPLINE},
        {kTexFormatRGBA32, 4, 3, 8, 8, 4, 12, STBIR_FILTER_MITCHELL, STBIR_FILTER_CUBICBSPLINE},
        {kTexFormatAlpha8, 1, 0, 9, 9, 4, 3, STBIR_FILTER_MITCHELL, STBIR_FILTER_MITCHELL},
        {kTexFormatARGB32, 4, 0, 6, 6, 6, 2, STBIR_FILTER_CUBICBSPLINE, STBIR_FILTER_MITCHELL},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixels(size_t(c.fromW * c.fromH * c.channels));
        // Values wrap at 256 and vary from pixel to pixel; on a flat image the filters would be
        // indistinguishable.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 37 + (i >> 3) * 11);
        TestImage source(c.format, c.fromW, c.fromH, pixels);
        TestImage ours(c.format, c.toW, c.toH);
        TestImage direct(c.format, c.toW, c.toH);
        ScaleImage(source.ref, ours.ref, false);
        stbir_resize(source.bytes.data(), c.fromW, c.fromH, source.ref.rowBytes, direct.bytes.data(), c.toW, c.toH,
                     direct.ref.rowBytes, STBIR_TYPE_UINT8, c.channels, c.alpha, STBIR_FLAG_ALPHA_PREMULTIPLIED,
                     STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, c.filterX, c.filterY, STBIR_COLORSPACE_LINEAR, nullptr);
        EXPECT_EQ(ours.bytes, direct.bytes) << c.format << " " << c.toW << "x" << c.toH;
    }
}

TEST(ScaleImage, FloatReductionsFilterSRGBColoursInLinearSpace)
{
    // Black and white columns reduced to one: in linear space the mean is 0.5, which the sRGB
    // curve stores as about 0.735; alpha is filtered as it is.
    const std::vector<float> values = {0, 0, 0, 0, 1, 1, 1, 1};
    TestImage source = TestImage::From<float>(kTexFormatRGBAFloat, 2, 1, values);
    TestImage linear(kTexFormatRGBAFloat, 1, 1), srgb(kTexFormatRGBAFloat, 1, 1);
    ScaleImage(source.ref, linear.ref, false);
    ScaleImage(source.ref, srgb.ref, true);
    EXPECT_NEAR(linear.Values<float>()[0], 0.5f, 1e-5f);
    EXPECT_NEAR(srgb.Values<float>()[0], 0.7354f, 1e-3f);
    EXPECT_NEAR(srgb.Values<float>()[3], 0.5f, 1e-5f);
}
