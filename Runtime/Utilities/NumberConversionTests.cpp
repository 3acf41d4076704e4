/*
 * Checks number formatting and parsing at the edges: type limits, overflow, blanks, signs, and
 * input without a terminator. Most cases go through small tables or strlen helpers, while the
 * length tests call the parsers directly.
 */
#include "Runtime/Utilities/NumberConversion.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
int32_t ParseInt(const char* text) { return StringToInt(text, std::strlen(text)); }

uint64_t ParseUInt64(const char* text) { return StringToUInt64(text, std::strlen(text)); }

TEST(NumberConversion, NumbersToText)
{
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(IntToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(UIntToString(UINT32_MAX), "4294967295");
    EXPECT_EQ(Int64ToString(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(UInt64ToString(UINT64_MAX), "18446744073709551615");
    EXPECT_EQ(DoubleToString(1.5), "1.500000");
    // The full text would be 301 digits, a point and six decimals, 308 characters, so this one
    // shows the cut at 254.
    EXPECT_EQ(DoubleToString(1e300).size(), 254u);
}

TEST(NumberConversion, StringToIntSkipsBlanksAndStopsAtTheFirstNonDigit)
{
    // "- 5" gives 0 since no blank may follow the sign, and "007" is read as decimal.
    const struct
    {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"  -42x", -42}, {"\t\n\v\f\r 7", 7}, {"+15", 15},   {"", 0},    {"x12", 0},
        {"-", 0},        {"- 5", 0},          {"12 34", 12}, {"007", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumberConversion, IntegerOverflowSaturatesInsteadOfWrapping)
{
    EXPECT_EQ(ParseInt("2147483647"), INT32_MAX);
    EXPECT_EQ(ParseInt("2147483648"), INT32_MAX);
    // The exact minimum parses without overflow; the next line, one beyond it, reaches the same
    // result by clamping.
    EXPECT_EQ(ParseInt("-2147483648"), INT32_MIN);
    EXPECT_EQ(ParseInt("-2147483649"), INT32_MIN);
    EXPECT_EQ(ParseInt("99999999999999999999999999"), INT32_MAX);

    EXPECT_EQ(ParseUInt64("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(ParseUInt64("18446744073709551616"), UINT64_MAX);
    EXPECT_EQ(ParseUInt64("999999999999999999999999999"), UINT64_MAX);
    EXPECT_EQ(ParseUInt64("-5"), 0u);
    EXPECT_EQ(ParseUInt64(" 12345678901234"), 12345678901234u);
}

TEST(NumberConversion, ParsingHonoursTheLengthOnUnterminatedText)
{
    // There is no NUL after the '4', so only the length argument stops the parser.
    const char digits[] = {'1', '2', '3', '4'};
    EXPECT_EQ(StringToInt(digits, 2), 12);
    EXPECT_EQ(StringToUInt64(digits, 3), 123u);
    size_t consumed = 99;
    EXPECT_FLOAT_EQ(StringToFloat(digits, 1, &consumed), 1.0f);
    EXPECT_EQ(consumed, 1u);
}

TEST(NumberConversion, StringToFloatReadsSignDigitsAndFraction)
{
    // "1e5" stops at the 'e' with one character read, as exponents are not parsed.
    const struct
    {
        const char* text;
        float expected;
        size_t consumed;
    } cases[] = {
        {"3.25", 3.25f, 4}, {"-0.5x", -0.5f, 4}, {"+2", 2.0f, 2}, {".5", 0.5f, 2},
        {"7.", 7.0f, 2},    {"abc", 0.0f, 0},    {"-", 0.0f, 0},  {"1e5", 1.0f, 1},
    };
    for (const auto& c : cases)
    {
        // Starts at 99, which no row expects, so a call that failed to write it would show, even
        // where 0 is expected.
        size_t consumed = 99;
        EXPECT_FLOAT_EQ(StringToFloat(c.text, std::strlen(c.text), &consumed), c.expected) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    // Covers the default null consumed pointer, which must not be written through.
    EXPECT_FLOAT_EQ(StringToFloat("1.5", 3), 1.5f);
}
} // namespace
