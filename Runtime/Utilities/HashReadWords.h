#pragma once
// Word loads and rotations shared by the byte hashes. Loads are unaligned and little-endian, so a
// hash of the same bytes is the same on every host.
#include <cstdint>
#include <cstring>

namespace HashWords
{
inline uint64_t Load64(const uint8_t* p)
{
    uint64_t value;
    std::memcpy(&value, p, sizeof(value));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    value = __builtin_bswap64(value);
#endif
    return value;
}

inline uint32_t Load32(const uint8_t* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    value = __builtin_bswap32(value);
#endif
    return value;
}

inline uint64_t RotateRight64(uint64_t value, int shift)
{
    return shift == 0 ? value : (value >> shift) | (value << (64 - shift));
}

inline uint64_t RotateLeft64(uint64_t value, int shift)
{
    return shift == 0 ? value : (value << shift) | (value >> (64 - shift));
}
} // namespace HashWords
