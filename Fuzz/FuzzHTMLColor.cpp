// Feeds arbitrary bytes to the HTML colour parser, as an external string over the exactly sized
// input (so any read past its length is an overrun) and as an owned copy. Checks: failure leaves
// opaque white, hex forms parse exactly when their length and digits are right and decode to the
// digits' values, and ASCII case never changes the answer.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Math/HTMLColor.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// What a '#' text must decode to, worked out digit by digit; false when it must not parse.
bool ExpectedHexColor(const std::string& text, ColorRGBA32& expected)
{
    const size_t digits = text.size() - 1;
    if (digits != 3 && digits != 4 && digits != 6 && digits != 8)
        return false;
    for (size_t i = 1; i < text.size(); ++i)
    {
        if (DigitValue(text[i]) < 0)
            return false;
    }
    const bool shortForm = digits <= 4;
    const size_t channels = shortForm ? digits : digits / 2;
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t c = 0; c < channels; ++c)
    {
        if (shortForm)
            bytes[c] = static_cast<uint8_t>(DigitValue(text[1 + c]) * 17);
        else
            bytes[c] = static_cast<uint8_t>(DigitValue(text[1 + 2 * c]) * 16 + DigitValue(text[2 + 2 * c]));
    }
    expected = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

bool Parse(const std::string& text, ColorRGBA32& out)
{
    out = ColorRGBA32(1, 2, 3, 4);
    const bool ok = ParseHtmlColor(EngineString(text.data(), text.size()), out);
    if (!ok)
        FUZZ_CHECK(out == ColorRGBA32(255, 255, 255, 255));
    return ok;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* chars = reinterpret_cast<const char*>(data);
    const std::string text(chars, size);

    EngineString external;
    external.assign_external(chars, size);
    ColorRGBA32 fromExternal(1, 2, 3, 4);
    const bool externalOk = ParseHtmlColor(external, fromExternal);

    ColorRGBA32 out;
    const bool ok = Parse(text, out);
    FUZZ_CHECK(ok == externalOk && out == fromExternal);

    if (size != 0 && text[0] == '#')
    {
        ColorRGBA32 expected;
        const bool shouldParse = ExpectedHexColor(text, expected);
        FUZZ_CHECK(ok == shouldParse);
        if (ok)
            FUZZ_CHECK(out == expected);
    }
    else if (ok)
    {
        // Names run from "red" to "lightblue" and are opaque.
        FUZZ_CHECK(size >= 3 && size <= 9 && out.a == 255);
    }

    std::string upper = text;
    std::string lower = text;
    for (size_t i = 0; i < size; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
        {
            upper[i] = static_cast<char>(std::toupper(c));
            lower[i] = static_cast<char>(std::tolower(c));
        }
    }
    ColorRGBA32 fromUpper, fromLower;
    FUZZ_CHECK(Parse(upper, fromUpper) == ok && fromUpper == out);
    FUZZ_CHECK(Parse(lower, fromLower) == ok && fromLower == out);
    return 0;
}
