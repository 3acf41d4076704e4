/*
 * Checks both conversion directions, including letter case and input that is not hexadecimal.
 */
#include "Runtime/Utilities/HexString.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
TEST(HexString, BytesRoundTripThroughLowerCaseDigits)
{
    const uint8_t bytes[] = {0x00, 0x01, 0xAB, 0xFF, 0x7E};
    char text[10];
    BytesToHexString(bytes, sizeof(bytes), text);
    // The buffer has no terminator, so the length is passed explicitly.
    EXPECT_EQ(std::string(text, sizeof(text)), "0001abff7e");

    uint8_t back[5] = {};
    HexStringToBytes(text, sizeof(back), back);
    EXPECT_EQ(0, std::memcmp(back, bytes, sizeof(bytes)));
}

TEST(HexString, ParsingAcceptsBothCasesAndNeverFails)
{
    uint8_t bytes[3] = {};
    HexStringToBytes("AbcD0f", 3, bytes);
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(bytes[1], 0xCD);
    EXPECT_EQ(bytes[2], 0x0F);

    // Letters past 'f' and other bytes give some value, with no undefined behaviour.
    HexStringToBytes("zz\xff!", 2, bytes);
    // 'z' counts as 35: (35 << 4) | 35 is 0x233, and the cast to a byte keeps 0x33.
    EXPECT_EQ(bytes[0], static_cast<uint8_t>((('z' - 'a' + 10) << 4) | ('z' - 'a' + 10)));
}
} // namespace
