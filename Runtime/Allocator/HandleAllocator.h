#pragma once
// 32-bit handles: a 24-bit slot index and an 8-bit generation above it, so a handle kept after
// its slot was freed and reused no longer validates. Free slots form a list through their
// index bits and keep their generation. Slot 0 is reserved: 0 is never a valid handle. Not
// locked: the owner serialises access.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class HandleAllocator
{
  public:
    static constexpr uint32_t kIndexMask = 0xFFFFFF;
    static constexpr uint32_t kGenerationShift = 24;
    // The free list ends at the slot count, so the last usable index is one below the mask.
    static constexpr uint32_t kMaxSlots = kIndexMask;

    explicit HandleAllocator(MemLabelId label);
    ~HandleAllocator();
    HandleAllocator(const HandleAllocator&) = delete;
    HandleAllocator& operator=(const HandleAllocator&) = delete;

    // 0 (and an error) once all kMaxSlots - 1 indices are in use.
    uint32_t Allocate();
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }
    // A handle or index that is not in use (already freed, stale, never handed out) is ignored,
    // so a double free cannot put one slot on the free list twice.
    void Free(uint32_t handle);
    void FreeIndex(uint32_t index);
    void FreeAll();

    bool IsValid(uint32_t handle) const
    {
        const uint32_t index = handle & kIndexMask;
        return index < m_Slots.size() && m_Slots[index] == handle;
    }

    static uint32_t GetIndex(uint32_t handle) { return handle & kIndexMask; }
    static uint32_t GetGeneration(uint32_t handle) { return handle >> kGenerationShift; }
    size_t GetSlotCount() const { return m_Slots.size(); }

  private:
    bool IsIndexInUse(uint32_t index) const
    {
        return index != 0 && index < m_Slots.size() && (m_Slots[index] & kIndexMask) == index;
    }
    void Release(uint32_t index);

    dynamic_array<uint32_t> m_Slots;
    uint32_t m_FreeHead;
};
