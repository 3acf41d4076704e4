/*
 * Turns integers and floating-point values into text by the standard format strings. A format is
 * parsed into a Specifier, the value becomes a DecimalDigits (sign, significant digits, position
 * of the decimal point), and Fixed, Scientific or General rounds that and lays it out; Hex works
 * on the raw bits instead. Since layout works on decimal digits, integers and floating-point
 * values share one rounding rule. The layout functions take the digits by value, so rounding never
 * changes the caller's copy.
 */
#include "Platform/Torvic/ClassLibrary/CorlibNumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace Managed::System
{
namespace
{
struct Specifier
{
    char kind;     // upper case
    bool lower;    // the letter was lower case (hex digits, exponent letter)
    int precision; // -1: the format's default
};

constexpr int kMaxPrecision = 99;
// A single is first taken to 7 significant digits and a double to 15 (9 and 17 at most when
// a G precision asks for more); the format then rounds those digits half away from zero.
constexpr int kSingleDigits = 7;
constexpr int kSingleMaxDigits = 9;
constexpr int kDoubleDigits = 15;
constexpr int kDoubleMaxDigits = 17;

// Splits a format such as "n3" into kind N, lower true, precision 3. "F" leaves the precision at
// -1 so that each format can apply its own default. Unknown letters give nullopt.
std::optional<Specifier> ParseSpecifier(std::string_view format)
{
    if (format.empty())
        return Specifier{'G', false, -1};
    const char letter = format[0];
    const bool lower = letter >= 'a' && letter <= 'z';
    const char kind = lower ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (kind != 'G' && kind != 'F' && kind != 'E' && kind != 'N' && kind != 'D' && kind != 'X')
        return std::nullopt;
    int precision = -1;
    if (format.size() > 1)
    {
        const char* first = format.data() + 1;
        const char* last = format.data() + format.size();
        const auto [end, error] = std::from_chars(first, last, precision);
        // from_chars accepts a minus sign and stops at the first non-digit, so "F-1" and "F2x" are
        // caught here, as are "F100" and numbers too large for an int.
        if (error != std::errc() || end != last || precision < 0 || precision > kMaxPrecision)
            return std::nullopt;
    }
    return Specifier{kind, lower, precision};
}

// 0.d1d2d3... times 10^point, the digits without trailing zeros (none for zero).
struct DecimalDigits
{
    bool negative = false;
    std::string digits;
    int point = 0;
};

DecimalDigits FromChars(const char* first, const char* last, bool negative)
{
    DecimalDigits d;
    d.negative = negative;
    int exponent = 0;
    for (const char* p = first; p != last; ++p)
    {
        if (*p >= '0' && *p <= '9')
            d.digits += *p;
        else if (*p == 'e')
        {
            // from_chars takes a leading '-' but not a '+', so the plus is stepped over.
            std::from_chars(p + (p[1] == '+' ? 2 : 1), last, exponent);
            break;
        }
    }
    const size_t firstNonZero = d.digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        return {negative, "", 0};
    d.digits.erase(0, firstNonZero);
    // Scientific notation has one digit before its point, while DecimalDigits has none, hence the
    // extra one.
    d.point = exponent + 1;
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

// The first rounding hides binary noise: 0.15 is stored slightly below 0.15, yet 15 digits give
// "15", which F1 then rounds up to 0.2. The sign is taken apart from the magnitude, so the digits
// are always those of a non-negative value.
DecimalDigits FloatingDigits(double value, int significant)
{
    char buffer[64];
    // The precision counts digits after the point, one fewer than the significant digits.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), std::fabs(value), std::chars_format::scientific,
                                      significant - 1);
    return FromChars(buffer, result.ptr, std::signbit(value));
}

DecimalDigits IntegerDigits(bool negative, uint64_t magnitude)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), magnitude);
    DecimalDigits d;
    d.negative = negative;
    d.digits.assign(buffer, result.ptr);
    // Taken before the trailing zeros go: 1200 becomes "12" with point 4, which still says how
    // large the value is.
    d.point = static_cast<int>(d.digits.size());
    if (magnitude == 0)
        return {negative, "", 0};
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

// Keeps `count` digits (count may be 0 or less), rounding half away from zero.
void RoundTo(DecimalDigits& d, int count)
{
    if (count >= static_cast<int>(d.digits.size()))
        return;
    // The cut lies above the first digit's place, so the value is under a tenth of the last kept
    // unit and becomes zero.
    if (count < 0)
    {
        d.digits.clear();
        return;
    }
    // One dropped digit decides, since 5 or more goes up. With count 0 it is the first digit: 0.6
    // to no decimals carries into a new "1", and 0.4 leaves no digits.
    const bool up = d.digits[static_cast<size_t>(count)] >= '5';
    d.digits.resize(static_cast<size_t>(count));
    if (up)
    {
        int i = count - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
            d.digits[static_cast<size_t>(i--)] = '0';
        if (i < 0)
        {
            // The carry ran through every kept digit. 9.96 to one decimal keeps "99", which turns
            // to "00" and then "100"; point goes from 1 to 2, giving 10.0.
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
        else
            ++d.digits[static_cast<size_t>(i)];
    }
    // Restores the rule that digits has no trailing zeros, which a carry or the cut may have
    // broken.
    const size_t last = d.digits.find_last_not_of('0');
    d.digits.erase(last == std::string::npos ? 0 : last + 1);
    if (d.digits.empty())
        d.point = 0;
}

// Supplies the zeros that DecimalDigits leaves out, on either side. For 0.05 (digits "5", point
// -1) the two decimals read indexes -1 and 0, giving "05".
char DigitAt(const DecimalDigits& d, int index)
{
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)] : '0';
}

// A value that rounds to zero prints without its sign.
std::string Sign(const DecimalDigits& d) { return d.negative && !d.digits.empty() ? "-" : ""; }

std::string Fixed(DecimalDigits d, int decimals, bool grouped)
{
    // Rounds first, since a carry can add an integer digit and so change point, which the loops
    // below use.
    RoundTo(d, d.point + decimals);
    std::string integer;
    for (int i = 0; i < d.point; ++i)
    {
        integer += DigitAt(d, i);
        const int left = d.point - i - 1;
        // A comma follows a digit when a multiple of three integer digits remains: 1234567 breaks
        // with 6 and 3 left, giving 1,234,567.
        if (grouped && left > 0 && left % 3 == 0)
            integer += ',';
    }
    if (integer.empty())
        integer = "0";
    std::string text = Sign(d) + integer;
    if (decimals > 0)
    {
        text += '.';
        for (int i = 0; i < decimals; ++i)
            text += DigitAt(d, d.point + i);
    }
    return text;
}

// Pads to at least minimumDigits and always writes a sign: -5 gives "E-005" with three digits and
// "E-05" with two.
std::string Exponent(int value, int minimumDigits, char letter)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < minimumDigits)
        digits.insert(0, static_cast<size_t>(minimumDigits) - digits.size(), '0');
    return std::string(1, letter) + (value < 0 ? '-' : '+') + digits;
}

std::string Scientific(DecimalDigits d, int decimals, bool lower)
{
    RoundTo(d, decimals + 1);
    std::string text = Sign(d) + DigitAt(d, 0);
    if (decimals > 0)
    {
        text += '.';
        for (int i = 1; i <= decimals; ++i)
            text += DigitAt(d, i);
    }
    // Zero has no digits, and its point says nothing, so its exponent is written as 0.
    return text + Exponent(d.digits.empty() ? 0 : d.point - 1, 3, lower ? 'e' : 'E');
}

// Fixed, or scientific when the decimal exponent is below -4 or reaches the
// precision; no trailing zeros either way.
std::string General(DecimalDigits d, int precision, bool lower)
{
    // Rounding comes before the choice of notation because a carry can raise the exponent: 99.6 at
    // precision 2 becomes 100, whose exponent 2 reaches the precision, so it prints as 1E+02.
    RoundTo(d, precision);
    if (d.digits.empty())
        return "0";
    const int exponent = d.point - 1;
    const int count = static_cast<int>(d.digits.size());
    if (exponent >= -4 && exponent < precision)
    {
        std::string text = Sign(d);
        // Below 1, point is zero or negative and counts the zeros after the decimal point: 0.0001
        // has digits "1" and point -3.
        if (d.point <= 0)
            text += "0." + std::string(static_cast<size_t>(-d.point), '0') + d.digits;
        else
        {
            for (int i = 0; i < d.point; ++i)
                text += DigitAt(d, i);
            if (count > d.point)
                text += '.' + d.digits.substr(static_cast<size_t>(d.point));
        }
        return text;
    }
    std::string text = Sign(d) + d.digits[0];
    if (count > 1)
        text += '.' + d.digits.substr(1);
    return text + Exponent(exponent, 2, lower ? 'e' : 'E');
}

// Precision is a minimum width: 255 with X4 gives 00FF, and -1 pads nothing. to_chars writes
// lower-case letters, so upper case is the one that needs converting.
std::string Hex(uint64_t value, bool lower, int precision)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, 16);
    std::string digits(buffer, result.ptr);
    if (!lower)
        for (char& c : digits)
            if (c >= 'a' && c <= 'f')
                c = static_cast<char>(c - 'a' + 'A');
    if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    return digits;
}

std::optional<std::string> FormatIntegral(bool negative, uint64_t magnitude, uint64_t bits, std::string_view format)
{
    const std::optional<Specifier> specifier = ParseSpecifier(format);
    if (!specifier)
        return std::nullopt;
    const DecimalDigits d = IntegerDigits(negative, magnitude);
    switch (specifier->kind)
    {
    // The largest uint64_t has 20 digits, so with this default no integer falls into scientific
    // notation.
    case 'G': return General(d, specifier->precision <= 0 ? 20 : specifier->precision, specifier->lower);
    case 'D':
    {
        std::string digits = Fixed(d, 0, false);
        const size_t sign = negative ? 1 : 0;
        // Zeros go between the sign and the digits, and the sign does not count towards the width:
        // -42 with D5 gives -00042.
        if (specifier->precision > static_cast<int>(digits.size() - sign))
            digits.insert(sign, static_cast<size_t>(specifier->precision) - (digits.size() - sign), '0');
        return digits;
    }
    case 'X': return Hex(bits, specifier->lower, specifier->precision);
    case 'E': return Scientific(d, specifier->precision < 0 ? 6 : specifier->precision, specifier->lower);
    default: return Fixed(d, specifier->precision < 0 ? 2 : specifier->precision, specifier->kind == 'N');
    }
}
} // namespace

std::optional<std::string> FormatInteger(int64_t value, int byteWidth, std::string_view format)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude does not fit in
    // int64_t.
    const uint64_t magnitude = negative ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // X prints the two's complement in the value's own width.
    const uint64_t mask = byteWidth >= 8 ? ~0ull : (1ull << (byteWidth * 8)) - 1;
    return FormatIntegral(negative, magnitude, static_cast<uint64_t>(value) & mask, format);
}

std::optional<std::string> FormatUnsigned(uint64_t value, std::string_view format)
{
    return FormatIntegral(false, value, value, format);
}

std::optional<std::string> FormatFloating(double value, bool single, std::string_view format)
{
    const std::optional<Specifier> specifier = ParseSpecifier(format);
    // Comes before the NaN and infinity tests, so a format that does not apply fails for these
    // values too.
    if (!specifier || specifier->kind == 'D' || specifier->kind == 'X')
        return std::nullopt;
    if (std::isnan(value))
        return std::string("NaN");
    if (std::isinf(value))
        return std::string(value < 0 ? "-Infinity" : "Infinity");
    const int defaultDigits = single ? kSingleDigits : kDoubleDigits;
    switch (specifier->kind)
    {
    case 'G':
    {
        const int precision = specifier->precision <= 0 ? defaultDigits : specifier->precision;
        // G3 on a double still starts from 15 digits and is then cut to 3, while G17 starts from
        // 17 and shows 0.1 as 0.10000000000000001. Higher precisions gain no further digits.
        const int source = std::min(std::max(precision, defaultDigits), single ? kSingleMaxDigits : kDoubleMaxDigits);
        return General(FloatingDigits(value, source), precision, specifier->lower);
    }
    case 'E':
        return Scientific(FloatingDigits(value, defaultDigits), specifier->precision < 0 ? 6 : specifier->precision,
                          specifier->lower);
    default:
        return Fixed(FloatingDigits(value, defaultDigits), specifier->precision < 0 ? 2 : specifier->precision,
                     specifier->kind == 'N');
    }
}
} // namespace Managed::System
