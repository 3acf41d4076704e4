/*
 * Hands out memory by moving a cursor through the newest block, and chains a further block when a
 * request does not fit. Requests are served from the last block only, so room left in an earlier
 * one stays unused until the release. Each block is a single allocation with its header in front
 * of the data, so walking the chain is enough to free everything. When a block cannot be
 * allocated, the chain and the cursor stay as they were.
 */
#include "Runtime/Animation/Vintral/ChainedAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>

namespace vintral
{
namespace memory
{
namespace
{
// The mask needs a power of two: 13 at alignment 4 becomes 16 with the low two bits cleared, 16.
uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
}
} // namespace

ChainedAllocator::ChainedAllocator(MemLabelId label) : m_Label(label) {}

ChainedAllocator::~ChainedAllocator() { ReleaseAll(); }

ChainedAllocator::BlockHeader* ChainedAllocator::CreateBlock(size_t capacity, size_t alignment)
{
    // The block is 16-aligned, so the header's 24 bytes plus 8 cover every alignment up to 16.
    const size_t padding = alignment <= 16 ? 8 : alignment;
    // For 5000 bytes at alignment 8: 24 + 8 + 5000 = 5032, rounded up to 5040; the data runs from
    // byte 24 to 5024.
    const size_t request = AlignUp(sizeof(BlockHeader) + padding + capacity, 16);
    void* memory = AllocateWithLabel(request, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    BlockHeader* block = static_cast<BlockHeader*>(memory);
    block->next = nullptr;
    block->dataStart =
        reinterpret_cast<uint8_t*>(AlignUp(reinterpret_cast<uintptr_t>(block) + sizeof(BlockHeader), alignment));
    block->capacity = capacity;
    return block;
}

void ChainedAllocator::Append(BlockHeader* block)
{
    if (m_Current == nullptr)
        m_First = block;
    else
        m_Current->next = block;
    m_Current = block;
    m_Cursor = block->dataStart;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_Current != nullptr)
    {
        const uintptr_t p = AlignUp(reinterpret_cast<uintptr_t>(m_Cursor), alignment);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_Current->dataStart) + m_Current->capacity;
        // Aligning can push p past end, where end - p would wrap to a huge value, so p is tested
        // first. Comparing size with the room left keeps p + size from overflowing.
        if (p <= end && size <= end - p)
        {
            m_Cursor = reinterpret_cast<uint8_t*>(p + size);
            return reinterpret_cast<void*>(p);
        }
    }
    BlockHeader* block = CreateBlock(std::max(m_BlockSize, size), alignment);
    if (block == nullptr)
        return nullptr;
    Append(block);
    // Needs no further check: CreateBlock aligned dataStart for this request and the capacity is
    // at least size.
    uint8_t* p = m_Cursor;
    m_Cursor = p + size;
    return p;
}

void ChainedAllocator::Reserve(size_t size)
{
    if (size == 0)
        return;
    // The 24-byte header takes 32 bytes to keep the data 16-aligned; a size of 100 requests 112 +
    // 32 = 144, yet the capacity stays 100.
    const size_t request = AlignUp(size, 16) + 32;
    void* memory = AllocateWithLabel(request, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    BlockHeader* block = static_cast<BlockHeader*>(memory);
    block->next = nullptr;
    block->dataStart = static_cast<uint8_t*>(memory) + 32;
    block->capacity = size;
    Append(block);
}

void ChainedAllocator::ReleaseAll()
{
    BlockHeader* block = m_First;
    while (block != nullptr)
    {
        // The link lies inside the block, so it is read before the block is freed.
        BlockHeader* next = block->next;
        FreeWithLabel(block, m_Label);
        block = next;
    }
    m_First = nullptr;
    m_Current = nullptr;
    m_Cursor = nullptr;
}

size_t ChainedAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (const BlockHeader* block = m_First; block != nullptr; block = block->next)
        ++count;
    return count;
}

size_t ChainedAllocator::GetCurrentBlockCapacity() const
{
    return m_Current != nullptr ? static_cast<size_t>(m_Current->capacity) : 0;
}

const uint8_t* ChainedAllocator::GetCurrentBlockData() const
{
    return m_Current != nullptr ? m_Current->dataStart : nullptr;
}
} // namespace memory
} // namespace vintral
