#pragma once
// The system memory source of the heap allocators: the platform's malloc family. A type, not an
// object, so allocators take it as a template argument and tests can substitute their own.
#include "Platform/System/PlatformSystemHeap.h"

#include <cstddef>

struct LowLevelAllocator
{
    // Null when the system refuses.
    static void* Malloc(size_t size) { return Platform::SystemMalloc(size); }
    // Null when the system refuses; the old block then stays valid.
    static void* Realloc(void* ptr, size_t size) { return Platform::SystemRealloc(ptr, size); }
    static void Free(void* ptr) { Platform::SystemFree(ptr); }
};
