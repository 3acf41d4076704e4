#include "Runtime/Allocator/BatchAllocator.h"

#include "Runtime/Allocator/AllocatorLog.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

namespace
{
constexpr bool IsPowerOfTwo(uint64_t value) { return value != 0 && (value & (value - 1)) == 0; }

// False when the rounded value does not fit.
bool RoundUp(uint64_t value, uint64_t alignment, uint64_t& rounded)
{
    if (value > UINT64_MAX - (alignment - 1))
        return false;
    rounded = (value + alignment - 1) & ~(alignment - 1);
    return true;
}
} // namespace

BatchAllocator::BatchAllocator() : m_TotalSize(0), m_EntryCount(0), m_Alignment(4), m_Entries(), m_Invalid(false) {}

void BatchAllocator::Invalidate(const char* reason)
{
    if (!m_Invalid)
        AllocatorErrorString(reason);
    m_Invalid = true;
}

void BatchAllocator::Add(void* location, int32_t parentIndex, size_t elementSize, size_t count, size_t alignment)
{
    if (m_EntryCount >= static_cast<uint64_t>(kMaxEntries))
        return Invalidate("BatchAllocator: too many entries");
    if (parentIndex < kAbsoluteLocation || (parentIndex >= 0 && static_cast<uint64_t>(parentIndex) >= m_EntryCount))
        return Invalidate("BatchAllocator: the parent must be an earlier entry");
    if (parentIndex == kAbsoluteLocation && location == nullptr)
        return Invalidate("BatchAllocator: no pointer to fill");
    if (!IsPowerOfTwo(alignment))
        return Invalidate("BatchAllocator: alignment must be a power of two");

    uint64_t offset = 0;
    if (!RoundUp(m_TotalSize, alignment, offset) || (elementSize != 0 && count > (UINT64_MAX - offset) / elementSize))
        return Invalidate("BatchAllocator: batch size overflows");

    m_Entries[m_EntryCount++] = Entry{location, parentIndex, offset};
    m_TotalSize = offset + elementSize * count;
    if (alignment > m_Alignment)
        m_Alignment = alignment;
}

void BatchAllocator::AlignNextTo64()
{
    if (!RoundUp(m_TotalSize, 64, m_TotalSize))
        return Invalidate("BatchAllocator: batch size overflows");
    if (m_Alignment < 64)
        m_Alignment = 64;
}

void* BatchAllocator::Commit(MemLabelId label)
{
    char* block = nullptr;
    if (!m_Invalid && m_EntryCount != 0)
        block =
            static_cast<char*>(AllocateWithLabel(m_TotalSize, m_Alignment, label, kAllocateOptionNone, "", __LINE__));
    if (block == nullptr)
    {
        // Entries inside the block have nowhere to write; the caller's own pointers read null.
        for (uint64_t i = 0; i < m_EntryCount; ++i)
        {
            if (m_Entries[i].parentIndex == kAbsoluteLocation)
                std::memset(m_Entries[i].location, 0, sizeof(void*));
        }
        return nullptr;
    }

    for (uint64_t i = 0; i < m_EntryCount; ++i)
    {
        const Entry& entry = m_Entries[i];
        char* pointerVariable =
            entry.parentIndex == kAbsoluteLocation
                ? static_cast<char*>(entry.location)
                : block + m_Entries[entry.parentIndex].offset + reinterpret_cast<uintptr_t>(entry.location);
        char* address = block + entry.offset;
        // Pointer fields inside the block need not be aligned for a plain store.
        std::memcpy(pointerVariable, &address, sizeof(address));
    }
    return block;
}
