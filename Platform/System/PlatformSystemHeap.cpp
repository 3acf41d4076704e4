/*
 * Forwards to the C library's heap, so blocks from any of the allocating calls here are released
 * through SystemFree.
 */
#include "Platform/System/PlatformSystemHeap.h"

#include <cstdlib>
#include <malloc.h>

namespace Platform
{
void* SystemMalloc(size_t size) { return std::malloc(size); }
void* SystemCalloc(size_t count, size_t size) { return std::calloc(count, size); }
void* SystemRealloc(void* ptr, size_t size) { return std::realloc(ptr, size); }

void* SystemAlignedAlloc(size_t align, size_t size)
{
    void* ptr = nullptr;
    // posix_memalign rejects alignments below a pointer's size; with 8-byte pointers, 4 becomes 8.
    if (align < sizeof(void*))
        align = sizeof(void*);
    return posix_memalign(&ptr, align, size) == 0 ? ptr : nullptr;
}

void SystemFree(void* ptr) { std::free(ptr); }
size_t SystemAllocationSize(void* ptr) { return ptr ? malloc_usable_size(ptr) : 0; }
} // namespace Platform
