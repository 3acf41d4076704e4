#pragma once
// The system heap. Only allocators and their bookkeeping call these; everything else
// allocates through the memory manager.
#include <cstddef>

namespace Platform
{
void* SystemMalloc(size_t size);
void* SystemCalloc(size_t count, size_t size);
void* SystemRealloc(void* ptr, size_t size);
// Null when the system refuses; align must be a power of two.
void* SystemAlignedAlloc(size_t align, size_t size);
void SystemFree(void* ptr);
// The usable size the system heap reports for a block it handed out.
size_t SystemAllocationSize(void* ptr);
} // namespace Platform
