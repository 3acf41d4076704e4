/*
 * Checks half-float conversion and the double-to-integer truncation helpers. FloatToHalf is
 * compared with hand-picked bit patterns and with a slow reference that works by value instead of
 * by table, so the two share no rounding logic. The table entries are also checked directly. The
 * truncation tests use tables of values at the edges of each integer type.
 */
#include "Runtime/Math/FloatConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// Nearest half by value, ties away from zero, carried out in double precision.
uint16_t ReferenceFloatToHalf(float f)
{
    uint16_t sign = std::signbit(f) ? 0x8000 : 0;
    if (std::isnan(f))
    {
        uint32_t bits = FloatAsBits(f);
        return uint16_t(sign | 0x7C00 | ((bits >> 13) & 0x3FF) | 0x100);
    }
    double a = std::fabs(static_cast<double>(f));
    if (std::isinf(a))
        return sign | 0x7C00;
    // Subnormal halves share the spacing of exponent -14, which is 2^-24. The clamp also keeps
    // zero away from ilogb.
    int exponent = a < std::ldexp(1.0, -14) ? -14 : std::ilogb(a);
    double ulp = std::ldexp(1.0, exponent - 10);
    // Counts spacings, with ties going up. For 1.0 the spacing is 2^-10 and units is 1024, so bits
    // becomes 15 * 1024 + 1024 - 1024 = 0x3C00.
    double units = std::floor(a / ulp + 0.5);
    // Holds for subnormals too (exponent -14 gives bits = units) and a carry out of the
    // mantissa lands on the next exponent.
    double bits = (exponent + 15) * 1024.0 + units - 1024.0;
    // Catches values that round up past the largest half: 65520 is 2047.5 spacings of 32, rounds
    // to 2048 and gives exactly 0x7C00, while 65519 stays at 0x7BFF.
    if (bits >= 0x7C00)
        return sign | 0x7C00;
    return uint16_t(sign | uint16_t(bits));
}
} // namespace

TEST(FloatConversion, FloatToHalfKnownValues)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    // Several rows sit on ties. 2^-25 is halfway between 0 and the smallest subnormal and goes up,
    // while the next float below it goes to 0. Near 0.5 halves are 2^-11 apart, so adding 2^-12 is
    // a tie and rounds up, but adding 2^-13 rounds back.
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {65504.0f, 0x7BFF},
        {65519.0f, 0x7BFF},
        {65520.0f, 0x7C00},
        {1e10f, 0x7C00},
        {INFINITY, 0x7C00},
        {-INFINITY, 0xFC00},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0001},
        {std::nextafter(std::ldexp(1.0f, -25), 0.0f), 0x0000},
        {std::ldexp(1.0f, -14), 0x0400},
        {0.5f + std::ldexp(1.0f, -12), 0x3801},
        {0.5f + std::ldexp(1.0f, -13), 0x3800},
        {BitsAsFloat(0x7FC00000u), 0x7F00},
        {BitsAsFloat(0xFF800001u), 0xFD00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.half, FloatToHalf(c.value)) << std::hexfloat << c.value;
}

TEST(FloatConversion, FloatToHalfMatchesTheValueDefinition)
{
    // A sparse walk over every exponent and sign.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 4093)
    {
        // The counter is 64-bit because a 32-bit one would wrap and never exceed the limit. The
        // step of 4093 visits about 2049 patterns for each exponent and sign, and being odd it
        // varies the low mantissa bits.
        float f = BitsAsFloat(static_cast<uint32_t>(bits));
        ASSERT_EQ(ReferenceFloatToHalf(f), FloatToHalf(f)) << std::hex << bits;
    }
}

TEST(FloatConversion, TableEntries)
{
    // Refilling first means the expectations below read what the start-up function writes, not
    // just the constant initialiser.
    InitializeFloatToHalfTable();
    // (base, shift) by exponent: zero, subnormal, normal, overflow, infinity.
    EXPECT_EQ(FloatToHalfTable[127 - 26], 24u << 16);
    // The smallest exponent that can still round to a nonzero half: 0x400 >> 10 leaves base 1, and
    // shift 23 drops the whole mantissa.
    EXPECT_EQ(FloatToHalfTable[127 - 25], (23u << 16) | 0x001u);
    EXPECT_EQ(FloatToHalfTable[127 - 15], (13u << 16) | 0x400u);
    EXPECT_EQ(FloatToHalfTable[127 - 14], (12u << 16) | (1u << 11));
    EXPECT_EQ(FloatToHalfTable[127 + 15], (12u << 16) | (30u << 11));
    EXPECT_EQ(FloatToHalfTable[127 + 16], (24u << 16) | 0xF800u);
    EXPECT_EQ(FloatToHalfTable[255], (12u << 16) | 0xF800u);
}

// A plain C++ cast is undefined when the truncated value does not fit the target. These rows pin
// the replacement results: NaN gives 0 and anything out of range gives the nearest limit.
TEST(FloatConversion, SaturatingTruncateIsDefinedForEveryValue)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
    constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
    struct Case
    {
        double value;
        int32_t asInt32;
        uint32_t asUInt32;
        uint8_t asByte;
        int64_t asInt64;
    };
    const Case cases[] = {
        {kNaN, 0, 0, 0, 0},
        {-kNaN, 0, 0, 0, 0},
        {kInfinity, INT32_MAX, UINT32_MAX, 255, kInt64Max},
        {-kInfinity, INT32_MIN, 0, 0, kInt64Min},
        {2.9, 2, 2, 2, 2},
        {-2.9, -2, 0, 0, -2},
        {-0.5, 0, 0, 0, 0},
        {255.99, 255, 255, 255, 255},
        {256.0, 256, 256, 255, 256},
        {2147483647.5, INT32_MAX, 2147483647u, 255, 2147483647},
        {2147483648.0, INT32_MAX, 2147483648u, 255, 2147483648},
        {-2147483648.5, INT32_MIN, 0, 0, -2147483648},
        {-2147483649.0, INT32_MIN, 0, 0, -2147483649},
        {4294967295.5, INT32_MAX, UINT32_MAX, 255, 4294967295},
        {1e19, INT32_MAX, UINT32_MAX, 255, kInt64Max},
        {-1e19, INT32_MIN, 0, 0, kInt64Min},
        {static_cast<double>(std::numeric_limits<float>::max()), INT32_MAX, UINT32_MAX, 255, kInt64Max},
    };
    for (const Case& c : cases)
    {
        // Without a template argument the target is int32_t.
        EXPECT_EQ(SaturatingTruncate(c.value), c.asInt32) << c.value;
        EXPECT_EQ(SaturatingTruncate<uint32_t>(c.value), c.asUInt32) << c.value;
        EXPECT_EQ(SaturatingTruncate<uint8_t>(c.value), c.asByte) << c.value;
        EXPECT_EQ(SaturatingTruncate<int64_t>(c.value), c.asInt64) << c.value;
    }
    // Also proves that the function can run in a constant expression and truncates toward zero.
    static_assert(SaturatingTruncate(-7.5) == -7);
}

TEST(FloatConversion, TruncatesIntoHoldsExactlyForTheValuesACastDefines)
{
    struct Case
    {
        double value;
        bool int32;
        bool uint8;
        bool int64;
    };
    // The truncated value decides, not the value itself: -0.99 becomes 0 and fits uint8_t, but
    // -1.0 does not. The last four rows are 2^63 and -2^63 with their neighbouring doubles, since
    // 2^63 - 1 has no exact double.
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), false, false, false},
        {std::numeric_limits<double>::infinity(), false, false, false},
        {-0.99, true, true, true},
        {-1.0, true, false, true},
        {255.99, true, true, true},
        {256.0, true, false, true},
        {2147483647.99, true, false, true},
        {2147483648.0, false, false, true},
        {-2147483648.99, true, false, true},
        {-2147483649.0, false, false, true},
        {9223372036854774784.0, false, false, true},
        {9223372036854775808.0, false, false, false},
        {-9223372036854775808.0, false, false, true},
        {-9223372036854777856.0, false, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TruncatesInto<int32_t>(c.value), c.int32) << c.value;
        EXPECT_EQ(TruncatesInto<uint8_t>(c.value), c.uint8) << c.value;
        EXPECT_EQ(TruncatesInto<int64_t>(c.value), c.int64) << c.value;
    }
}
