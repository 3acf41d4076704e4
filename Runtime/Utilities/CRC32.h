#pragma once
// The CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320):
//   crc = CRC32End(CRC32Update(CRC32Begin(), bytes, length));
// Updates chain over consecutive pieces of the same data.
#include <cstddef>
#include <cstdint>

constexpr uint32_t CRC32Begin() { return 0xFFFFFFFFu; }
uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length);
constexpr uint32_t CRC32End(uint32_t crc) { return ~crc; }

inline uint32_t CRC32(const void* bytes, size_t length) { return CRC32End(CRC32Update(CRC32Begin(), bytes, length)); }
