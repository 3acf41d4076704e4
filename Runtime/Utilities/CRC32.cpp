/*
 * Computes CRC-32 with tables built at compile time, eight bytes per step and then one at a time
 * for the rest. The running value is neither seeded nor inverted here, which lets calls chain.
 */
#include "Runtime/Utilities/CRC32.h"

#include <array>
#include <cstring>

namespace
{
// Slicing by eight: table k advances a byte through k further zero bytes.
using CRC32Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CRC32Tables MakeCRC32Tables()
{
    CRC32Tables tables = {};
    for (uint32_t i = 0; i < 256; ++i)
    {
        // Entry 128 shifts right seven times to reach 1, and the eighth step turns it into
        // 0xEDB88320.
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        tables[0][i] = value;
    }
    // Needs table 0 complete, because the low byte used as index can be any value.
    for (uint32_t i = 0; i < 256; ++i)
    {
        for (size_t k = 1; k < 8; ++k)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    }
    return tables;
}

constexpr CRC32Tables kCRC32Tables = MakeCRC32Tables();
} // namespace

uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    const auto& t = kCRC32Tables;
    for (; length >= 8; length -= 8, p += 8)
    {
        // Little-endian words: the low byte of the CRC meets the first data byte.
        const uint32_t low = crc ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        const uint32_t high = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        // The first byte has seven more behind it in the block, hence table 7; the last has none,
        // hence table 0.
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; length > 0; --length, ++p)
        crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return crc;
}
