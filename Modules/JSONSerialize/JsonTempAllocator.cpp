/*
 * Serves RapidJSON's allocation calls from the engine's temporary memory label, aligning blocks to
 * 16 bytes.
 */
#include "Modules/JSONSerialize/JsonTempAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
constexpr size_t kJsonBlockAlignment = 16;
} // namespace

void* JsonTempAllocator::Malloc(size_t size)
{
    return size != 0 ? VORUN_MALLOC_ALIGNED(kMemTempAlloc, size, kJsonBlockAlignment) : nullptr;
}

void* JsonTempAllocator::Realloc(void* block, size_t, size_t newSize)
{
    // Resizing to zero releases the block and gives null, as Malloc does for zero; the old pointer
    // is dead afterwards.
    if (newSize == 0)
    {
        Free(block);
        return nullptr;
    }
    return VORUN_REALLOC_ALIGNED(kMemTempAlloc, block, newSize, kJsonBlockAlignment);
}

void JsonTempAllocator::Free(void* block)
{
    if (block != nullptr)
        VORUN_FREE(kMemTempAlloc, block);
}
