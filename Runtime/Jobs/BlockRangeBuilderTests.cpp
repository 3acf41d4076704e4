/*
 * Checks the ranges, block records and batch numbers that AppendBlockRanges produces for small
 * capacities. Each test appends one or more batches through the same builder and arrays, because
 * block fill and batch numbers carry over between calls. ExpectRanges then compares everything
 * appended so far, not just the last call's part.
 */
#include "Runtime/Jobs/BlockRangeBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Expected
{
    uint32_t start;
    uint32_t count;
    uint32_t batch;
};

// The size checks are fatal, so a short array ends this helper before the loop could index past
// its end; the calling test still goes on.
void ExpectRanges(const dynamic_array<BlockItemRange>& ranges, const dynamic_array<uint32_t>& batches,
                  const std::vector<Expected>& expected)
{
    ASSERT_EQ(ranges.size(), expected.size());
    ASSERT_EQ(batches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, expected[i].start) << "range " << i;
        EXPECT_EQ(ranges[i].itemCount, expected[i].count) << "range " << i;
        EXPECT_EQ(batches[i], expected[i].batch) << "range " << i;
    }
}
} // namespace

TEST(BlockRangeBuilder, RangesNeverCrossABlock)
{
    BlockRangeBuilder builder(4);
    dynamic_array<BlockItemRange> ranges(kMemTempJobAlloc);
    dynamic_array<uint32_t> batches(kMemTempJobAlloc);

    const AppendedRanges first = AppendBlockRanges(builder, 3, ranges, batches);
    EXPECT_EQ(first.firstRange, 0u);
    EXPECT_EQ(first.rangeCount, 1u);
    // Block 0 has one free slot after the first 3 items, so this batch splits into 1 item there
    // and 2 in block 1. Starts count from 0 again, being offsets within the call.
    const AppendedRanges second = AppendBlockRanges(builder, 3, ranges, batches);
    EXPECT_EQ(second.firstRange, 1u);
    EXPECT_EQ(second.rangeCount, 2u);
    ExpectRanges(ranges, batches, {{0, 3, 0}, {0, 1, 1}, {1, 2, 1}});

    ASSERT_EQ(builder.blocks.size(), 2u);
    EXPECT_EQ(builder.blocks[0].firstRange, 0u);
    EXPECT_EQ(builder.blocks[0].rangeCount, 2u);
    EXPECT_EQ(builder.blocks[1].firstRange, 2u);
    EXPECT_EQ(builder.blocks[1].rangeCount, 1u);
    EXPECT_EQ(builder.currentBlock, 1);
    EXPECT_EQ(builder.batchCounter, 2u);
}

TEST(BlockRangeBuilder, LargeBatchesSpanSeveralBlocksAndEmptyOnesOnlyCount)
{
    BlockRangeBuilder builder(4);
    dynamic_array<BlockItemRange> ranges(kMemTempJobAlloc);
    dynamic_array<uint32_t> batches(kMemTempJobAlloc);
    const AppendedRanges big = AppendBlockRanges(builder, 10, ranges, batches);
    EXPECT_EQ(big.rangeCount, 3u);
    // An empty batch adds no range but still uses up number 1, which is why the next batch's range
    // carries number 2.
    const AppendedRanges none = AppendBlockRanges(builder, 0, ranges, batches);
    EXPECT_EQ(none.firstRange, 3u);
    EXPECT_EQ(none.rangeCount, 0u);
    AppendBlockRanges(builder, 2, ranges, batches);
    ExpectRanges(ranges, batches, {{0, 4, 0}, {4, 4, 0}, {8, 2, 0}, {0, 2, 2}});
    EXPECT_EQ(builder.blocks.size(), 3u);
    // The 10 items left block 2 half full, so the later 2 items join it as a second range.
    EXPECT_EQ(builder.blocks[2].rangeCount, 2u);
}

TEST(BlockRangeBuilder, ZeroCapacityCountsAsOne)
{
    BlockRangeBuilder builder(0);
    dynamic_array<BlockItemRange> ranges(kMemTempJobAlloc);
    dynamic_array<uint32_t> batches(kMemTempJobAlloc);
    EXPECT_EQ(AppendBlockRanges(builder, 3, ranges, batches).rangeCount, 3u);
    ExpectRanges(ranges, batches, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}});
}
