/*
 * Compares checksums with known values, for whole and split input.
 */
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

namespace
{
TEST(CRC32, MatchesTheStandardCheckValues)
{
    EXPECT_EQ(CRC32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(CRC32("", 0), 0u);
    EXPECT_EQ(CRC32("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
}

TEST(CRC32, UpdatesChainOverPieces)
{
    uint32_t crc = CRC32Begin();
    crc = CRC32Update(crc, "1234", 4);
    // Both pieces stay below eight bytes, unlike the nine-byte call above, so only the bytewise
    // loop runs.
    crc = CRC32Update(crc, "56789", 5);
    EXPECT_EQ(CRC32End(crc), 0xCBF43926u);
}
} // namespace
