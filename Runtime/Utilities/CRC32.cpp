#include "Runtime/Utilities/CRC32.h"

#include <array>

namespace
{
constexpr std::array<uint32_t, 256> MakeCRC32Table()
{
    std::array<uint32_t, 256> table = {};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCRC32Table = MakeCRC32Table();
} // namespace

uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i)
        crc = kCRC32Table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}
