/*
 * Turns numbers into text through one snprintf helper and parses them back by hand within an
 * explicit length. Both integer parsers share ParseDecimal, which collects sign, magnitude and an
 * overflow flag, and then clamp to their own result type. StringToFloat does its own scan, because
 * it also reports how much it read.
 */
#include "Runtime/Utilities/NumberConversion.h"

#include <cinttypes>
#include <cstdio>

namespace
{
constexpr size_t kNumberBufferSize = 255;

// The format must match T exactly, as snprintf cannot check it. That is why the 64-bit callers
// cast to long long first.
template <typename T> EngineString FormatNumber(const char* format, T value)
{
    char buffer[kNumberBufferSize];
    // snprintf returns the length the full text would have had, not what was written. For 1e300
    // that is 308, so it is cut to the 254 characters that precede the terminator; a negative
    // result gives an empty string.
    int length = std::snprintf(buffer, sizeof(buffer), format, value);
    if (length < 0)
        length = 0;
    if (static_cast<size_t>(length) >= sizeof(buffer))
        length = sizeof(buffer) - 1;
    return EngineString(buffer, static_cast<size_t>(length), kMemString);
}

inline bool IsWhitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Once overflowed is set, magnitude is just the last value that still fitted, so callers test the
// flag first.
struct ParsedInteger
{
    bool negative;
    bool overflowed;
    uint64_t magnitude;
};

// Accumulates up to `limit`; anything beyond marks the result as overflowed.
ParsedInteger ParseDecimal(const char* text, size_t length, uint64_t limit)
{
    ParsedInteger result = {false, false, 0};
    size_t i = 0;
    while (i < length && IsWhitespace(text[i]))
        ++i;
    // Just one sign is taken and no blanks after it, so "- 5" finds no digit and yields magnitude
    // 0.
    if (i < length && (text[i] == '+' || text[i] == '-'))
    {
        result.negative = text[i] == '-';
        ++i;
    }
    for (; i < length && IsDigit(text[i]); ++i)
    {
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tests magnitude * 10 + digit > limit without computing a product that might wrap. With
        // limit 2147483648 and magnitude 214748364, digit 8 gives (limit - 8) / 10 = 214748364 and
        // is accepted, while digit 9 gives 214748363 and overflows. The limit must be at least 9,
        // or the subtraction wraps.
        if (result.overflowed || result.magnitude > (limit - digit) / 10)
        {
            result.overflowed = true;
            continue;
        }
        result.magnitude = result.magnitude * 10 + digit;
    }
    return result;
}
} // namespace

EngineString IntToString(int32_t value) { return FormatNumber("%i", value); }

EngineString UIntToString(uint32_t value) { return FormatNumber("%u", value); }

EngineString Int64ToString(int64_t value) { return FormatNumber("%lli", static_cast<long long>(value)); }

EngineString UInt64ToString(uint64_t value) { return FormatNumber("%llu", static_cast<unsigned long long>(value)); }

EngineString DoubleToString(double value) { return FormatNumber("%f", value); }

int32_t StringToInt(const char* text, size_t length)
{
    // The negative range is one larger: accumulate up to its magnitude and clamp the positive side.
    const uint64_t negativeLimit = static_cast<uint64_t>(INT32_MAX) + 1;
    const ParsedInteger parsed = ParseDecimal(text, length, negativeLimit);
    if (parsed.negative)
    {
        if (parsed.overflowed)
            return INT32_MIN;
        // Negated in 64 bits, because the magnitude 2147483648 does not fit in int32_t before the
        // sign is applied.
        return static_cast<int32_t>(-static_cast<int64_t>(parsed.magnitude));
    }
    // The shared limit lets 2147483648 through without the flag, so the positive side needs its
    // own comparison.
    if (parsed.overflowed || parsed.magnitude > static_cast<uint64_t>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(parsed.magnitude);
}

uint64_t StringToUInt64(const char* text, size_t length)
{
    const ParsedInteger parsed = ParseDecimal(text, length, UINT64_MAX);
    // Checked before the overflow flag, so a huge negative number gives 0 as well.
    if (parsed.negative)
        return 0;
    return parsed.overflowed ? UINT64_MAX : parsed.magnitude;
}

float StringToFloat(const char* text, size_t length, size_t* consumed)
{
    size_t i = 0;
    float sign = 1.0f;
    if (i < length && (text[i] == '+' || text[i] == '-'))
    {
        sign = text[i] == '-' ? -1.0f : 1.0f;
        ++i;
    }
    bool anyDigit = false;
    float value = 0.0f;
    for (; i < length && IsDigit(text[i]); ++i)
    {
        value = value * 10.0f + static_cast<float>(text[i] - '0');
        anyDigit = true;
    }
    if (i < length && text[i] == '.')
    {
        size_t fraction = i + 1;
        // The weight shrinks by a tenth per digit: "3.25" becomes 3 + 2 * 0.1 + 5 * 0.01, with
        // float rounding at each step.
        float weight = 0.1f;
        for (; fraction < length && IsDigit(text[fraction]); ++fraction)
        {
            value += static_cast<float>(text[fraction] - '0') * weight;
            weight *= 0.1f;
            anyDigit = true;
        }
        // The point counts as read if a digit stands on either side, so "7." and ".5" both consume
        // 2 characters, while a lone "." consumes none.
        if (anyDigit)
            i = fraction;
    }
    // A sign without digits is not reported as read: "-" gives 0 consumed.
    if (consumed != nullptr)
        *consumed = anyDigit ? i : 0;
    return anyDigit ? sign * value : 0.0f;
}
