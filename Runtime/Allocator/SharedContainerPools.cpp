/*
 * Keeps both pools in a function-local static array that creation fills, lookup reads and
 * destruction empties.
 */
#include "Runtime/Allocator/SharedContainerPools.h"

#include "Runtime/Allocator/MemoryPool.h"

#include <memory>

namespace
{
constexpr uint32_t kBlockSizes[] = {72, 80};
constexpr uint32_t kBubbleSize = 32 * 1024;

std::unique_ptr<MemoryPool>& Pool(int32_t index)
{
    static std::unique_ptr<MemoryPool> s_Pools[2];
    return s_Pools[index];
}
} // namespace

void CreateSharedContainerPools()
{
    // Slot 0 is filled first and emptied last, so testing it alone covers both pools; after
    // destruction they can be made again.
    if (Pool(0))
        return;
    for (int32_t i = 0; i < 2; ++i)
    {
        Pool(i) = std::make_unique<MemoryPool>(kMemPoolAlloc, false, "mempoolalloc", kBlockSizes[i], kBubbleSize, 16);
        RegisterMemoryPool(Pool(i).get());
    }
}

void DestroySharedContainerPools()
{
    Pool(1).reset();
    Pool(0).reset();
}

MemoryPool* GetSharedContainerPool(int32_t index) { return index == 0 || index == 1 ? Pool(index).get() : nullptr; }
