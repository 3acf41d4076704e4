/*
 * Packs values into a byte vector bit by bit and reads them back through a separate read position.
 * Writes append at the end of the used bits, and most of them go through WriteBits; typed reads go
 * through ReadBits, which checks the length before it moves anything. The vector holds just the
 * bytes the used bits need, and the read position never passes the used bits, so the unread count
 * cannot wrap below zero.
 */
#include "Platform/RakNet/BitStream.h"

#include <algorithm>
#include <cstring>

namespace RakNet
{
BitStream::BitStream(const uint8_t* data, size_t size) : m_Data(data, data + size), m_BitsUsed(size * 8) {}

void BitStream::Reset()
{
    m_Data.clear();
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

void BitStream::Write(bool bit) { WriteBits(bit ? 1u : 0u, 1); }

void BitStream::WriteBits(uint64_t value, uint32_t count)
{
    count = std::min(count, 64u);
    while (count > 0)
    {
        const size_t byteIndex = m_BitsUsed / 8;
        if (byteIndex == m_Data.size())
            m_Data.push_back(0);
        const uint32_t room = 8 - static_cast<uint32_t>(m_BitsUsed % 8);
        const uint32_t take = std::min(room, count);
        // Takes the highest bits still to be written. Writing 101 at bit 6 puts 10 into the last
        // two bits of that byte, then 1 at the top of a new byte, which becomes 0x80.
        const uint32_t chunk = static_cast<uint32_t>(value >> (count - take)) & ((1u << take) - 1);
        // The OR relies on the unused bits being zero, as they are in each byte appended above.
        m_Data[byteIndex] = static_cast<uint8_t>(m_Data[byteIndex] | (chunk << (room - take)));
        m_BitsUsed += take;
        count -= take;
    }
}

void BitStream::WriteBytes(const void* bytes, size_t size)
{
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    if (m_BitsUsed % 8 == 0)
    {
        m_Data.resize(m_BitsUsed / 8);
        m_Data.insert(m_Data.end(), source, source + size);
        m_BitsUsed += size * 8;
        return;
    }
    for (size_t i = 0; i < size; ++i)
        WriteBits(source[i], 8);
}

void BitStream::Write(const BitStream& other)
{
    // The end is taken first so that a stream can append its own unread bits.
    const size_t end = other.m_BitsUsed;
    size_t offset = other.m_ReadOffset;
    while (offset < end)
    {
        // Indexes the vector afresh for each bit, because when a stream appends to itself the
        // write below may move its storage.
        const uint32_t bit = (other.m_Data[offset / 8] >> (7 - offset % 8)) & 1u;
        WriteBits(bit, 1);
        ++offset;
    }
}

void BitStream::Write(const SystemAddress& address)
{
    const uint32_t inverted = ~address.binaryAddress;
    // Copied as raw bytes to keep the stored network order; WriteBits would reorder them on a
    // little-endian host.
    WriteBytes(&inverted, sizeof(inverted));
    Write(address.port);
}

bool BitStream::ReadBits(uint64_t& value, uint32_t count)
{
    if (count > 64 || count > GetNumberOfUnreadBits())
        return false;
    uint64_t result = 0;
    while (count > 0)
    {
        const uint32_t used = static_cast<uint32_t>(m_ReadOffset % 8);
        const uint32_t room = 8 - used;
        const uint32_t take = std::min(room, count);
        const uint32_t chunk = (static_cast<uint32_t>(m_Data[m_ReadOffset / 8]) >> (room - take)) & ((1u << take) - 1);
        // Earlier bits move up to make room: reading 3 bits from bit 6 takes 2 bits, then 1, so 10
        // followed by 1 gives 101.
        result = (result << take) | chunk;
        m_ReadOffset += take;
        count -= take;
    }
    value = result;
    return true;
}

namespace
{
template <typename T> bool ReadInteger(BitStream& stream, T& value)
{
    uint64_t bits = 0;
    if (!stream.ReadBits(bits, sizeof(T) * 8))
        return false;
    // The cast restores the sign: the bits 0xFF read as int8_t give -1.
    value = static_cast<T>(bits);
    return true;
}
} // namespace

bool BitStream::Read(bool& bit)
{
    uint64_t value = 0;
    if (!ReadBits(value, 1))
        return false;
    bit = value != 0;
    return true;
}

bool BitStream::Read(uint8_t& value) { return ReadInteger(*this, value); }

bool BitStream::Read(int8_t& value) { return ReadInteger(*this, value); }

bool BitStream::Read(uint16_t& value) { return ReadInteger(*this, value); }

bool BitStream::Read(int16_t& value) { return ReadInteger(*this, value); }

bool BitStream::Read(uint32_t& value) { return ReadInteger(*this, value); }

bool BitStream::Read(int32_t& value) { return ReadInteger(*this, value); }

bool BitStream::Read(uint64_t& value) { return ReadInteger(*this, value); }

bool BitStream::Read(int64_t& value) { return ReadInteger(*this, value); }

bool BitStream::ReadBytes(void* bytes, size_t size)
{
    // Dividing the unread bits, rather than multiplying size by 8, keeps a huge size from
    // overflowing and passing the check.
    if (size > GetNumberOfUnreadBits() / 8)
        return false;
    uint8_t* target = static_cast<uint8_t*>(bytes);
    if (m_ReadOffset % 8 == 0)
    {
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (size != 0)
            std::memcpy(target, m_Data.data() + m_ReadOffset / 8, size);
        m_ReadOffset += size * 8;
        return true;
    }
    for (size_t i = 0; i < size; ++i)
    {
        uint64_t byte = 0;
        // Cannot fail, since the check at the top covers all the bytes.
        ReadBits(byte, 8);
        target[i] = static_cast<uint8_t>(byte);
    }
    return true;
}

bool BitStream::Read(SystemAddress& address)
{
    // Checks the 32 address bits and 16 port bits together, so a short stream fails before the
    // address is changed or the position moves.
    if (GetNumberOfUnreadBits() < 48)
        return false;
    uint32_t inverted = 0;
    ReadBytes(&inverted, sizeof(inverted));
    address.binaryAddress = ~inverted;
    return Read(address.port);
}

bool BitStream::IgnoreBits(size_t count)
{
    if (count > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += count;
    return true;
}

bool BitStream::SetReadOffset(size_t bit)
{
    // An offset equal to the used bits is allowed and means that nothing is left to read.
    if (bit > m_BitsUsed)
        return false;
    m_ReadOffset = bit;
    return true;
}
} // namespace RakNet
