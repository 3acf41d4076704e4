#pragma once
// Joins the per-job results of a per-node job group into one array of back-to-back node slices.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Jobs/JobRange.h"

#include <cstdint>

// Job j wrote results[j] and, per node of ranges[j], the node's first entry within results[j]
// (with flag bits in flagMask). The output offsets have node count + 1 entries: each shifted by
// the entries of the jobs before it, flags kept, the last the total.
template <typename T>
void JoinPerNodeSlices(const dynamic_array<T>* results, const JobRange* ranges, int32_t jobCount,
                       const uint32_t* offsets, uint32_t flagMask, size_t nodeCount, dynamic_array<T>& outEntries,
                       dynamic_array<uint32_t>& outOffsets)
{
    size_t total = 0;
    for (int32_t j = 0; j < jobCount; ++j)
        total += results[j].size();
    outEntries.clear();
    outEntries.reserve(total);
    outOffsets.resize_uninitialized(nodeCount + 1);
    for (int32_t j = 0; j < jobCount; ++j)
    {
        const uint32_t copied = uint32_t(outEntries.size());
        for (size_t n = ranges[j].startIndex; n < ranges[j].startIndex + ranges[j].itemCount; ++n)
            outOffsets[n] = ((offsets[n] & ~flagMask) + copied) | (offsets[n] & flagMask);
        outEntries.insert(outEntries.end(), results[j].data(), results[j].data() + results[j].size());
    }
    outOffsets[nodeCount] = uint32_t(outEntries.size());
}
