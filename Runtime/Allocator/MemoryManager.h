#pragma once
// The engine's allocation calls. Every allocation names a memory label and is freed under the
// same label; the memory manager routes it to that label's allocator. Callable from any thread
// and before runtime start-up (static initialisers are served by the fallback allocator).
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <new>

class BaseAllocator;

enum AllocateOptions : int32_t
{
    kAllocateOptionNone = 0,
    // Return null instead of reporting when the memory cannot be had.
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

void* AllocateWithLabel(size_t size, size_t align, MemLabelId label, int32_t options, const char* file, int32_t line);
void* NewWithLabel(size_t size, MemLabelId label, size_t align, const char* file, int32_t line);
void* ReallocateWithLabel(void* ptr, size_t size, size_t align, MemLabelId label, int32_t options, const char* file,
                          int32_t line);
void FreeWithLabel(void* ptr, MemLabelId label);
void FreeWithLabelNoexcept(void* ptr, MemLabelId label) noexcept;

// Zero-filled system memory for allocator bookkeeping; null (and an error) when count x size overflows.
void* SystemCallocChecked(size_t count, size_t size);

// Engine call sites pass the empty file text.
#define VORUN_MALLOC(label, size) AllocateWithLabel((size), 16, (label), kAllocateOptionNone, "", __LINE__)
#define VORUN_MALLOC_ALIGNED(label, size, align)                                                                     \
    AllocateWithLabel((size), (align), (label), kAllocateOptionNone, "", __LINE__)
#define VORUN_REALLOC_ALIGNED(label, ptr, size, align)                                                               \
    ReallocateWithLabel((ptr), (size), (align), (label), kAllocateOptionNone, "", __LINE__)
#define VORUN_FREE(label, ptr) FreeWithLabel((ptr), (label))

// Construction and destruction of engine objects under a label.
#define VORUN_NEW(type, label) new (NewWithLabel(sizeof(type), (label), alignof(type), "", __LINE__)) type
template <typename T> inline void DeleteWithLabel(T* object, MemLabelId label)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeWithLabel(const_cast<void*>(static_cast<const void*>(object)), label);
}
#define VORUN_DELETE(ptr, label)                                                                                     \
    do                                                                                                               \
    {                                                                                                                \
        DeleteWithLabel((ptr), (label));                                                                             \
        (ptr) = nullptr;                                                                                             \
    } while (0)
