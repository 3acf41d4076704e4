/*
 * Encodes sample frames, damages or shortens the bytes, and checks which result decoding gives.
 * The line it holds is that a frame whose layout no longer parses is malformed, while one that
 * parses but has altered contents is modified. The checksum itself is tested against a known
 * value.
 */
#include "Platform/RakNet/HandshakeFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using RakNet::HandshakeFrame;
using Result = HandshakeFrame::DecodeResult;

HandshakeFrame Frame(HandshakeFrame::Type type)
{
    HandshakeFrame frame;
    frame.type = type;
    frame.guid = 0x0123456789ABCDEFull;
    return frame;
}

std::vector<HandshakeFrame> EveryKind()
{
    HandshakeFrame hello = Frame(HandshakeFrame::kHello);
    // The explicit length keeps the zero byte inside the password; treated as a C string it would
    // end after two characters.
    hello.password = std::string("pa\0ss", 5);
    hello.publicKey = {1, 2, 3, 250};
    HandshakeFrame bareHello = Frame(HandshakeFrame::kHello);
    HandshakeFrame accept = Frame(HandshakeFrame::kAccept);
    accept.address = RakNet::SystemAddress{0x0100007Fu, 40001};
    HandshakeFrame refuse = Frame(HandshakeFrame::kRefuse);
    refuse.reason = 23;
    HandshakeFrame ping = Frame(HandshakeFrame::kPing);
    // The upper half is set so that a time cut to 32 bits would show, coming back as 1.
    ping.time = 0xFFFFFFFF00000001ull;
    HandshakeFrame pong = Frame(HandshakeFrame::kPong);
    pong.time = 7;
    return {hello, bareHello, accept, refuse, ping, pong};
}

TEST(HandshakeFrame, EveryKindRoundTripsAndEveryCutIsMalformed)
{
    for (const HandshakeFrame& frame : EveryKind())
    {
        SCOPED_TRACE(static_cast<int>(frame.type));
        const std::vector<uint8_t> bytes = frame.Encode();
        HandshakeFrame read;
        ASSERT_EQ(HandshakeFrame::Decode(bytes.data(), bytes.size(), read), Result::kOk);
        EXPECT_EQ(read.type, frame.type);
        EXPECT_EQ(read.guid, frame.guid);
        EXPECT_EQ(read.password, frame.password);
        EXPECT_EQ(read.publicKey, frame.publicKey);
        EXPECT_EQ(read.address, frame.address);
        EXPECT_EQ(read.time, frame.time);
        EXPECT_EQ(read.reason, frame.reason);
        // A shortened frame never decodes, nor passes for a modified one.
        for (size_t size = 0; size < bytes.size(); ++size)
        {
            HandshakeFrame untouched;
            untouched.guid = 99;
            EXPECT_EQ(HandshakeFrame::Decode(bytes.data(), size, untouched), Result::kMalformed) << size;
            EXPECT_EQ(untouched.guid, 99u);
        }
    }
}

TEST(HandshakeFrame, TellsModifiedFramesFromMalformedOnes)
{
    HandshakeFrame hello = Frame(HandshakeFrame::kHello);
    hello.password = "secret";
    const std::vector<uint8_t> bytes = hello.Encode();
    // type 1, version 4, guid 8, password length 1 and 6 bytes, key length 2, checksum 4.
    ASSERT_EQ(bytes.size(), 26u);
    struct Case
    {
        const char* name;
        size_t offset;
        uint8_t xorMask;
        Result expected;
    };
    // The offsets follow the layout above: the password starts at 14 and the checksum at 22.
    // Damaged lengths fail as layout: 6 becomes 70 with 8 bytes left, and a key length of 0
    // becomes 256 with none left.
    const Case cases[] = {
        {"a password byte", 15, 0x20, Result::kModified}, {"a guid byte", 6, 0x01, Result::kModified},
        {"the checksum", 25, 0x80, Result::kModified},    {"the version", 4, 0x02, Result::kMalformed},
        {"the type", 0, 0x40, Result::kMalformed},        {"the password length", 13, 0x40, Result::kMalformed},
        {"the key length", 20, 0x01, Result::kMalformed},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> changed = bytes;
        changed[c.offset] ^= c.xorMask;
        HandshakeFrame read;
        EXPECT_EQ(HandshakeFrame::Decode(changed.data(), changed.size(), read), c.expected) << c.name;
    }
    std::vector<uint8_t> longer = bytes;
    // Goes in ahead of the checksum, so the fields all parse and one byte stays unread.
    longer.insert(longer.end() - 4, 0);
    HandshakeFrame read;
    EXPECT_EQ(HandshakeFrame::Decode(longer.data(), longer.size(), read), Result::kMalformed) << "a trailing byte";
}

TEST(HandshakeFrame, ChecksumIsTheStandardCrc32)
{
    const uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The published check value of CRC-32 for these nine digits; the array has no terminating zero
    // to spoil the size.
    EXPECT_EQ(RakNet::ComputeCrc32(text, sizeof(text)), 0xCBF43926u);
    EXPECT_EQ(RakNet::ComputeCrc32(nullptr, 0), 0u);
}
} // namespace
