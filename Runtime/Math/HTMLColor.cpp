/*
 * Turns a colour name or a '#' followed by 3, 4, 6 or 8 hex digits into an 8-bit RGBA colour. The
 * first character picks the parser: '#' leads to the hex form, everything else to the name table.
 * Both parsers write the result only on success, so after a failure the caller finds the opaque
 * white that was set at the start.
 */
#include "Runtime/Math/HTMLColor.h"

#include "Runtime/Utilities/HexString.h"

#include <cstddef>
#include <cstring>

namespace
{
struct NamedColor
{
    const char* name;
    uint8_t r, g, b;
};

// Matched in this order; the first match wins ("cyan" and "aqua" are the same colour).
const NamedColor kNamedColors[] = {
    {"red", 255, 0, 0},           {"cyan", 0, 255, 255},    {"blue", 0, 0, 255},       {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128},  {"yellow", 255, 255, 0},   {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255},     {"white", 255, 255, 255}, {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"black", 0, 0, 0},           {"orange", 255, 165, 0},  {"brown", 165, 42, 42},    {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},         {"olive", 128, 128, 0},   {"navy", 0, 0, 128},       {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},        {"magenta", 255, 0, 255},
};
// Adding or removing a name means changing this count too.
static_assert(sizeof(kNamedColors) / sizeof(kNamedColors[0]) == 22);

char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds only text, so lowerName has to be in lower case already. Comparing lengths first keeps the
// loop inside both strings and rejects mere prefixes.
bool EqualsIgnoringAsciiCase(const char* text, size_t length, const char* lowerName)
{
    if (std::strlen(lowerName) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        if (ToLowerAscii(text[i]) != lowerName[i])
            return false;
    }
    return true;
}

bool ParseNamedColor(const char* text, size_t length, ColorRGBA32& out)
{
    for (const NamedColor& named : kNamedColors)
    {
        if (EqualsIgnoringAsciiCase(text, length, named.name))
        {
            out = ColorRGBA32(named.r, named.g, named.b, 255);
            return true;
        }
    }
    return false;
}

// Expects text[0] to be the '#', so length must be at least 1; with 0 the subtraction below would
// wrap around.
bool ParseHexColor(const char* text, size_t length, ColorRGBA32& out)
{
    // The '#' and eight digits are the most that fit the arrays below.
    if (length > 9)
        return false;

    // Digit values after the '#'; the short forms repeat each digit, so "#0f8" reads as "#00ff88".
    int digits[8];
    size_t digitCount = length - 1;
    for (size_t i = 0; i < digitCount; ++i)
    {
        digits[i] = HexDigitValue(text[i + 1]);
        if (digits[i] < 0)
            return false;
    }

    int nibbles[8];
    size_t byteCount;
    if (digitCount == 3 || digitCount == 4)
    {
        for (size_t i = 0; i < digitCount; ++i)
            nibbles[2 * i] = nibbles[2 * i + 1] = digits[i];
        byteCount = digitCount;
    }
    else if (digitCount == 6 || digitCount == 8)
    {
        for (size_t i = 0; i < digitCount; ++i)
            nibbles[i] = digits[i];
        byteCount = digitCount / 2;
    }
    else
    {
        return false;
    }

    // Alpha starts at 255 and is replaced only when the input has a fourth pair: "#0f8" gives 0,
    // 255, 136 and keeps 255.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < byteCount; ++i)
        bytes[i] = static_cast<uint8_t>(nibbles[2 * i] << 4 | nibbles[2 * i + 1]);
    out = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}
} // namespace

bool ParseHtmlColor(const EngineString& text, ColorRGBA32& out)
{
    out = ColorRGBA32(255, 255, 255, 255);
    const char* chars = text.c_str();
    size_t length = text.size();
    // Empty text goes to the name lookup, where no name has length 0, so it fails there and never
    // reaches the hex parser.
    if (length == 0 || chars[0] != '#')
        return ParseNamedColor(chars, length, out);
    return ParseHexColor(chars, length, out);
}
