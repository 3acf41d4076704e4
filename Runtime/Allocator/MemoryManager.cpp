// Temporary body over the system heap; replaced by the full memory manager.
#include "Runtime/Allocator/MemoryManager.h"

#include "Platform/System/PlatformSystemHeap.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

void* AllocateWithLabel(size_t size, size_t align, MemLabelId, int32_t, const char*, int32_t)
{
    return Platform::SystemAlignedAlloc(align < 16 ? 16 : align, size ? size : 1);
}

void* NewWithLabel(size_t size, MemLabelId label, size_t align, const char* file, int32_t line)
{
    return AllocateWithLabel(size, align, label, 0, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t align, MemLabelId, int32_t, const char*, int32_t)
{
    if (!ptr)
        return Platform::SystemAlignedAlloc(align < 16 ? 16 : align, size);
    void* p = Platform::SystemAlignedAlloc(align < 16 ? 16 : align, size);
    size_t old = Platform::SystemAllocationSize(ptr);
    std::memcpy(p, ptr, old < size ? old : size);
    Platform::SystemFree(ptr);
    return p;
}

void FreeWithLabel(void* ptr, MemLabelId) { Platform::SystemFree(ptr); }
void FreeWithLabelNoexcept(void* ptr, MemLabelId) noexcept { Platform::SystemFree(ptr); }
void* SystemCallocChecked(size_t count, size_t size) { return Platform::SystemCalloc(count, size); }
