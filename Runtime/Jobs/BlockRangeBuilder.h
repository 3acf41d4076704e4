#pragma once
// Cuts successive batches of items into ranges that never cross a block of `blockCapacity`
// items, so per-block output (culling results, transform dispatch) can be written without
// sharing. Single-threaded: the thread that prepares the jobs owns it.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

struct BlockItemRange
{
    uint32_t startIndex;
    uint32_t itemCount;
};

struct BlockRecord
{
    uint32_t firstRange;
    uint32_t rangeCount;
};

struct BlockRangeBuilder
{
    // A capacity below 1 counts as 1.
    explicit BlockRangeBuilder(uint32_t blockCapacity, MemLabelId label = kMemTempJobAlloc);

    int32_t currentBlock = -1;
    // All ones: the first item opens a block.
    uint32_t itemsInBlock = 0xFFFFFFFFu;
    uint32_t batchCounter = 0;
    dynamic_array<BlockRecord> blocks;
    uint32_t blockCapacity;
};

struct AppendedRanges
{
    uint32_t firstRange;
    uint32_t rangeCount;
};

// Appends ranges covering `itemCount` items (starts are offsets within this call's items), with
// this batch's number for each range in `batchNumbers`, then counts the batch.
AppendedRanges AppendBlockRanges(BlockRangeBuilder& builder, uint32_t itemCount, dynamic_array<BlockItemRange>& ranges,
                                 dynamic_array<uint32_t>& batchNumbers);
