#include "Runtime/Utilities/SpookyHash.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The published test buffer: byte i holds i + 128.
std::vector<uint8_t> PublishedTestBuffer(size_t size)
{
    std::vector<uint8_t> buffer(size);
    for (size_t i = 0; i < size; ++i)
        buffer[i] = static_cast<uint8_t>(i + 128);
    return buffer;
}

// The published 32-bit results (low half of the first word, both seeds 0) for the first n bytes
// of the buffer, n = 0 to 63: every tail length of the short form, with and without whole
// 32-byte rounds and the extra 16-byte round.
const uint32_t kPublishedShortValues[64] = {
    0x6bf50919, 0x70de1d26, 0xa2b37298, 0x35bc5fbf, 0x8223b279, 0x5bcb315e, 0x53fe88a1, 0xf9f1a233,
    0xee193982, 0x54f86f29, 0xc8772d36, 0x9ed60886, 0x5f23d1da, 0x1ed9f474, 0xf2ef0c89, 0x83ec01f9,
    0xf274736c, 0x7e9ac0df, 0xc7aed250, 0xb1015811, 0xe23470f5, 0x48ac20c4, 0xe2ab3cd5, 0x608f8363,
    0xd0639e68, 0xc4e8e7ab, 0x863c7c5b, 0x4ea63579, 0x99ae8622, 0x170c658b, 0x149ba493, 0x027bca7c,
    0xe5cfc8b6, 0xce01d9d7, 0x11103330, 0x5d1f5ed4, 0xca720ecb, 0xef408aec, 0x733b90ec, 0x855737a6,
    0x9856c65f, 0x647411f7, 0x50777c74, 0xf0f1a8b7, 0x9d7e55a5, 0xc68dd371, 0xfc1af2cc, 0x75728d0a,
    0x390e5fdc, 0xf389b84c, 0xfb0ccf23, 0xc95bad0e, 0x5b1cb85a, 0x6bdae14f, 0x6deb4626, 0x93047034,
    0x6f3266c6, 0xf529c3bd, 0x396322e7, 0x3777d042, 0x1cd6a5a2, 0x197b402e, 0xc28d0d2b, 0x09c1afb4,
};

TEST(SpookyHash, ShortFormGivesThePublishedValues)
{
    const std::vector<uint8_t> buffer = PublishedTestBuffer(64);
    for (size_t length = 0; length < 64; ++length)
    {
        uint64_t hash1 = 0;
        uint64_t hash2 = 0;
        SpookyHash::Hash128(buffer.data(), length, &hash1, &hash2);
        EXPECT_EQ(static_cast<uint32_t>(hash1), kPublishedShortValues[length]) << "length " << length;
    }
}

struct SeededCase
{
    size_t length;
    uint64_t hash1;
    uint64_t hash2;
};

// Seeds 1 and 2: both seeds reach both result words, across the switch from the short form to
// the 96-byte blocks at 192 bytes and at whole and partial blocks.
const SeededCase kSeededCases[] = {
    {0, 0xEEC07ED910BCE07Aull, 0xFCE8383CFFAB081Dull},    {15, 0x2C05115F57396564ull, 0x180F4CDFB0236658ull},
    {191, 0xC38BAEA1355B908Aull, 0x067B455E96A87991ull},  {192, 0xAD06B6E303746394ull, 0x15F711999AC12196ull},
    {193, 0xB5CD3CCCD1E1F5CEull, 0xA8A821E7844560D6ull},  {288, 0x8BBABE5C70CE9E11ull, 0x2E4BB820017B074Dull},
    {1023, 0xB54E28FA13A213A7ull, 0xE96ADBB9E5137353ull},
};

TEST(SpookyHash, SeededResultsStayTheSameOnBothForms)
{
    const std::vector<uint8_t> buffer = PublishedTestBuffer(1024);
    for (const SeededCase& c : kSeededCases)
    {
        uint64_t hash1 = 1;
        uint64_t hash2 = 2;
        SpookyHash::Hash128(buffer.data(), c.length, &hash1, &hash2);
        EXPECT_EQ(hash1, c.hash1) << "length " << c.length;
        EXPECT_EQ(hash2, c.hash2) << "length " << c.length;
    }
}

} // namespace
