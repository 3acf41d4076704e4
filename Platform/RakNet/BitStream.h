#pragma once
// The networking kit's bit stream: a growing buffer written and read bit by bit. Single bits go
// most significant bit first; integers of 16, 32 and 64 bits are big-endian; bytes follow each
// other whether or not the stream is byte-aligned. A read past the written bits fails, reads
// nothing and leaves the read position where it was. Plain value; one thread at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace RakNet
{
// An IPv4 address as stored (network byte order) and a port in host order.
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;

    bool operator==(const SystemAddress& other) const = default;
};

inline constexpr SystemAddress UNASSIGNED_SYSTEM_ADDRESS{};

class BitStream
{
  public:
    BitStream() = default;
    // A stream holding a copy of size bytes, read from the start.
    BitStream(const uint8_t* data, size_t size);

    // Empties the stream and rewinds the read position.
    void Reset();

    void Write(bool bit);
    void Write(uint8_t value) { WriteBits(value, 8); }
    void Write(int8_t value) { WriteBits(static_cast<uint8_t>(value), 8); }
    void Write(uint16_t value) { WriteBits(value, 16); }
    void Write(int16_t value) { WriteBits(static_cast<uint16_t>(value), 16); }
    void Write(uint32_t value) { WriteBits(value, 32); }
    void Write(int32_t value) { WriteBits(static_cast<uint32_t>(value), 32); }
    void Write(uint64_t value) { WriteBits(value, 64); }
    void Write(int64_t value) { WriteBits(static_cast<uint64_t>(value), 64); }
    // The address inverted bitwise, its bytes as stored, then the port big-endian: 48 bits.
    void Write(const SystemAddress& address);
    // The count (at most 64) low-order bits of value, the highest of them first.
    void WriteBits(uint64_t value, uint32_t count);
    void WriteBytes(const void* bytes, size_t size);
    // The unread bits of another stream; its read position does not move.
    void Write(const BitStream& other);

    bool Read(bool& bit);
    bool Read(uint8_t& value);
    bool Read(int8_t& value);
    bool Read(uint16_t& value);
    bool Read(int16_t& value);
    bool Read(uint32_t& value);
    bool Read(int32_t& value);
    bool Read(uint64_t& value);
    bool Read(int64_t& value);
    bool Read(SystemAddress& address);
    // Right-aligned into value; count at most 64.
    bool ReadBits(uint64_t& value, uint32_t count);
    bool ReadBytes(void* bytes, size_t size);
    bool IgnoreBits(size_t count);
    bool IgnoreBytes(size_t count) { return count <= GetNumberOfUnreadBits() / 8 && IgnoreBits(count * 8); }

    size_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    // Whole bytes the written bits take, the last one padded with zero bits.
    size_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    size_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
    size_t GetReadOffset() const { return m_ReadOffset; }
    // Fails beyond the written bits.
    bool SetReadOffset(size_t bit);
    const uint8_t* GetData() const { return m_Data.data(); }

  private:
    std::vector<uint8_t> m_Data;
    size_t m_BitsUsed = 0;
    size_t m_ReadOffset = 0;
};
} // namespace RakNet
