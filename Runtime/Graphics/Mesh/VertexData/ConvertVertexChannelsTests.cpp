/*
 * Checks the conversion rules one vertex and one channel at a time. Convert wraps two byte buffers
 * as single-channel views, runs ConvertVertexData and returns the destination bytes, which As
 * reinterprets as typed values. The tests cover missing components, rounding and special values,
 * integer widths, rejected pairs and masks that select nothing. Channels and formats are written
 * as plain numbers, with each pair in braces giving format and dimension.
 */
#include "Runtime/Graphics/Mesh/VertexData/ConvertVertexChannels.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <vector>

namespace
{
// One vertex of one channel converted between two single-channel views.
struct Conversion
{
    int channel;
    VertexChannelFormatDimension from;
    VertexChannelFormatDimension to;
};

// The source is copied into a buffer of its own, and both views point at local vectors. A non-zero
// fill lets a caller tell untouched bytes from bytes written as zero.
std::vector<uint8_t> Convert(const Conversion& c, const void* source, size_t sourceSize, uint8_t fill = 0)
{
    std::vector<uint8_t> in(static_cast<const uint8_t*>(source), static_cast<const uint8_t*>(source) + sourceSize);
    std::vector<uint8_t> out(VertexChannelSize(c.to.format, c.to.dimension), fill);
    VertexData a;
    a.InitExternal(in.data(), 1, c.channel, c.from);
    VertexData b;
    b.InitExternal(out.data(), 1, c.channel, c.to);
    ConvertVertexData(1, 1u << c.channel, a, b);
    return out;
}

// Copies the bytes instead of casting the pointer; a remainder smaller than T is dropped.
template <typename T> std::vector<T> As(const std::vector<uint8_t>& bytes)
{
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

TEST(ConvertVertexChannels, FillsMissingComponentsByFormatAndChannel)
{
    const float xyz[3] = {1, 2, 3};
    // Equal formats take the copying path, which pads with zero even for the position channel. The
    // conversion to halves below fills the same component with 1, 0x3c00.
    EXPECT_EQ(As<float>(Convert({0, {0, 3}, {0, 4}}, xyz, 12)), (std::vector<float>{1, 2, 3, 0}));
    EXPECT_EQ(As<uint16_t>(Convert({0, {0, 3}, {1, 4}}, xyz, 12)),
              (std::vector<uint16_t>{0x3c00, 0x4000, 0x4200, 0x3c00}));
    // The same conversion on a channel other than position leaves the fourth component at 0.
    EXPECT_EQ(As<uint16_t>(Convert({4, {0, 3}, {1, 4}}, xyz, 12))[3], 0);
    EXPECT_EQ(As<float>(Convert({0, {2, 3}, {0, 4}}, "\xff\x00\x00", 3))[3], 1.0f);
    EXPECT_EQ(Convert({0, {0, 1}, {3, 4}}, xyz, 4)[3], 255);
    EXPECT_EQ(static_cast<int8_t>(Convert({0, {0, 1}, {4, 4}}, xyz, 4)[3]), 127);
}

TEST(ConvertVertexChannels, NormalizedAndHalfRules)
{
    const float normal[3] = {0, 0, -1};
    EXPECT_EQ(As<int8_t>(Convert({1, {0, 3}, {4, 4}}, normal, 12)), (std::vector<int8_t>{0, 0, -127, 0}));
    const float halves[2] = {0.5f, -0.5f};
    // Ties round upwards: 63.5 becomes 64 and -63.5 becomes -63.
    EXPECT_EQ(As<int8_t>(Convert({1, {0, 2}, {4, 2}}, halves, 8)), (std::vector<int8_t>{64, -63}));
    const float colours[3] = {0.5f, 1.5f, -0.2f};
    EXPECT_EQ(Convert({3, {0, 3}, {2, 3}}, colours, 12), (std::vector<uint8_t>{128, 255, 0}));
    // The first value lies exactly between the halves 0x3c00 and 0x3c01 and is expected to round
    // up, not to even. The second lies midway between the largest finite half, 65504, and 65536,
    // and becomes infinity.
    const float special[2] = {1.00048828125f, 65520.0f};
    EXPECT_EQ(As<uint16_t>(Convert({4, {0, 2}, {1, 2}}, special, 8)), (std::vector<uint16_t>{0x3c01, 0x7c00}));
    // As signed bytes these are 127, -127 and -128. The last gives -128 / 127, about -1.0079,
    // whose nearest half is 0xbc08.
    const uint8_t snorm[3] = {127, 0x81, 0x80};
    EXPECT_EQ(As<uint16_t>(Convert({4, {4, 3}, {1, 3}}, snorm, 3)), (std::vector<uint16_t>{0x3c00, 0xbc00, 0xbc08}));
    EXPECT_FLOAT_EQ(As<float>(Convert({4, {4, 1}, {0, 1}}, "\x80", 1))[0], -1.0078740f);
    const uint8_t unorm[2] = {0, 255};
    EXPECT_EQ(As<uint16_t>(Convert({4, {3, 2}, {1, 2}}, unorm, 2)), (std::vector<uint16_t>{0x0000, 0x3c00}));
    // One, the negative denormal closest to zero (-2^-24), infinity, and the smallest normal half
    // (2^-14), so each branch of the decoder except zero is used.
    const uint16_t half[4] = {0x3c00, 0x8001, 0x7c00, 0x0400};
    const std::vector<float> floats = As<float>(Convert({4, {1, 4}, {0, 4}}, half, 8));
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(floats[1], -5.9604645e-08f);
    EXPECT_TRUE(std::isinf(floats[2]));
    EXPECT_EQ(floats[3], 6.1035156e-05f);
}

TEST(ConvertVertexChannels, NotANumberStoresZeroInEightBitFormats)
{
    const float nan[2] = {NAN, -NAN};
    EXPECT_EQ(Convert({3, {0, 2}, {2, 2}}, nan, 8), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(As<int8_t>(Convert({1, {0, 2}, {4, 2}}, nan, 8)), (std::vector<int8_t>{0, 0}));
}

TEST(ConvertVertexChannels, IntegerPairsExtendOrTruncate)
{
    const uint16_t u16 = 0x1234;
    EXPECT_EQ(Convert({4, {9, 1}, {7, 1}}, &u16, 2), (std::vector<uint8_t>{0x34}));
    const int16_t s16 = -2;
    // The sign is extended from the source type even though the destination is unsigned.
    EXPECT_EQ(As<uint32_t>(Convert({4, {10, 1}, {11, 1}}, &s16, 2))[0], 0xFFFFFFFEu);
    const int8_t s8[2] = {-1, 5};
    EXPECT_EQ(As<uint16_t>(Convert({4, {8, 2}, {9, 2}}, s8, 2)), (std::vector<uint16_t>{0xFFFF, 5}));
    EXPECT_EQ(As<uint16_t>(Convert({4, {8, 1}, {9, 2}}, s8, 1))[1], 0);
    const uint8_t u8 = 0xF0;
    // An unsigned source is zero-extended, so 0xF0 arrives as 240 and not as -16.
    EXPECT_EQ(As<int32_t>(Convert({4, {7, 1}, {12, 1}}, &u8, 1))[0], 0xF0);
}

TEST(ConvertVertexChannels, UnsupportedPairsAreLoggedAndLeftUntouched)
{
    // The first pair shows that even two formats with the same 8-bit encoding are refused when
    // their numbers differ.
    const struct
    {
        VertexChannelFormatDimension from, to;
        const char* message;
    } cases[] = {
        {{2, 4}, {3, 4}, "Unsupported conversion of vertex data (format 2 to 3, dimensions 4 to 4)"},
        {{0, 2}, {5, 2}, "Unsupported conversion of vertex data (format 0 to 5, dimensions 2 to 2)"},
        {{4, 4}, {2, 4}, "Unsupported conversion of vertex data (format 4 to 2, dimensions 4 to 4)"},
        {{0, 1}, {11, 1}, "Unsupported conversion of vertex data (format 0 to 11, dimensions 1 to 1)"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        const uint8_t source[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        const std::vector<uint8_t> out =
            Convert({3, c.from, c.to}, source, VertexChannelSize(c.from.format, c.from.dimension), 0xEE);
        // Exactly one message per call, and the 0xEE bytes must survive.
        EXPECT_EQ(log.CountMessage(c.message), 1u);
        for (uint8_t b : out)
            EXPECT_EQ(b, 0xEE);
    }
}

TEST(ConvertVertexChannels, AnEmptyMaskConvertsNothing)
{
    LogCapture log;
    const uint8_t source[4] = {1, 2, 3, 4};
    // The views hold formats 2 and 3, an unsupported pair, so visiting channel 3 by mistake would
    // leave a message in the log.
    VertexData a;
    a.InitExternal(const_cast<uint8_t*>(source), 1, 3, {2, 4});
    uint8_t out[4] = {};
    VertexData b;
    b.InitExternal(out, 1, 3, {3, 4});
    ConvertVertexData(1, 0, a, b);
    // The mask names a channel that neither view was set up with, and this too must pass without a
    // message.
    ConvertVertexData(1, 1u << 1, a, b);
    EXPECT_EQ(log.GetCount(), 0u);
}
} // namespace
