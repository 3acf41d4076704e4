/*
 * Converts between bytes and hexadecimal text, high nibble first, in buffers the caller sizes.
 */
#include "Runtime/Utilities/HexString.h"

namespace
{
uint8_t HexValue(char c)
{
    const uint8_t u = static_cast<uint8_t>(c);
    if (c >= 'a' && c <= 'z')
        return static_cast<uint8_t>(u - 'a' + 10);
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint8_t>(u - 'A' + 10);
    // Wraps for characters below '0': '!' is 33, and 33 - 48 gives 241.
    return static_cast<uint8_t>(u - '0');
}
} // namespace

void BytesToHexString(const void* bytes, size_t count, char* out)
{
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        out[2 * i] = HexDigit(in[i] >> 4);
        // HexDigit masks off the high nibble itself.
        out[2 * i + 1] = HexDigit(in[i]);
    }
}

void HexStringToBytes(const char* text, size_t count, void* out)
{
    uint8_t* bytes = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>((HexValue(text[2 * i]) << 4) | HexValue(text[2 * i + 1]));
}
