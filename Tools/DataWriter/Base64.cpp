/*
 * Converts bytes to base64 text and back, three bytes to four characters at a time through one
 * 24-bit word. EncodeBase64 takes its digits from kAlphabet and DecodeBase64 reads them back
 * through DigitValue, so the table and the ranges there must agree.
 */
#include "Tools/DataWriter/Base64.h"

namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

std::string EncodeBase64(const uint8_t* bytes, size_t size)
{
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3)
    {
        const size_t left = size - i;
        // Bytes past the end count as zero. For "f", 0x66, the word is 0x660000, whose first two
        // digits are 25 and 32: "Zg", then "==" for the two absent bytes.
        const uint32_t word = (uint32_t(bytes[i]) << 16) | (left > 1 ? uint32_t(bytes[i + 1]) << 8 : 0u) |
                              (left > 2 ? uint32_t(bytes[i + 2]) : 0u);
        out.push_back(kAlphabet[(word >> 18) & 63]);
        out.push_back(kAlphabet[(word >> 12) & 63]);
        out.push_back(left > 1 ? kAlphabet[(word >> 6) & 63] : '=');
        out.push_back(left > 2 ? kAlphabet[word & 63] : '=');
    }
    return out;
}

bool DecodeBase64(const char* text, size_t length, std::vector<uint8_t>& out)
{
    // Groups are appended as they are decoded, so out may hold the start of the data after a false
    // return. Empty text succeeds with an empty out.
    out.clear();
    if (length % 4 != 0)
        return false;
    out.reserve(length / 4 * 3);
    for (size_t i = 0; i < length; i += 4)
    {
        const bool last = i + 4 == length;
        int digits[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k)
        {
            const char c = text[i + k];
            // One byte needs two real digits, so "=" counts as padding from the third place on.
            if (c == '=' && last && k >= 2)
            {
                ++padding;
                digits[k] = 0;
                continue;
            }
            // Padding is only at the very end.
            if (padding > 0)
                return false;
            digits[k] = DigitValue(c);
            if (digits[k] < 0)
                return false;
        }
        const uint32_t word = (uint32_t(digits[0]) << 18) | (uint32_t(digits[1]) << 12) | (uint32_t(digits[2]) << 6) |
                              uint32_t(digits[3]);
        out.push_back(static_cast<uint8_t>(word >> 16));
        if (padding < 2)
            out.push_back(static_cast<uint8_t>(word >> 8));
        if (padding < 1)
            out.push_back(static_cast<uint8_t>(word));
    }
    return true;
}
