/*
 * Manages the aligned storage of index lists, with every allocation going through Free first so
 * that a list can be reused.
 */
#include "Runtime/Culling/IndexList.h"

#include "Runtime/Allocator/MemoryManager.h"

void IndexList::Allocate(IndexList& list, int32_t capacity)
{
    // Reads the old pointer, so the list must be initialised, not raw memory.
    Free(list);
    if (capacity <= 0)
        return;
    list.indices = static_cast<int32_t*>(
        AllocateWithLabel(sizeof(int32_t) * size_t(capacity), 16, kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__));
    list.capacity = capacity;
}

void IndexList::Free(IndexList& list)
{
    if (list.indices != nullptr)
        FreeWithLabel(list.indices, kMemTempJobAlloc);
    list = IndexList();
}

void IndexList::AllocateFromCounts(const IndexList (&sources)[kIndexListSetCount],
                                   IndexList (&lists)[kIndexListSetCount])
{
    // The source's size counts, not its capacity: size 2 of capacity 4 gives capacity 2.
    for (int32_t j = 0; j < kIndexListSetCount; ++j)
        Allocate(lists[j], sources[j].size);
}
