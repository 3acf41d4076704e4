#include "Runtime/Jobs/BlockRangeBuilder.h"

#include <algorithm>

BlockRangeBuilder::BlockRangeBuilder(uint32_t capacity, MemLabelId label)
    : blocks(label), blockCapacity(std::max(capacity, 1u))
{
}

AppendedRanges AppendBlockRanges(BlockRangeBuilder& builder, uint32_t itemCount, dynamic_array<BlockItemRange>& ranges,
                                 dynamic_array<uint32_t>& batchNumbers)
{
    const uint32_t firstRange = static_cast<uint32_t>(ranges.size());
    uint32_t offset = 0;
    while (offset < itemCount)
    {
        if (builder.itemsInBlock >= builder.blockCapacity)
        {
            ++builder.currentBlock;
            builder.blocks.push_back({static_cast<uint32_t>(ranges.size()), 0});
            builder.itemsInBlock = 0;
        }
        const uint32_t count = std::min(builder.blockCapacity - builder.itemsInBlock, itemCount - offset);
        ranges.push_back({offset, count});
        batchNumbers.push_back(builder.batchCounter);
        ++builder.blocks.back().rangeCount;
        builder.itemsInBlock += count;
        offset += count;
    }
    ++builder.batchCounter;
    return {firstRange, static_cast<uint32_t>(ranges.size()) - firstRange};
}
