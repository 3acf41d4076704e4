/*
 * Checks the compact wire form of view ids bit by bit, the reader's handling of streams cut short,
 * and the text form. Written ids are also read back, so writer and reader are held to the same
 * layout.
 */
#include "Runtime/LegacyNetworking/NetworkViewID.h"

#include <gtest/gtest.h>

namespace
{
using RakNet::BitStream;

// The aggregate's order is prefix, id, scene flag, the reverse of the parameters here.
NetworkViewID SceneID(uint32_t id, uint32_t prefix) { return NetworkViewID{prefix, id, 1}; }

NetworkViewID AllocatedID(uint32_t id) { return NetworkViewID{0, id, 0}; }

TEST(NetworkViewID, CompactFormWidthsAndBits)
{
    struct Case
    {
        NetworkViewID id;
        // 0 means the id fits no form: Write returns false and leaves the stream empty.
        size_t bits;
        uint32_t pattern;
    };
    // The pairs sit on each limit. SceneID(5, 16) needs the long form because 16 does not fit 4
    // bits: 100, then 16 in 15 bits, then 5 in 14 bits give 0x80040005.
    const Case cases[] = {
        {SceneID(1023, 15), 16, 0x3FFF},
        {SceneID(0, 0), 16, 0x0000},
        {SceneID(1024, 0), 32, 0x80000400},
        {SceneID(5, 16), 32, 0x80040005},
        {SceneID(16383, 32767), 32, 0x9FFFFFFF},
        {SceneID(16384, 0), 0, 0},
        {SceneID(5, 32768), 0, 0},
        {AllocatedID(16383), 16, 0x7FFF},
        {AllocatedID(16384), 32, 0xA0004000},
        {AllocatedID(536870911), 32, 0xBFFFFFFF},
        {AllocatedID(536870912), 0, 0},
    };
    for (const Case& c : cases)
    {
        const EngineString name = c.id.ToString();
        BitStream stream;
        EXPECT_EQ(c.id.Write(stream), c.bits != 0) << name.c_str();
        ASSERT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << name.c_str();
        if (c.bits == 0)
            continue;
        uint64_t pattern = 0;
        ASSERT_TRUE(stream.ReadBits(pattern, static_cast<uint32_t>(c.bits)));
        EXPECT_EQ(pattern, c.pattern) << name.c_str();

        // The pattern check used up the bits, so the stream is rewound before the id itself is
        // read.
        stream.SetReadOffset(0);
        NetworkViewID read;
        EXPECT_TRUE(read.Read(stream)) << name.c_str();
        EXPECT_EQ(read, c.id) << name.c_str();
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u) << name.c_str();
    }
}

TEST(NetworkViewID, ReadsFailOnMissingBits)
{
    struct Case
    {
        const char* name;
        uint64_t bits;
        uint32_t count;
        bool ok;
        NetworkViewID expected;
    };
    // The leading bits are long form, 64-bit form, allocated: 0xE at the top is 1110, an allocated
    // id, and 0xC is 1100, a scene id. The 64-bit form succeeds with id 0.
    const Case cases[] = {
        {"15 unread bits", 0x7FFF, 15, false, {}},
        {"a 32-bit form cut to 31 bits", 0x40000000, 31, false, {}},
        {"a 32-bit form cut to 16 bits", 0xA000, 16, false, {}},
        {"a 64-bit form cut to 63 bits", uint64_t{0xE} << 59, 63, false, {}},
        {"a 64-bit allocated form: no fields read", uint64_t{0xE} << 60, 64, true, {0, 0, 0}},
        {"a 64-bit scene form", uint64_t{0xC} << 60, 64, true, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        stream.WriteBits(c.bits, c.count);
        // Starts from an id with content, so that a failed read has something to clear.
        NetworkViewID id = SceneID(7, 3);
        EXPECT_EQ(id.Read(stream), c.ok) << c.name;
        EXPECT_EQ(id, c.expected) << c.name;
        if (!c.ok)
        {
            // The reader may already have taken the form bits, and must give them back.
            EXPECT_EQ(stream.GetReadOffset(), 0u) << c.name;
        }
    }
}

TEST(NetworkViewID, TextForm)
{
    // The second id is above the signed 32-bit range and would print as negative if formatted as
    // signed.
    EXPECT_STREQ(SceneID(12, 3).ToString().c_str(), "SceneID: 12 Level Prefix: 3");
    EXPECT_STREQ(AllocatedID(4000000000u).ToString().c_str(), "AllocatedID: 4000000000");
}
} // namespace
