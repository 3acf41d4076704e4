/*
 * Checks the stream's growth arithmetic, its read limit and its change from borrowed to owned
 * bytes. The streams are filled from numbered byte runs, so that a lost, shifted or repeated byte
 * shows in the comparison.
 */
#include "Modules/Physics/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace
{
// The values wrap to 0 after 255.
std::vector<uint8_t> Sequence(size_t count, uint8_t first)
{
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST(MemoryStreamTest, WritesGrowByTheStepOrTwiceALargeWriteAndKeepWhatWasWritten)
{
    struct Case
    {
        std::vector<uint32_t> writes;
        uint32_t capacity;
    };
    // A first write of 10 grows the capacity from 0 to 4096. Then 10 + 4085 = 4095 stays below it,
    // while 10 + 4086 = 4096 adds another 4096. An empty write grows too, since 0 + 0 is not below
    // 0.
    const Case cases[] = {
        {{10}, 4096},
        // Filling the capacity exactly still grows: the room test is strict.
        {{10, 4086}, 8192},
        {{10, 4085}, 4096},
        {{5000}, 10000},
        {{100, 5000}, 14096},
        {{0}, 4096},
    };
    for (const Case& c : cases)
    {
        MemoryStream stream(kMemTempAlloc);
        std::vector<uint8_t> expected;
        for (const uint32_t count : c.writes)
        {
            // Each run starts at the value where the last one ended, so the expected bytes count
            // on across writes.
            const std::vector<uint8_t> bytes = Sequence(count, static_cast<uint8_t>(expected.size()));
            EXPECT_EQ(stream.write(bytes.data(), count), count);
            expected.insert(expected.end(), bytes.begin(), bytes.end());
        }
        EXPECT_EQ(stream.GetCapacity(), c.capacity) << c.writes.size();
        ASSERT_EQ(stream.GetWrittenSize(), expected.size());
        EXPECT_EQ(std::vector<uint8_t>(stream.GetData(), stream.GetData() + expected.size()), expected);
    }
}

TEST(MemoryStreamTest, ReadingAfterWritingStopsAtTheWrittenSizeNotTheCapacity)
{
    MemoryStream stream(kMemTempAlloc);
    const std::vector<uint8_t> written = Sequence(100, 1);
    stream.write(written.data(), 100);
    std::vector<uint8_t> read(8192, 0xee);
    EXPECT_EQ(stream.read(read.data(), 60), 60u);
    // Asks for far more than the 40 bytes left; the capacity of 4096 alone would have allowed
    // more.
    EXPECT_EQ(stream.read(read.data() + 60, 8000), 40u);
    EXPECT_EQ(stream.read(read.data() + 100, 1), 0u);
    read.resize(100);
    EXPECT_EQ(read, written);
}

TEST(MemoryStreamTest, AStreamOverBakedBytesReadsThemAllAndOneWithoutBytesOwnsZeroedMemory)
{
    std::vector<uint8_t> baked = Sequence(32, 7);
    MemoryStream overBytes(baked.data(), 32, kMemPhysics);
    EXPECT_EQ(overBytes.GetWrittenSize(), 32u);
    std::vector<uint8_t> read(64, 0);
    EXPECT_EQ(overBytes.read(read.data(), 64), 32u);
    read.resize(32);
    EXPECT_EQ(read, baked);

    MemoryStream allocated(nullptr, 16, kMemPhysics);
    EXPECT_EQ(allocated.GetWrittenSize(), 16u);
    // Prefilled with 0xff so that the zeroes can only come from the read.
    std::vector<uint8_t> zeroes(16, 0xff);
    EXPECT_EQ(allocated.read(zeroes.data(), 16), 16u);
    EXPECT_EQ(zeroes, std::vector<uint8_t>(16, 0));

    // Writing past baked bytes moves them into a buffer of the stream's own.
    const uint8_t extra[4] = {1, 2, 3, 4};
    // The 32 baked bytes fill the capacity, so even one more byte would force the move.
    EXPECT_EQ(overBytes.write(extra, 4), 4u);
    EXPECT_EQ(overBytes.GetWrittenSize(), 36u);
    EXPECT_NE(overBytes.GetData(), baked.data());
    EXPECT_EQ(overBytes.GetData()[31], baked[31]);
    EXPECT_EQ(overBytes.GetData()[35], 4);
}
} // namespace
