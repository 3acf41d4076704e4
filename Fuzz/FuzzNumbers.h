#pragma once
// Numbers in the text inputs of the fuzz targets.
#include <cstdint>
#include <cstdlib>
#include <string>

// The number at position (after spaces; decimal, or hex with 0x), position moved behind it; 0
// when none stands there.
inline int64_t ParseFuzzNumber(const std::string& text, size_t& position)
{
    while (position < text.size() && text[position] == ' ')
        ++position;
    const char* start = text.c_str() + position;
    char* end = nullptr;
    const long long value = std::strtoll(start, &end, 0);
    position += static_cast<size_t>(end - start);
    return value;
}
