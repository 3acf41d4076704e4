/*
 * Checks dynamic_bitset through its 32-bit words as well as bit by bit, because the words are
 * exposed by blocks() and used directly by the word helpers. The central rule is that bits past
 * size() in the last word stay zero after any resize tested here. Storage is sized to the exact
 * word count and comes from the bitset's label.
 */
#include "Runtime/Utilities/dynamic_bitset.h"

#include "Runtime/TestSupport/TrackedLabel.h"
#include <gtest/gtest.h>

namespace
{
TEST(DynamicBitset, GrowingWithTrueSetsTheNewBitsAndKeepsTheTailClear)
{
    dynamic_bitset bits(kMemTransform);
    bits.resize(10, false);
    bits.set(3);
    bits.resize(40, true);
    ASSERT_EQ(2u, bits.num_blocks());
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(i == 3 || i >= 10, bits.test(i)) << i;
    // Bits 10 to 31 give 0xFFFFFC00, and bit 3 set before the growth adds 8.
    EXPECT_EQ(0xFFFFFC08u, bits.blocks()[0]);
    EXPECT_EQ(0x000000FFu, bits.blocks()[1]); // bits 40 to 63 clear
    EXPECT_EQ(MemLabelId(kMemTransform), bits.get_memory_label());
}

TEST(DynamicBitset, ResizeKeepsOldBitsAndFillsNewOnesByValue)
{
    struct Case
    {
        size_t from;
        size_t to;
        bool value;
    };
    // Covers growth from empty, growth across word boundaries, shrinking into an earlier word,
    // shrinking to an exact boundary, and no change at all.
    const Case cases[] = {
        {0, 33, true}, {33, 100, false}, {64, 65, true}, {100, 31, true}, {70, 64, false}, {5, 5, true},
    };
    for (const Case& c : cases)
    {
        dynamic_bitset bits;
        bits.resize(c.from, false);
        for (size_t i = 0; i < c.from; i += 3)
            bits.set(i);
        bits.resize(c.to, c.value);
        EXPECT_EQ(c.to, bits.size());
        EXPECT_EQ(GetBitsetWordCount(c.to), bits.num_blocks());
        for (size_t i = 0; i < c.to; ++i)
        {
            // When shrinking, i stays below c.from, so the fill value plays no part.
            const bool expected = i < c.from ? i % 3 == 0 : c.value;
            ASSERT_EQ(expected, bits.test(i)) << c.from << "->" << c.to << " bit " << i;
        }
        // A size that is a multiple of 32 fills its last word and has no tail. For 33 bits, the
        // second word shifted right by 1 must be zero.
        if (c.to % 32 != 0)
        {
            EXPECT_EQ(0u, bits.blocks()[bits.num_blocks() - 1] >> (c.to % 32)) << c.from << "->" << c.to;
        }
    }
}

TEST(DynamicBitset, ResizeToZeroFreesTheBlocks)
{
    dynamic_bitset bits;
    bits.resize(50, true);
    bits.resize(0);
    EXPECT_EQ(nullptr, bits.blocks());
    EXPECT_EQ(0u, bits.size());
    EXPECT_EQ(0u, bits.num_blocks());
}

TEST(DynamicBitset, WordHelpers)
{
    EXPECT_EQ(0u, GetBitsetWordCount(0));
    EXPECT_EQ(1u, GetBitsetWordCount(1));
    EXPECT_EQ(1u, GetBitsetWordCount(32));
    EXPECT_EQ(2u, GetBitsetWordCount(33));

    uint32_t a[3] = {0xFFFFFFFF, 0x0F0F0F0F, 0xDEADBEEF};
    const uint32_t remove[3] = {0x0000FFFF, 0x00000F0F, 0xFFFFFFFF};
    // Clears in a the bits that are set in remove: 0x0F0F0F0F without 0x00000F0F leaves
    // 0x0F0F0000.
    RemoveBitsetWords(a, remove, 64);
    EXPECT_EQ(0xFFFF0000u, a[0]);
    EXPECT_EQ(0x0F0F0000u, a[1]);
    EXPECT_EQ(0xDEADBEEFu, a[2]); // beyond 64 bits: untouched

    uint32_t copy[3] = {1, 2, 3};
    // Works in whole words: 33 bits round up to two, so copy[1] is replaced entirely, not just in
    // its lowest bit.
    CopyBitsetWords(copy, a, 33);
    EXPECT_EQ(0xFFFF0000u, copy[0]);
    EXPECT_EQ(0x0F0F0000u, copy[1]);
    EXPECT_EQ(3u, copy[2]);
    ClearBitsetWords(copy, 40);
    EXPECT_EQ(0u, copy[0]);
    EXPECT_EQ(0u, copy[1]);
    EXPECT_EQ(3u, copy[2]);
}

TEST(DynamicBitset, BlocksLiveUnderTheLabel)
{
    TrackedLabel label;
    {
        dynamic_bitset bits(label);
        bits.resize(40, true);
        EXPECT_EQ(1, label.live_blocks());
        // 40 bits take two 4-byte words; 100 bits take four, 16 bytes, with the earlier block
        // released.
        EXPECT_EQ(8u, label.live_bytes());
        bits.resize(100, false);
        EXPECT_EQ(1, label.live_blocks());
        EXPECT_EQ(16u, label.live_bytes());
        bits.resize(0);
        EXPECT_EQ(0, label.live_blocks());
        // Leaves a block allocated so that the destructor has something to free.
        bits.resize(1, true);
    }
    EXPECT_EQ(0, label.live_blocks());
}

} // namespace
