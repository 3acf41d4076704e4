/*
 * Allocate claims an address range from the cursor, maps it, protects the last page, writes a
 * header in front of the block and records the pointer. Deallocate runs the other way: it removes
 * the pointer from the set, reads the header and unmaps the range. Reallocate is built from these
 * two. The set is consulted before a header is read, since the memory in front of a foreign
 * pointer may not be mapped.
 */
#include "Runtime/Allocator/DebugAllocator.h"

#include "Platform/System/PlatformVirtualMemory.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

DebugAllocator::DebugAllocator(const char* name) : BaseAllocator(name), m_PageSize(Platform::GetPageSize()), m_Cursor(0)
{
    // Start just above where the system places a fresh mapping now.
    void* probe = Platform::MapPages(nullptr, m_PageSize);
    // Without a probe the cursor stays 0, and the first placement test then accepts any address.
    if (probe)
    {
        m_Cursor.store(reinterpret_cast<uintptr_t>(probe) + m_PageSize, std::memory_order_relaxed);
        Platform::UnmapPages(probe, m_PageSize);
    }
}

DebugAllocator::BlockHeader DebugAllocator::ReadHeader(const void* ptr)
{
    BlockHeader header;
    // Copied bytewise because a block with alignment 1 can start at an odd address, which leaves
    // its header unaligned.
    std::memcpy(&header, static_cast<const char*>(ptr) - sizeof(BlockHeader), sizeof(BlockHeader));
    return header;
}

void* DebugAllocator::Allocate(size_t size, size_t align)
{
    if (align == 0)
        align = 1;
    const size_t page = m_PageSize;
    if (size > SIZE_MAX - align - 2 * page - 15)
        return nullptr;
    // Rounding down still leaves at least size + align + 16 bytes before the guard page: block,
    // alignment shift and header. With 4 KiB pages, 96 bytes at alignment 16 give 8319, rounded to
    // 8192.
    const size_t length = (size + align + 2 * page + 15) & ~(page - 1);
    if (length - size > 0xFFFF)
        return nullptr;

    char* mapping = nullptr;
    for (int attempt = 0; attempt < kMaxPlacementTries && !mapping; ++attempt)
    {
        // Retry n adds 2^n - 1 extra pages, so 1, 3, then 7. fetch_add returns the old cursor, so
        // a jump takes effect from the following claim.
        const uint64_t advance = attempt == 0 ? length : length + ((uint64_t(1) << attempt) - 1) * page;
        const uint64_t wanted = m_Cursor.fetch_add(advance, std::memory_order_relaxed);
        char* placed = static_cast<char*>(Platform::MapPages(reinterpret_cast<void*>(wanted), length));
        if (!placed)
            continue;
        // Below the cursor the range may be one that was freed not long ago: try further up.
        if (reinterpret_cast<uintptr_t>(placed) + page < wanted)
        {
            Platform::UnmapPages(placed, length);
            continue;
        }
        mapping = placed;
    }
    if (!mapping)
        return nullptr;

    char* guard = mapping + length - page;
    if (m_GuardMode == kGuardReadOnly)
        Platform::ProtectPages(guard, page, Platform::PageProtection::ReadOnly);
    else if (m_GuardMode == kGuardInaccessible)
    {
        Platform::ProtectPages(guard, page, Platform::PageProtection::NoAccess);
        Platform::DiscardPages(guard, page);
    }

    // Rounds down, so 100 bytes at alignment 64 start 128 bytes before the guard, and the 28 bytes
    // after the block do not fault.
    char* ptr = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(guard - size) & ~uintptr_t(align - 1));
    const size_t distance = static_cast<size_t>(ptr - mapping);
    if (distance > 0xFFFF)
    {
        Platform::UnmapPages(mapping, length);
        return nullptr;
    }
    const BlockHeader header = {size, static_cast<uint16_t>(distance), static_cast<uint16_t>(length - size), kMagic};
    // Written before the pointer enters m_Blocks, because Owns and GetAllocationSize read the
    // header of a pointer they find there.
    std::memcpy(ptr - sizeof(BlockHeader), &header, sizeof(BlockHeader));
    m_Blocks.Insert(ptr);

    Mutex::AutoLock lock(m_StatsMutex);
    RegisterAllocationStats(size, length - size);
    m_ReservedBytes += length;
    return ptr;
}

void* DebugAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (!ptr)
        return Allocate(size, align);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    // A foreign pointer has no known size to copy, so it gives null and is left alone.
    if (!Owns(ptr))
        return nullptr;
    void* block = Allocate(size, align);
    if (!block)
        return nullptr;
    const size_t oldSize = GetAllocationSize(ptr);
    std::memcpy(block, ptr, oldSize < size ? oldSize : size);
    // Freed last: this unmaps the source of the copy. When Allocate fails, the old block stays
    // valid.
    Deallocate(ptr);
    return block;
}

void DebugAllocator::Deallocate(void* ptr)
{
    if (!ptr)
        return;
    // Erasing first means a second free finds no entry and does not read a header that is already
    // unmapped.
    if (!m_Blocks.Erase(ptr))
    {
        GetMemoryManager().DeallocateByOwner(ptr);
        return;
    }
    // Taken as a copy, since the header lies inside the mapping that is about to go.
    const BlockHeader header = ReadHeader(ptr);
    const size_t length = header.size + header.lengthMinusSize;
    {
        Mutex::AutoLock lock(m_StatsMutex);
        RegisterDeallocationStats(header.size, header.lengthMinusSize);
        m_ReservedBytes -= length;
    }
    Platform::UnmapPages(static_cast<char*>(ptr) - header.distanceFromMapping, length);
}

bool DebugAllocator::Owns(const void* ptr) const
{
    return ptr && m_Blocks.Contains(ptr) && ReadHeader(ptr).magic == kMagic;
}

size_t DebugAllocator::GetAllocationSize(const void* ptr) const
{
    return ptr && m_Blocks.Contains(ptr) ? static_cast<size_t>(ReadHeader(ptr).size) : 0;
}
