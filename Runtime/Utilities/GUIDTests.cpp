/*
 * Pins the text forms of GUID and Hash128, which differ in nibble order, and the validity of
 * generated GUIDs.
 */
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Hash128.h"

#include <gtest/gtest.h>

namespace
{
TEST(GUID, ToStringWritesEachWordFromItsLowestNibble)
{
    GUID guid;
    guid.data[0] = 0x12345678;
    guid.data[1] = 0x0;
    guid.data[2] = 0xFFFFFFFF;
    // The lowest nibble comes first, so 0xA prints as "a0000000".
    guid.data[3] = 0xA;
    EXPECT_EQ(GUIDToString(guid), "8765432100000000ffffffffa0000000");
    EXPECT_EQ(HashGUIDTo32(guid), 0x12345678u ^ 0xFFFFFFFFu ^ 0xAu);
}

TEST(GUID, GeneratedGUIDsAreValidAndDistinct)
{
    const GUID a = GenerateGUID();
    const GUID b = GenerateGUID();
    EXPECT_TRUE(a.IsValid());
    EXPECT_NE(a, b);
    EXPECT_FALSE(GUID().IsValid());
}

TEST(GUID, Hash128ToStringKeepsMemoryOrder)
{
    Hash128 hash;
    // 17 is 0x11, so byte i prints as digit i twice; 15 * 17 = 255 still fits.
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = static_cast<uint8_t>(i * 17);
    EXPECT_EQ(Hash128ToString(hash), "00112233445566778899aabbccddeeff");
}
} // namespace
