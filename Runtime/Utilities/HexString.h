#pragma once
// Lower-case hexadecimal forms of byte strings, and hexadecimal digits.
#include <cstddef>
#include <cstdint>

// Writes 2 x count digits (no terminator) to out.
void BytesToHexString(const void* bytes, size_t count, char* out);
// Reads 2 x count characters into count bytes. Not validated: '0'-'9', 'A'-'Z' and 'a'-'z'
// count as digits of value c - '0', c - 'A' + 10 and c - 'a' + 10, any other byte as c - '0'
// (modulo 256), so malformed text gives wrong bytes but never fails.
void HexStringToBytes(const char* text, size_t count, void* out);

// The digit of a nibble value 0-15.
inline char HexDigit(uint32_t nibble) { return "0123456789abcdef"[nibble & 0xF]; }
// The value of a hexadecimal digit of either case; -1 for any other character.
inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
