/*
 * Checks the bit stream bit by bit: the exact bytes a write produces, reads that ask for more than
 * is left, and appending one stream to another. The first two tests walk tables of cases, where
 * small lambdas write or read and one loop does the checking. Expected bytes are spelled out
 * because a writer and a reader sharing the same mistake would still agree with each other.
 */
#include "Platform/RakNet/BitStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
using RakNet::BitStream;
using RakNet::SystemAddress;

// Takes the last byte whole even when it is partly filled, so the comparisons cover its padding
// bits too.
std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

SystemAddress Loopback(uint16_t port)
{
    // 127.0.0.1 as stored: its bytes in network order.
    const uint8_t bytes[4] = {127, 0, 0, 1};
    SystemAddress address;
    std::memcpy(&address.binaryAddress, bytes, 4);
    address.port = port;
    return address;
}

TEST(BitStream, WritesTheWireLayoutAndReadsItBack)
{
    struct Case
    {
        const char* name;
        std::function<void(BitStream&)> write;
        std::vector<uint8_t> bytes;
        size_t bits;
        std::function<bool(BitStream&)> readBack;
    };
    const Case cases[] = {
        {"single bits, most significant first",
         [](BitStream& s)
         {
             // The bits fill a byte from the top: 101 and five zero bits of padding make 0xA0.
             s.Write(true);
             s.Write(false);
             s.Write(true);
         },
         {0xA0},
         3,
         [](BitStream& s)
         {
             // Each variable starts as the opposite of the value expected, so a read that succeeds
             // without storing anything is caught.
             bool a = false, b = true, c = false;
             return s.Read(a) && s.Read(b) && s.Read(c) && a && !b && c;
         }},
        {"16 bits big-endian",
         [](BitStream& s) { s.Write(uint16_t{0x1234}); },
         {0x12, 0x34},
         16,
         [](BitStream& s)
         {
             uint16_t v = 0;
             return s.Read(v) && v == 0x1234;
         }},
        {"32 bits big-endian, signed",
         [](BitStream& s) { s.Write(int32_t{-2}); },
         {0xFF, 0xFF, 0xFF, 0xFE},
         32,
         [](BitStream& s)
         {
             int32_t v = 0;
             return s.Read(v) && v == -2;
         }},
        {"64 bits big-endian",
         [](BitStream& s) { s.Write(uint64_t{0x0102030405060708}); },
         {1, 2, 3, 4, 5, 6, 7, 8},
         64,
         [](BitStream& s)
         {
             uint64_t v = 0;
             return s.Read(v) && v == 0x0102030405060708;
         }},
        {"an integer after one bit straddles the bytes",
         [](BitStream& s)
         {
             s.Write(true);
             // The leading 1 moves 0x1234 down by one bit: 1000 1001, 0001 1010, and its last 0
             // alone in a third byte.
             s.Write(uint16_t{0x1234});
         },
         {0x89, 0x1A, 0x00},
         17,
         [](BitStream& s)
         {
             bool bit = false;
             uint16_t v = 0;
             return s.Read(bit) && s.Read(v) && bit && v == 0x1234;
         }},
        {"low-order bits right-aligned",
         [](BitStream& s) { s.WriteBits(0xF5, 4); },
         {0x50},
         4,
         [](BitStream& s)
         {
             uint64_t v = 0;
             // Of 0xF5 just the low 0101 was written, so 5 comes back.
             return s.ReadBits(v, 4) && v == 5;
         }},
        {"address: inverted IPv4 as stored, port big-endian",
         [](BitStream& s) { s.Write(Loopback(25000)); },
         {0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA8},
         48,
         [](BitStream& s)
         {
             SystemAddress a;
             // The octets 127, 0, 0, 1 go out inverted as 80 FF FF FE; port 25000 is 0x61A8 and is
             // not inverted.
             return s.Read(a) && a == Loopback(25000);
         }},
        {"bytes after a bit",
         [](BitStream& s)
         {
             s.Write(false);
             s.WriteBytes("AB", 2);
         },
         {0x20, 0xA1, 0x00},
         17,
         [](BitStream& s)
         {
             bool bit = true;
             char text[2] = {};
             return s.Read(bit) && s.ReadBytes(text, 2) && !bit && text[0] == 'A' && text[1] == 'B';
         }},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        c.write(stream);
        EXPECT_EQ(Bytes(stream), c.bytes) << c.name;
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.name;
        EXPECT_TRUE(c.readBack(stream)) << c.name;
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u) << c.name;

        // A packet carries whole bytes, so here the padding counts as readable: 8 bits for the
        // three-bit case. That is why the unread count is not checked again.
        BitStream received(stream.GetData(), stream.GetNumberOfBytesUsed());
        EXPECT_TRUE(c.readBack(received)) << c.name << " from a received packet";
    }
}

template <typename T> bool ReadOne(BitStream& stream)
{
    T value{};
    return stream.Read(value);
}

TEST(BitStream, ReadsPastTheEndFailAndLeaveThePosition)
{
    struct Case
    {
        const char* name;
        size_t bitsWritten;
        std::function<bool(BitStream&)> read;
    };
    // The typed reads are each one bit short of what they need, the narrowest miss that must still
    // fail.
    const Case cases[] = {
        {"bit from an empty stream", 0, ReadOne<bool>},
        {"16 bits from 15", 15, ReadOne<uint16_t>},
        {"32 bits from 31", 31, ReadOne<int32_t>},
        {"64 bits from 63", 63, ReadOne<uint64_t>},
        {"address from 47 bits", 47, ReadOne<SystemAddress>},
        {"3 bytes from 23 bits", 23,
         [](BitStream& s)
         {
             uint8_t b[3];
             return s.ReadBytes(b, 3);
         }},
        {"more than 64 bits at once", 80,
         [](BitStream& s)
         {
             uint64_t v;
             // 80 bits are present, so it is the width of 65 that has to be refused, not a lack of
             // data.
             return s.ReadBits(v, 65);
         }},
        {"ignore beyond the end", 8, [](BitStream& s) { return s.IgnoreBits(9); }},
        {"ignore bytes of a partial byte", 15, [](BitStream& s) { return s.IgnoreBytes(2); }},
        {"read position beyond the end", 8, [](BitStream& s) { return s.SetReadOffset(s.GetNumberOfBitsUsed() + 1); }},
        {"a huge byte count", 8,
         [](BitStream& s)
         {
             uint8_t b;
             // Eight times this count does not fit in size_t, so a bounds check that multiplied
             // first would compare a wrapped number.
             return s.ReadBytes(&b, SIZE_MAX / 4);
         }},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        for (size_t i = 0; i < c.bitsWritten; ++i)
            stream.Write(true);
        // From a one-bit offset as well, so unaligned reads are checked too.
        for (size_t skip = 0; skip < 2 && skip <= c.bitsWritten; ++skip)
        {
            ASSERT_TRUE(stream.SetReadOffset(skip));
            // Makes up for the skipped bit: 15 bits become 16 with 15 unread, as short as before.
            // The empty stream stops at offset 0, since offset 1 would lie beyond its end.
            if (skip == 1)
                stream.Write(true);
            EXPECT_FALSE(c.read(stream)) << c.name << ", offset " << skip;
            EXPECT_EQ(stream.GetReadOffset(), skip) << c.name;
        }
    }
}

TEST(BitStream, AppendsTheUnreadBitsOfAStream)
{
    BitStream source;
    source.WriteBits(0b1011, 4);
    source.Write(uint8_t{0xC3});
    uint64_t skipped = 0;
    // Of the twelve bits 1011 1100 0011, this leaves the ten bits 11 1100 0011 to append.
    ASSERT_TRUE(source.ReadBits(skipped, 2));

    BitStream target;
    target.Write(true);
    target.Write(source);
    EXPECT_EQ(target.GetNumberOfBitsUsed(), 11u);
    // The target's own 1 and those ten bits: 1111 1000, then 011 padded to 0x60.
    EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{0xF8, 0x60}));
    EXPECT_EQ(source.GetReadOffset(), 2u);

    // Appending a stream to itself doubles its unread bits.
    source.Write(source);
    EXPECT_EQ(source.GetNumberOfBitsUsed(), 22u);

    target.Reset();
    EXPECT_EQ(target.GetNumberOfBitsUsed(), 0u);
    target.Write(uint8_t{0x01});
    // The first byte held 0xF8 before; merging the new bits into it would give 0xF9.
    EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{0x01})) << "no bits left over from before the reset";
}
} // namespace
