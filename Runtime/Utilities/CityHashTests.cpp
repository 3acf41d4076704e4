/*
 * Checks CityHash64 against known values and against copies of the same bytes at another
 * alignment. Both tests take their input from one generated buffer, built on first use and shared
 * afterwards. The known values hold only for exactly that buffer, so the generator and the table
 * must stay in step.
 */
#include "Runtime/Utilities/CityHash.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The pseudo-random buffer of the hash's published test table: 1 MiB from a fixed recurrence.
const std::vector<uint8_t>& PublishedTestData()
{
    static const std::vector<uint8_t> data = []
    {
        std::vector<uint8_t> bytes(1 << 20);
        const uint64_t k0 = 0xC3A5C85C97CB3127ull;
        uint64_t a = 9;
        uint64_t b = 777;
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            // b takes the a just updated, and both feed the next round. A change in this order
            // alters the buffer and with it the expected values.
            a += b;
            b += a;
            a = (a ^ (a >> 41)) * k0;
            b = (b ^ (b >> 41)) * k0 + i;
            bytes[i] = static_cast<uint8_t>(b >> 37);
        }
        return bytes;
    }();
    return data;
}

// A slice of the test buffer and its hash. Offset plus length must stay within the buffer's 1 <<
// 20 bytes, since nothing checks it.
struct CityCase
{
    size_t offset;
    size_t length;
    uint64_t expected;
};

// Values on the test buffer, one row per code path and its edges: 0 (the published constant k2),
// 1-3, 4-7, 8-16, 17-32, 33-64, past 64 (whole and partial 64-byte blocks), the whole buffer.
const CityCase kCityCases[] = {
    {0, 0, 0x9AE16A3B2F90404Full},       {1, 1, 0x541150E87F415E96ull},       {9, 3, 0xEF923A7A1AF78EABull},
    {16, 4, 0x11DF592596F41D88ull},      {49, 7, 0x1B5A063FB4C7F9F1ull},      {64, 8, 0xA0F10149A0E538D6ull},
    {256, 16, 0x03EAD5F21D344056ull},    {289, 17, 0x6ABBFDE37EE03B5Bull},    {1024, 32, 0x0782FA1B08B475E7ull},
    {1089, 33, 0xC5DC19B876D37A80ull},   {3969, 63, 0x12807833C463737Cull},   {4096, 64, 0xE88419922B87176Full},
    {4225, 65, 0x105191E0EC8F7F60ull},   {16384, 128, 0xB2E23E8116C2BA9Full}, {16641, 129, 0x8AA77F52D7868EB9ull},
    {89401, 299, 0x76A01CA05AE918B5ull}, {0, 1 << 20, 0x5FB5E48AC7B7FA4Full},
};

TEST(CityHash64, GivesTheKnownValuesOnEveryLengthPath)
{
    const std::vector<uint8_t>& data = PublishedTestData();
    for (const CityCase& c : kCityCases)
        EXPECT_EQ(CityHash64(data.data() + c.offset, c.length), c.expected) << "length " << c.length;
}

TEST(CityHash64, DependsOnlyOnTheBytesNotTheirAlignment)
{
    const std::vector<uint8_t>& data = PublishedTestData();
    // One length for each route that reads input words of 4 or 8 bytes; in the long route 100
    // takes one block and 200 takes three.
    for (size_t length : {5u, 12u, 24u, 50u, 100u, 200u})
    {
        // The spare byte in front moves the copy to an odd address. It lies outside the hashed
        // range.
        std::vector<uint8_t> shifted(length + 1);
        std::copy(data.begin(), data.begin() + length, shifted.begin() + 1);
        EXPECT_EQ(CityHash64(shifted.data() + 1, length), CityHash64(data.data(), length)) << length;
    }
}
} // namespace
