/*
 * Hands out handles from a growing slot array with a free list threaded through it. A used slot
 * stores its own handle, while a free one stores the next free index under its old generation.
 * Allocation takes the list head and appends a slot only when the head equals the slot count.
 */
#include "Runtime/Allocator/HandleAllocator.h"

#include "Runtime/Allocator/AllocatorLog.h"

HandleAllocator::HandleAllocator(MemLabelId label) : m_Slots(label), m_FreeHead(1) { m_Slots.push_back(kIndexMask); }

HandleAllocator::~HandleAllocator()
{
    m_Slots.clear_dealloc();
    m_FreeHead = ~uint32_t(0);
}

uint32_t HandleAllocator::Allocate()
{
    const uint32_t index = m_FreeHead;
    if (index == m_Slots.size())
    {
        // A larger index would run into the generation bits.
        if (index >= kMaxSlots)
        {
            AllocatorErrorString("HandleAllocator: all handles are in use");
            return 0;
        }
        m_Slots.push_back(index + 1);
    }
    const uint32_t slot = m_Slots[index];
    m_FreeHead = slot & kIndexMask;
    // The generation wraps from 255 to 0, yet the handle stays nonzero because the index is at
    // least 1. Slot 1 first yields 0x01000001 and, once freed and reused, 0x02000001.
    const uint32_t generation = ((slot >> kGenerationShift) + 1) & 0xFF;
    const uint32_t handle = index | generation << kGenerationShift;
    m_Slots[index] = handle;
    return handle;
}

void HandleAllocator::Release(uint32_t index)
{
    m_Slots[index] = (m_Slots[index] & ~kIndexMask) | m_FreeHead;
    m_FreeHead = index;
}

void HandleAllocator::Free(uint32_t handle)
{
    if (IsValid(handle))
        Release(handle & kIndexMask);
}

void HandleAllocator::FreeIndex(uint32_t index)
{
    if (IsIndexInUse(index))
        Release(index);
}

void HandleAllocator::FreeAll()
{
    const uint32_t count = static_cast<uint32_t>(m_Slots.size());
    for (uint32_t index = 1; index < count; ++index)
    {
        // A free slot links to another index, so only slots in use match.
        if ((m_Slots[index] & kIndexMask) == index)
            Release(index);
    }
}
