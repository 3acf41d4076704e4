#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include "Platform/System/PlatformSystemHeap.h"

#include <cstring>

// A block that the set could not record (its table could not grow) is still a valid system block:
// the memory manager's owner search finds no owner for it and hands it to the system free, which
// is right. So a failed insert does not fail the allocation.

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t align)
{
    void* ptr = align > 8 ? Platform::SystemAlignedAlloc(align, size) : Platform::SystemMalloc(size);
    if (ptr)
        m_Blocks.Insert(ptr);
    return ptr;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (!ptr)
        return Allocate(size, align);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    if (!m_Blocks.Contains(ptr))
        return nullptr; // not ours: neither its size nor its heap is known

    if (align > 8)
    {
        void* block = Platform::SystemAlignedAlloc(align, size);
        if (!block)
            return nullptr;
        m_Blocks.Insert(block);
        const size_t oldSize = Platform::SystemAllocationSize(ptr);
        std::memcpy(block, ptr, size < oldSize ? size : oldSize);
        Deallocate(ptr);
        return block;
    }

    // Forget the address before the system may hand it to another thread.
    m_Blocks.Erase(ptr);
    void* block = Platform::SystemRealloc(ptr, size);
    m_Blocks.Insert(block ? block : ptr);
    return block;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    if (!ptr)
        return;
    m_Blocks.Erase(ptr);
    Platform::SystemFree(ptr);
}

bool IphoneNewLabelAllocator::DeallocateIfOwned(void* ptr)
{
    if (!m_Blocks.Erase(ptr))
        return false;
    Platform::SystemFree(ptr);
    return true;
}

bool IphoneNewLabelAllocator::Owns(const void* ptr) const { return m_Blocks.Contains(ptr); }

size_t IphoneNewLabelAllocator::GetAllocationSize(const void* ptr) const
{
    return m_Blocks.Contains(ptr) ? Platform::SystemAllocationSize(const_cast<void*>(ptr)) : 0;
}
