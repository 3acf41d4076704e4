// The program's global operator new and delete, routed through the memory manager under label
// NewDelete. Built as an object file that every executable linking RuntimeAllocator gets on its
// link line directly (not from the archive), so the replacement cannot be dropped by link order.
#include "Runtime/Allocator/MemoryManager.h"

#include <new>

namespace
{
constexpr size_t kNewDeleteAlignment = 16;

inline size_t NewAlignment(std::align_val_t align)
{
    const size_t value = static_cast<size_t>(align);
    return value > kNewDeleteAlignment ? value : kNewDeleteAlignment;
}

// Throwing forms: size 0 becomes 4; a failed request has been reported and throws.
inline void* NewOrThrow(size_t size, size_t align, const char* text)
{
    void* ptr = GetMemoryManager().Allocate(size ? size : 4, align, kMemNewDelete, kAllocateOptionNone, text, 0);
    if (!ptr)
        throw std::bad_alloc();
    return ptr;
}

// Non-throwing forms: the size unchanged, anything thrown on the way swallowed.
inline void* NewNoThrow(size_t size, size_t align, const char* text) noexcept
{
    try
    {
        return GetMemoryManager().Allocate(size, align, kMemNewDelete, kAllocateOptionNone, text, 0);
    }
    catch (...)
    {
        return nullptr;
    }
}

inline void Delete(void* ptr) noexcept { GetMemoryManager().Deallocate(ptr, kMemNewDelete); }
} // namespace

void* operator new(size_t size) { return NewOrThrow(size, kNewDeleteAlignment, "Overloaded New"); }
void* operator new[](size_t size) { return NewOrThrow(size, kNewDeleteAlignment, "Overloaded New[]"); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, kNewDeleteAlignment, "Overloaded New");
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, kNewDeleteAlignment, "Overloaded New[]");
}
void* operator new(size_t size, std::align_val_t align)
{
    return NewOrThrow(size, NewAlignment(align), "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t align)
{
    return NewOrThrow(size, NewAlignment(align), "Overloaded New[]");
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, NewAlignment(align), "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return NewNoThrow(size, NewAlignment(align), "Overloaded New[]");
}

void operator delete(void* ptr) noexcept { Delete(ptr); }
void operator delete[](void* ptr) noexcept { Delete(ptr); }
void operator delete(void* ptr, size_t) noexcept { Delete(ptr); }
void operator delete[](void* ptr, size_t) noexcept { Delete(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { Delete(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { Delete(ptr); }
void operator delete(void* ptr, std::align_val_t) noexcept { Delete(ptr); }
void operator delete[](void* ptr, std::align_val_t) noexcept { Delete(ptr); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { Delete(ptr); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { Delete(ptr); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { Delete(ptr); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { Delete(ptr); }
