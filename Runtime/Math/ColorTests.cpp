/*
 * Covers the conversion between float and byte colours in both directions, the byte layout in
 * memory, and per-channel arithmetic. Expected bytes follow from scaling by 255, adding a half and
 * truncating.
 */
#include "Runtime/Math/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct FloatToByteCase
{
    float value;
    uint8_t expected;
};

TEST(ColorTests, FloatChannelsClampScaleAndRoundToBytes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const FloatToByteCase cases[] = {
        {0.0f, 0},          {1.0f, 255},  {-0.25f, 0}, {1.75f, 255}, {0.5f, 128}, // 127.5 + 0.5 truncates to 128
        {0.499f, 127},                                                            // 127.245 + 0.5 = 127.745
        {1.0f / 255.0f, 1}, {0.0019f, 0},                                         // 0.48 + 0.5 < 1
        {nan, 0},           {inf, 255},   {-inf, 0},   {-0.0f, 0},
    };
    for (const FloatToByteCase& c : cases)
    {
        EXPECT_EQ(NormalizedFloatToByte(c.value), c.expected) << "value " << c.value;
        // Running the value through all four channels shows that the colour constructor, alpha
        // included, agrees with the scalar function.
        const ColorRGBA32 color(ColorRGBAf(c.value, c.value, c.value, c.value));
        EXPECT_EQ(color, ColorRGBA32(c.expected, c.expected, c.expected, c.expected)) << "value " << c.value;
    }
}

TEST(ColorTests, ConversionKeepsChannelOrder)
{
    // Distinct channel values expose a swap: 0.2 * 255 = 51 and 0.6 * 255 = 153.
    const ColorRGBA32 bytes(ColorRGBAf(1.0f, 0.0f, 0.2f, 0.6f));
    EXPECT_EQ(bytes.r, 255);
    EXPECT_EQ(bytes.g, 0);
    EXPECT_EQ(bytes.b, 51);
    EXPECT_EQ(bytes.a, 153);

    // Memory order r, g, b, a: the byte layout vertex colours and textures rely on.
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&bytes);
    EXPECT_EQ(raw[0], 255);
    EXPECT_EQ(raw[2], 51);
    EXPECT_EQ(raw[3], 153);

    const ColorRGBAf back(ColorRGBA32(255, 0, 51, 128));
    EXPECT_FLOAT_EQ(back.r, 1.0f);
    EXPECT_FLOAT_EQ(back.g, 0.0f);
    EXPECT_FLOAT_EQ(back.b, 0.2f);
    EXPECT_FLOAT_EQ(back.a, 128.0f / 255.0f);
}

TEST(ColorTests, EveryByteSurvivesARoundTripThroughFloat)
{
    for (int v = 0; v < 256; ++v)
    {
        const uint8_t b = static_cast<uint8_t>(v);
        // The channels differ for most bytes, so mixed-up channels show as well as rounding
        // errors: v = 10 gives 10, 245, 10, 5.
        const ColorRGBA32 original(b, static_cast<uint8_t>(255 - v), b, static_cast<uint8_t>(v / 2));
        EXPECT_EQ(ColorRGBA32(ColorRGBAf(original)), original) << "byte " << v;
    }
}

TEST(ColorTests, ArithmeticIsPerChannel)
{
    // These inputs and results are exact in binary, so plain equality works. Sums such as 1.5 and
    // differences such as -0.5 show that arithmetic does not clamp, and alpha is treated like the
    // other channels.
    const ColorRGBAf a(0.25f, 0.5f, 1.0f, 0.0f);
    const ColorRGBAf b(0.75f, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(a + b, ColorRGBAf(1.0f, 0.5f, 1.5f, 1.0f));
    EXPECT_EQ(a - b, ColorRGBAf(-0.5f, 0.5f, 0.5f, -1.0f));
    EXPECT_EQ(a * b, ColorRGBAf(0.1875f, 0.0f, 0.5f, 0.0f));
    EXPECT_EQ(a * 2.0f, ColorRGBAf(0.5f, 1.0f, 2.0f, 0.0f));
    EXPECT_EQ(Lerp(a, b, 0.5f), ColorRGBAf(0.5f, 0.25f, 0.75f, 0.5f));
}
} // namespace
