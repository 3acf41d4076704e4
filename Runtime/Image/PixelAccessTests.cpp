/*
 * Checks the pixel readers and writers against hand-worked bytes. Written32 and Written put one
 * pixel into a buffer of exactly that format's size and return it, and the tests compare the whole
 * buffer, so order, rounding and width are covered together. The read tests start from literal
 * bytes or from pixels written by those helpers. Unsupported formats are tested through the logged
 * message and an untouched buffer.
 */
#include "Runtime/Image/PixelAccess.h"

#include "Runtime/Image/ImageTestHelpers.h"
#include "Runtime/Math/FloatConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::vector<uint8_t> Written32(ColorRGBA32 color, TextureFormat format)
{
    // The filler shows bytes that the writer leaves out.
    std::vector<uint8_t> bytes(GetBytesFromTextureFormat(format), 0xCD);
    WritePixelFromColor32(bytes.data(), color, format);
    return bytes;
}

std::vector<uint8_t> Written(ColorRGBAf color, TextureFormat format)
{
    std::vector<uint8_t> bytes(GetBytesFromTextureFormat(format), 0xCD);
    WritePixelFromColor(bytes.data(), color, format);
    return bytes;
}

// Low byte first, the order in which the 16-bit formats are stored.
std::vector<uint8_t> Word(uint16_t w) { return {uint8_t(w), uint8_t(w >> 8)}; }
} // namespace

TEST(PixelAccess, WritesColor32)
{
    // The four channels differ in their high nibbles as well as in their low ones, so a swapped
    // channel or a wrongly dropped half changes the bytes. ARGB4444 keeps the high nibbles A, F,
    // 8, 1.
    const ColorRGBA32 c(0xF1, 0x82, 0x13, 0xA4);
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {kTexFormatAlpha8, {0xA4}},
        {kTexFormatARGB4444, Word(0xAF81)},
        {kTexFormatRGB24, {0xF1, 0x82, 0x13}},
        {kTexFormatRGBA32, {0xF1, 0x82, 0x13, 0xA4}},
        {kTexFormatARGB32, {0xA4, 0xF1, 0x82, 0x13}},
        {kTexFormatRGB565, Word((0xF1 >> 3) << 11 | (0x82 >> 2) << 5 | (0x13 >> 3))},
        {kTexFormatBGR24, {0x13, 0x82, 0xF1}},
        {kTexFormatRGBA4444, Word(0xF81A)},
        {kTexFormatBGRA32, {0x13, 0x82, 0xF1, 0xA4}},
        {kTexFormatRG16, {0xF1, 0x82}},
        {kTexFormatR8, {0xF1}},
        {kTexFormatABGR32, {0xA4, 0x13, 0x82, 0xF1}},
        {kTexFormatInternal8, {uint8_t(0xF1 * 0.299f + 0x82 * 0.587f + 0x13 * 0.114f)}},
        {kTexFormatARGB1555, Word(1 << 15 | (0xF1 >> 3) << 10 | (0x82 >> 3) << 5 | (0x13 >> 3))},
        {kTexFormatRHalf, Word(FloatToHalf(0xF1 * 0.003921569f))},
    };
    for (const Case& c2 : cases)
        EXPECT_EQ(Written32(c, c2.format), c2.bytes) << c2.format;
    // RGBA32 (255, 128, 0, 255) as RGB565 stores 0xFC00, which reads back as (255, 130, 0, 255).
    EXPECT_EQ(Written32(ColorRGBA32(255, 128, 0, 255), kTexFormatRGB565), Word(0xFC00));
    // Green 128 >> 2 is 32, and widening gives (32 << 2) | (32 >> 4) = 130, so the trip through 6
    // bits is not exact.
    const std::vector<uint8_t> stored = Word(0xFC00);
    EXPECT_EQ(ReadPixelAsColor32(stored.data(), kTexFormatRGB565), ColorRGBA32(255, 130, 0, 255));
}

TEST(PixelAccess, WritesFloatColours)
{
    // Green is 0.5 x 31 + 0.5 = 16. The two calls differ only in alpha, on either side of the
    // rounding point, which flips bit 15.
    EXPECT_EQ(Written({1, 0.5f, 0, 0.49f}, kTexFormatARGB1555), Word(0x7C00 | (16 << 5)));
    EXPECT_EQ(Written({1, 0.5f, 0, 0.5f}, kTexFormatARGB1555), Word(0xFC00 | (16 << 5)));
    // Out-of-range input is clamped: -0.5 to 0 and 2 to 255.
    EXPECT_EQ(Written({1, -0.5f, 2, 0.5f}, kTexFormatRGBA32), (std::vector<uint8_t>{255, 0, 255, 128}));
    // 0.2 x 15 + 0.5 = 3.5 is cut to 3, and 0.5 x 15 + 0.5 = 8.
    EXPECT_EQ(Written({1, 0.5f, 0, 0.2f}, kTexFormatARGB4444), Word(3 << 12 | 15 << 8 | 8 << 4));
    EXPECT_EQ(Written({0.2f, 0.5f, 1, 1}, kTexFormatRGB565), Word(6 << 11 | 32 << 5 | 31));
    std::vector<uint8_t> argbFloat = Written({1, 2, 3, 4}, kTexFormatARGBFloat);
    float values[4];
    std::memcpy(values, argbFloat.data(), 16);
    // Alpha moves to the front and values above 1 are kept, because float formats do not clamp.
    EXPECT_EQ(std::vector<float>(values, values + 4), (std::vector<float>{4, 1, 2, 3}));
    // RGB9E5 round trip of exactly representable values.
    const std::vector<uint8_t> shared = Written({1.0f, 0.5f, 0.25f, 1}, kTexFormatRGB9e5Float);
    const ColorRGBAf back = ReadPixelAsColor(shared.data(), kTexFormatRGB9e5Float);
    // Exact comparison is right here: the shared step is 1/256, so the channels are stored as 256,
    // 128 and 64 without rounding.
    EXPECT_EQ(back.r, 1.0f);
    EXPECT_EQ(back.g, 0.5f);
    EXPECT_EQ(back.b, 0.25f);
    EXPECT_EQ(back.a, 1.0f);
}

TEST(PixelAccess, ReadsWithMissingChannelsAsOne)
{
    const uint8_t byte = 51;
    const ColorRGBAf r8 = ReadPixelAsColor(&byte, kTexFormatR8);
    EXPECT_EQ(r8.r, 51 / 255.0f);
    EXPECT_EQ(r8.g, 1.0f);
    EXPECT_EQ(r8.a, 1.0f);
    const ColorRGBAf alpha = ReadPixelAsColor(&byte, kTexFormatAlpha8);
    EXPECT_EQ(alpha.r, 1.0f);
    EXPECT_EQ(alpha.a, 51 / 255.0f);
    const std::vector<uint8_t> nibbles = Word(0x1234);
    // The same word read under two layouts. ARGB4444 has alpha in the top nibble, RGBA4444 has red
    // there, and each nibble n reads as n x 17.
    EXPECT_EQ(ReadPixelAsColor32(nibbles.data(), kTexFormatARGB4444), ColorRGBA32(0x22, 0x33, 0x44, 0x11));
    EXPECT_EQ(ReadPixelAsColor32(nibbles.data(), kTexFormatRGBA4444), ColorRGBA32(0x11, 0x22, 0x33, 0x44));
    EXPECT_FLOAT_EQ(ReadPixelAsColor(nibbles.data(), kTexFormatRGBA4444).a, 4 * 0.06666667f);
    const std::vector<uint8_t> argb1555 = Word(0x7FFF);
    // Bit 15 is the one clear bit, so the colour is white and alpha 0.
    EXPECT_EQ(ReadPixelAsColor32(argb1555.data(), kTexFormatARGB1555), ColorRGBA32(255, 255, 255, 0));
    const uint8_t abgr[4] = {1, 2, 3, 4};
    EXPECT_EQ(ReadPixelAsColor32(abgr, kTexFormatABGR32), ColorRGBA32(4, 3, 2, 1));
    // Internal8 takes one byte, so the other three in the array have no influence.
    EXPECT_EQ(ReadPixelAsColor32(abgr, kTexFormatInternal8), ColorRGBA32(1, 1, 1, 255));
    const std::vector<uint8_t> halves = Written({0.5f, 0.25f, 1, 1}, kTexFormatRGHalf);
    // 0.25 x 255 = 63.75 rounds to 64. Blue and alpha are not stored in RGHalf and come back as
    // 255, whatever was written.
    EXPECT_EQ(ReadPixelAsColor32(halves.data(), kTexFormatRGHalf), ColorRGBA32(128, 64, 255, 255));
}

TEST(PixelAccess, UnsupportedFormatsLogAndWriteNothing)
{
    std::vector<uint8_t> bytes(4, 0xCD);
    // The comparison with a one-element vector also requires that the message is logged exactly
    // once per call.
    EXPECT_EQ(CaptureErrors([&] { WritePixelFromColor32(bytes.data(), ColorRGBA32(1, 2, 3, 4), kTexFormatYUY2); }),
              std::vector<std::string>{kUnsupportedWriteFormatMessage});
    EXPECT_EQ(CaptureErrors([&] { WritePixelFromColor(bytes.data(), ColorRGBAf(1, 1, 1, 1), kTexFormatDXT1); }),
              std::vector<std::string>{kUnsupportedWriteFormatMessage});
    EXPECT_EQ(bytes, std::vector<uint8_t>(4, 0xCD));
    ColorRGBA32 white;
    EXPECT_EQ(CaptureErrors([&] { white = ReadPixelAsColor32(bytes.data(), kTexFormatR16); }),
              std::vector<std::string>{kUnsupportedReadFormatMessage});
    // The failed read must still return opaque white, not leftover bytes from the buffer.
    EXPECT_EQ(white, ColorRGBA32(255, 255, 255, 255));
}
