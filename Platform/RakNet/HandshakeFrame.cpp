/*
 * Turns a handshake frame into bytes and back. Encoding writes a head shared by all types, then
 * the fields of the one type, then the checksum over both. Decoding reads the fields in the same
 * order, so a change to one switch needs the same change in the other.
 */
#include "Platform/RakNet/HandshakeFrame.h"

#include <array>

namespace RakNet
{
namespace
{
// Each entry is the remainder of one byte value, worked out lowest bit first, so that the checksum
// can advance a byte per step instead of a bit.
std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

// Relies on the type values being contiguous from kHello to kPong; a type numbered outside that
// range would be refused.
bool IsKnownType(uint8_t type) { return type >= HandshakeFrame::kHello && type <= HandshakeFrame::kPong; }
} // namespace

uint32_t ComputeCrc32(const uint8_t* data, size_t size)
{
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    // With no input the starting value is inverted straight back, giving 0.
    return crc ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> HandshakeFrame::Encode() const
{
    BitStream stream;
    stream.Write(static_cast<uint8_t>(type));
    stream.Write(kProtocolVersion);
    stream.Write(guid);
    switch (type)
    {
    case kHello:
        stream.Write(static_cast<uint8_t>(password.size()));
        stream.WriteBytes(password.data(), password.size());
        stream.Write(static_cast<uint16_t>(publicKey.size()));
        stream.WriteBytes(publicKey.data(), publicKey.size());
        break;
    case kAccept: stream.Write(address); break;
    case kRefuse: stream.Write(reason); break;
    case kPing:
    case kPong: stream.Write(time); break;
    }
    stream.Write(ComputeCrc32(stream.GetData(), stream.GetNumberOfBytesUsed()));
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

HandshakeFrame::DecodeResult HandshakeFrame::Decode(const uint8_t* data, size_t size, HandshakeFrame& frame)
{
    // Also keeps size - 4 below from wrapping around.
    if (size < 4)
        return DecodeResult::kMalformed;
    BitStream stream(data, size - 4);
    HandshakeFrame read;
    uint8_t type = 0;
    uint32_t version = 0;
    if (!stream.Read(type) || !IsKnownType(type) || !stream.Read(version) || version != kProtocolVersion ||
        !stream.Read(read.guid))
        return DecodeResult::kMalformed;
    read.type = static_cast<Type>(type);
    bool complete = true;
    switch (read.type)
    {
    case kHello:
    {
        uint8_t passwordLength = 0;
        uint16_t keyLength = 0;
        // The length is held against the bytes left before the string is resized, so a false
        // length allocates nothing.
        complete = stream.Read(passwordLength) && passwordLength <= stream.GetNumberOfUnreadBits() / 8;
        if (complete)
        {
            read.password.resize(passwordLength);
            complete = stream.ReadBytes(read.password.data(), passwordLength) && stream.Read(keyLength) &&
                       keyLength <= kMaxPublicKeyLength && keyLength <= stream.GetNumberOfUnreadBits() / 8;
        }
        if (complete)
        {
            read.publicKey.resize(keyLength);
            complete = stream.ReadBytes(read.publicKey.data(), keyLength);
        }
        break;
    }
    case kAccept: complete = stream.Read(read.address); break;
    case kRefuse: complete = stream.Read(read.reason); break;
    case kPing:
    case kPong: complete = stream.Read(read.time); break;
    }
    // Layout is judged before the checksum, so a frame with missing or surplus bytes is reported
    // as malformed even though its checksum would fail too.
    if (!complete || stream.GetNumberOfUnreadBits() != 0)
        return DecodeResult::kMalformed;
    const uint32_t expected = static_cast<uint32_t>(data[size - 4]) << 24 |
                              static_cast<uint32_t>(data[size - 3]) << 16 | static_cast<uint32_t>(data[size - 2]) << 8 |
                              data[size - 1];
    if (ComputeCrc32(data, size - 4) != expected)
        return DecodeResult::kModified;
    // The caller's frame is assigned just here, so a failed decode leaves it as it was.
    frame = std::move(read);
    return DecodeResult::kOk;
}
} // namespace RakNet
