// Reads arbitrary bytes as a kit bit stream: the first byte picks a start bit, the rest is read as
// a sequence of integers, addresses, bit runs, compact view ids and compressed strings until the
// stream runs out. Checks: a failed read leaves the read position, a successful one moves it by
// its width, a view id read back re-encodes to an equal id, a decoded string re-encodes to the
// very bits it was read from, any text of the input round-trips through the compressor, the
// input read as a handshake frame decodes only to a frame that encodes back to the same bytes, and
// the input read as a table of the table service's form writes back to bytes that read to the same
// table.
#include "Fuzz/FuzzCheck.h"
#include "Platform/RakNet/HandshakeFrame.h"
#include "Platform/RakNet/LightweightDatabaseClient.h"
#include "Platform/RakNet/StringCompressor.h"
#include "Runtime/LegacyNetworking/NetworkViewID.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using RakNet::BitStream;
using RakNet::StringCompressor;

// Reads a value of a given width; on failure the position must not move.
template <typename T> void ReadValue(BitStream& stream, size_t width = sizeof(T) * 8)
{
    const size_t before = stream.GetReadOffset();
    T value{};
    if (stream.Read(value))
        FUZZ_CHECK(stream.GetReadOffset() == before + width);
    else
        FUZZ_CHECK(stream.GetReadOffset() == before && stream.GetNumberOfUnreadBits() < width);
}

void ReadViewID(BitStream& stream)
{
    const size_t before = stream.GetReadOffset();
    NetworkViewID id;
    if (!id.Read(stream))
    {
        FUZZ_CHECK(stream.GetReadOffset() == before && id == NetworkViewID());
        return;
    }
    const size_t width = stream.GetReadOffset() - before;
    FUZZ_CHECK(width == 16 || width == 32 || width == 3);
    BitStream again;
    FUZZ_CHECK(id.Write(again));
    NetworkViewID reread;
    FUZZ_CHECK(reread.Read(again) && reread == id);
}

void ReadString(BitStream& stream, uint32_t maxCharacters)
{
    const StringCompressor& compressor = StringCompressor::Instance();
    const size_t before = stream.GetReadOffset();
    std::string text = "before";
    if (!compressor.DecodeString(text, maxCharacters, stream))
    {
        FUZZ_CHECK(stream.GetReadOffset() == before && text == "before");
        return;
    }
    FUZZ_CHECK(text.size() <= maxCharacters && text.size() <= StringCompressor::kMaxCharacters);
    BitStream encoded;
    FUZZ_CHECK(compressor.EncodeString(text, maxCharacters, encoded));
    FUZZ_CHECK(encoded.GetNumberOfBitsUsed() == stream.GetReadOffset() - before);
    FUZZ_CHECK(stream.SetReadOffset(before));
    for (size_t i = 0; i < encoded.GetNumberOfBitsUsed(); ++i)
    {
        bool original = false, copy = false;
        FUZZ_CHECK(stream.Read(original) && encoded.Read(copy) && original == copy);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // An exactly sized copy, so a read past the packet is an overrun.
    std::vector<uint8_t> packet(data + 1, data + size);
    BitStream stream(packet.data(), packet.size());
    FUZZ_CHECK(stream.SetReadOffset(data[0] % 8 < stream.GetNumberOfBitsUsed() ? data[0] % 8 : 0));

    // The operations come from the stream itself: 3 bits choose the next read.
    uint64_t op = 0;
    while (stream.ReadBits(op, 3))
    {
        switch (op)
        {
        case 0: ReadValue<uint16_t>(stream); break;
        case 1: ReadValue<uint32_t>(stream); break;
        case 2: ReadValue<uint64_t>(stream); break;
        case 3: ReadValue<RakNet::SystemAddress>(stream, 48); break;
        case 4: ReadViewID(stream); break;
        case 5: ReadString(stream, StringCompressor::kMaxCharacters); break;
        case 6: ReadString(stream, data[0]); break;
        default:
        {
            uint8_t bytes[5];
            const size_t before = stream.GetReadOffset();
            if (!stream.ReadBytes(bytes, sizeof(bytes)))
                FUZZ_CHECK(stream.GetReadOffset() == before);
            break;
        }
        }
    }
    FUZZ_CHECK(stream.GetNumberOfUnreadBits() < 3);

    // The input as text round-trips through the compressor.
    const std::string text(reinterpret_cast<const char*>(data), size);
    BitStream encoded;
    const bool fits = size <= StringCompressor::kMaxCharacters;
    FUZZ_CHECK(StringCompressor::Instance().EncodeString(text, StringCompressor::kMaxCharacters, encoded) == fits);
    if (fits)
    {
        std::string decoded;
        FUZZ_CHECK(StringCompressor::Instance().DecodeString(decoded, StringCompressor::kMaxCharacters, encoded));
        FUZZ_CHECK(decoded == text && encoded.GetNumberOfUnreadBits() == 0);
    }

    RakNet::HandshakeFrame frame;
    frame.guid = 77;
    if (RakNet::HandshakeFrame::Decode(data, size, frame) == RakNet::HandshakeFrame::DecodeResult::kOk)
        FUZZ_CHECK(frame.Encode() == std::vector<uint8_t>(data, data + size));
    else
        FUZZ_CHECK(frame.guid == 77);

    BitStream tableBits(data, size);
    RakNet::DatabaseTable table;
    if (table.Read(tableBits))
    {
        BitStream written;
        table.Write(written);
        RakNet::DatabaseTable reread;
        FUZZ_CHECK(reread.Read(written) && reread.columns.size() == table.columns.size() &&
                   reread.rows.size() == table.rows.size());
        for (size_t i = 0; i < table.rows.size(); ++i)
            FUZZ_CHECK(reread.rows[i].rowID == table.rows[i].rowID &&
                       reread.rows[i].cells.size() == table.rows[i].cells.size());
    }
    else
        FUZZ_CHECK(table.columns.empty() && table.rows.empty());
    return 0;
}
