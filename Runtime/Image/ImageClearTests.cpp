/*
 * Checks Clear byte by byte on tiny images, so that channel order, bit packing and preserved bits
 * all show in the comparison. The first test repeats a per-case pixel into a raw buffer and
 * compares the whole buffer, padding included, with one built the same way from the expected
 * pixel. The second passes floating-point images and expects a single error message and unchanged
 * bytes.
 */
#include "Runtime/Image/ImageOps.h"

#include "Runtime/Image/ImageTestHelpers.h"

#include <gtest/gtest.h>

namespace ImageClearTests
{

namespace
{
constexpr uint8_t M = TestImage::kMarker;
}

TEST(ImageClear, PlacesEachChannelAtTheTopOfItsMask)
{
    struct Case
    {
        const char* what;
        TextureFormat format;
        ColorRGBA32 color;
        int32_t flags;
        // Both hold one pixel in memory order, and the length of before sets the pixel size used
        // to lay out the buffer.
        std::vector<uint8_t> before, after;
    };
    // Multi-byte words are stored low byte first. For RGB565, red 255 gives 0xF800 and green 128
    // gives 0x0400, so 0xFC00 appears as 0x00, 0xFC. In the 1555 colour case the alpha bit 0x8000
    // must survive: red 255 gives 0x7C00 and blue 8 gives 1, making 0xFC01. White luminance is 254
    // because its three weighted parts are cut to integers before they are added.
    const Case cases[] = {
        {"565 colour", kTexFormatRGB565, {255, 128, 0, 0}, kImageClearColor, {0x12, 0x34}, {0x00, 0xFC}},
        {"565 has no alpha", kTexFormatRGB565, {255, 128, 0, 0}, kImageClearAlpha, {0x12, 0x34}, {0x12, 0x34}},
        {"RGBA32 both",
         kTexFormatRGBA32,
         {1, 2, 3, 4},
         kImageClearColor | kImageClearAlpha,
         {9, 9, 9, 9},
         {1, 2, 3, 4}},
        {"RGBA32 alpha", kTexFormatRGBA32, {1, 2, 3, 4}, kImageClearAlpha, {9, 9, 9, 9}, {9, 9, 9, 4}},
        {"ARGB32 colour", kTexFormatARGB32, {1, 2, 3, 4}, kImageClearColor, {9, 9, 9, 9}, {9, 1, 2, 3}},
        {"BGRA32", kTexFormatBGRA32, {1, 2, 3, 4}, kImageClearColor, {9, 9, 9, 9}, {3, 2, 1, 9}},
        {"ABGR32", kTexFormatABGR32, {1, 2, 3, 4}, kImageClearColor | kImageClearAlpha, {9, 9, 9, 9}, {4, 3, 2, 1}},
        {"ARGB4444", kTexFormatARGB4444, {0xA0, 0xB0, 0xC0, 0xD0}, kImageClearColor, {0x00, 0x00}, {0xBC, 0x0A}},
        {"RGBA4444 alpha", kTexFormatRGBA4444, {0xA0, 0xB0, 0xC0, 0xD0}, kImageClearAlpha, {0x00, 0x00}, {0x0D, 0x00}},
        {"1555 alpha bit", kTexFormatARGB1555, {0, 0, 0, 0x80}, kImageClearAlpha, {0x00, 0x00}, {0x00, 0x80}},
        {"1555 colour", kTexFormatARGB1555, {0xFF, 0x00, 0x08, 0}, kImageClearColor, {0x00, 0x80}, {0x01, 0xFC}},
        {"RGB24", kTexFormatRGB24, {1, 2, 3, 4}, kImageClearColor, {9, 9, 9}, {1, 2, 3}},
        {"BGR24", kTexFormatBGR24, {1, 2, 3, 4}, kImageClearColor, {9, 9, 9}, {3, 2, 1}},
        {"RG16", kTexFormatRG16, {1, 2, 3, 4}, kImageClearColor | kImageClearAlpha, {9, 9}, {1, 2}},
        {"Alpha8 colour", kTexFormatAlpha8, {1, 2, 3, 4}, kImageClearColor, {9}, {9}},
        {"Alpha8 alpha", kTexFormatAlpha8, {1, 2, 3, 4}, kImageClearAlpha, {9}, {4}},
        {"R8", kTexFormatR8, {1, 2, 3, 4}, kImageClearColor, {9}, {1}},
        {"luminance of white", kTexFormatInternal8, {255, 255, 255, 0}, kImageClearColor, {9}, {254}},
        {"luminance has no alpha", kTexFormatInternal8, {255, 255, 255, 0}, kImageClearAlpha, {9}, {9}},
        {"no flags", kTexFormatRGBA32, {1, 2, 3, 4}, 0, {9, 9, 9, 9}, {9, 9, 9, 9}},
        {"compressed", kTexFormatDXT1, {1, 2, 3, 4}, kImageClearColor | kImageClearAlpha, {9, 9}, {9, 9}},
    };
    for (const Case& c : cases)
    {
        // Two pixels per row, two rows, one padding byte per row that must stay untouched.
        const size_t pixelBytes = c.before.size();
        std::vector<uint8_t> bytes;
        for (int row = 0; row < 2; ++row)
        {
            for (int x = 0; x < 2; ++x)
                bytes.insert(bytes.end(), c.before.begin(), c.before.end());
            bytes.push_back(M);
        }
        // The odd stride puts the second row at an odd offset, 5 for two 2-byte pixels, so pixel
        // access must not rely on alignment.
        ImageReference image =
            MakeRawImageReference(2, 2, static_cast<int32_t>(pixelBytes * 2 + 1), c.format, bytes.data());
        ImageOps::Clear(image, c.color, c.flags);
        std::vector<uint8_t> expected;
        for (int row = 0; row < 2; ++row)
        {
            for (int x = 0; x < 2; ++x)
                expected.insert(expected.end(), c.after.begin(), c.after.end());
            expected.push_back(M);
        }
        EXPECT_EQ(bytes, expected) << c.what;
    }
}

TEST(ImageClear, FloatImagesAreRefused)
{
    for (TextureFormat format : {kTexFormatRFloat, kTexFormatARGBFloat, kTexFormatRGBAHalf})
    {
        TestImage image(format, 2, 1);
        EXPECT_EQ(CaptureErrors(
                      [&] {
                          ImageOps::Clear(image.ref, {1, 2, 3, 4}, kImageClearColor);
                      }),
                  std::vector<std::string>{"Clearing float images not supported in player"});
        // The image is expected to start filled with the marker, so a single written byte would
        // show.
        EXPECT_EQ(image.bytes, std::vector<uint8_t>(image.bytes.size(), M));
    }
}

} // namespace ImageClearTests
