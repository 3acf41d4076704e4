#pragma once
// Text inputs of the fuzz targets as UTF-16 units: one unit per byte, where 0xFF introduces a
// little-endian 16-bit unit (a 0xFF without two bytes after it is skipped); and the check that a
// text is well-formed UTF-16.
#include <cstddef>
#include <cstdint>
#include <string>

inline std::u16string FuzzUnitsOf(const uint8_t* data, size_t size)
{
    std::u16string units;
    for (size_t i = 0; i < size; ++i)
        if (data[i] != 0xFF)
            units += static_cast<char16_t>(data[i]);
        else if (i + 2 < size)
        {
            units += static_cast<char16_t>(data[i + 1] | (data[i + 2] << 8));
            i += 2;
        }
    return units;
}

inline bool IsHighSurrogateUnit(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogateUnit(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Every surrogate in a pair, high then low.
inline bool ValidUtf16(const std::u16string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (IsHighSurrogateUnit(text[i]) && i + 1 < text.size() && IsLowSurrogateUnit(text[i + 1]))
            ++i;
        else if (IsHighSurrogateUnit(text[i]) || IsLowSurrogateUnit(text[i]))
            return false;
    }
    return true;
}
