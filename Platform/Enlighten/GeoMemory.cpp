/*
 * Routes the kit's allocations through one global allocator pointer and supplies an implementation
 * over std::aligned_alloc that counts live blocks. The pointer is atomic, and each call loads it
 * once, so its null test and its use see the same allocator.
 */
#include "Platform/Enlighten/GeoMemory.h"

#include <cstdlib>

namespace Geo
{
namespace
{
std::atomic<IGeoMemoryAllocator*> g_Allocator{nullptr};
}

void* AnsiAllocator::AlignedAllocate(size_t size, size_t alignment, const char*, int, const char*)
{
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    // A power of two shares no bit with the value below it; 24 & 23 is 16, so 24 is refused.
    if ((alignment & (alignment - 1)) != 0)
        return nullptr;
    // std::aligned_alloc wants a multiple of the alignment: with 16, size 100 becomes 112 and size
    // 0 becomes 16.
    const size_t rounded = size == 0 ? alignment : (size + alignment - 1) & ~(alignment - 1);
    // A rounded value below size means the addition wrapped.
    if (rounded < size)
        return nullptr;
    void* p = std::aligned_alloc(alignment, rounded);
    if (p != nullptr)
        m_Live.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void AnsiAllocator::AlignedFree(void* ptr, const char*, int, const char*)
{
    if (ptr == nullptr)
        return;
    std::free(ptr);
    m_Live.fetch_sub(1, std::memory_order_relaxed);
}

void SetMemoryAllocator(IGeoMemoryAllocator* allocator) { g_Allocator.store(allocator); }

IGeoMemoryAllocator* GetMemoryAllocator() { return g_Allocator.load(); }

void* AlignedMalloc(size_t size, size_t alignment, const char* description, const char* file, int line)
{
    IGeoMemoryAllocator* allocator = g_Allocator.load();
    if (allocator == nullptr)
        return nullptr;
    return allocator->AlignedAllocate(size, alignment, file, line, description);
}

void AlignedFree(void* ptr, const char* description, const char* file, int line)
{
    IGeoMemoryAllocator* allocator = g_Allocator.load();
    if (ptr != nullptr && allocator != nullptr)
        allocator->AlignedFree(ptr, file, line, description);
}
} // namespace Geo
