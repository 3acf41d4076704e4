#pragma once
// Indices into one renderer list, as culling keeps its survivors. Storage comes from the
// temporary-job label with 16-byte alignment; the capacity is fixed when it is allocated.
#include <cstdint>

constexpr int32_t kIndexListSetCount = 5;

struct IndexList
{
    int32_t* indices = nullptr;
    int32_t size = 0;
    int32_t capacity = 0;

    // Frees what the list held, then storage for `capacity` values (none for 0 or less), size 0.
    static void Allocate(IndexList& list, int32_t capacity);
    // Frees the storage and clears the list.
    static void Free(IndexList& list);
    // Each list gets the capacity of its source's count.
    static void AllocateFromCounts(const IndexList (&sources)[kIndexListSetCount],
                                   IndexList (&lists)[kIndexListSetCount]);
};
