#pragma once
// The general-purpose allocator ("ALLOC_DEFAULT", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"):
// every block is a system block with an 8-byte header word in front of the returned pointer,
// (requested size << 1) | padded flag. The system block is size + align + 7 bytes; the bytes in
// front of the header (the alignment gap) are filled with 0xAA, and a non-empty gap stores its
// length (int32) just before the header and sets the padded flag. Ownership is recorded in a
// sparse bit map, so Owns never reads memory it did not hand out.
//
// Thread-safe: statistics and the map are guarded by the allocator's mutex; the system calls that
// hand memory out happen outside it, those that give memory back after the map forgot the block.
// `LLAlloc` is the system memory source (LowLevelAllocator, or a test double).
#include "Runtime/Allocator/AllocationOwnershipMap.h"
#include "Runtime/Allocator/AllocatorLog.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Primitives/Mutex.h"

#include <cstdint>
#include <cstring>

namespace VorunDefaultAllocatorDetail
{
// Per-block overhead the statistics count, whatever the real gap.
constexpr uint64_t kBookkeepingPerBlock = 23;
constexpr uint8_t kGapFill = 0xAA;

inline uint64_t& HeaderWord(void* ptr) { return *reinterpret_cast<uint64_t*>(static_cast<char*>(ptr) - 8); }
inline uint64_t HeaderWord(const void* ptr)
{
    return *reinterpret_cast<const uint64_t*>(static_cast<const char*>(ptr) - 8);
}
inline size_t GapLength(const void* ptr)
{
    return (HeaderWord(ptr) & 1)
               ? static_cast<size_t>(*reinterpret_cast<const int32_t*>(static_cast<const char*>(ptr) - 12))
               : 0;
}
inline void* RawBlock(void* ptr) { return static_cast<char*>(ptr) - 8 - GapLength(ptr); }
inline size_t AlignedHeaderOffset(const void* raw, size_t align)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(raw) + 8;
    return static_cast<size_t>(((address + align - 1) & ~uintptr_t(align - 1)) - reinterpret_cast<uintptr_t>(raw));
}
// Writes the gap fill, the gap length and the header word for a block of `size` bytes at the
// first 8-byte-headed address of `raw` aligned to `align`; returns that address.
inline void* WriteHeader(void* raw, size_t size, size_t align)
{
    char* ptr = static_cast<char*>(raw) + AlignedHeaderOffset(raw, align);
    const size_t gap = static_cast<size_t>(ptr - static_cast<char*>(raw)) - 8;
    std::memset(raw, kGapFill, gap);
    uint64_t header = static_cast<uint64_t>(size) << 1;
    if (gap)
    {
        *reinterpret_cast<int32_t*>(ptr - 12) = static_cast<int32_t>(gap);
        header |= 1;
    }
    HeaderWord(ptr) = header;
    return ptr;
}
} // namespace VorunDefaultAllocatorDetail

template <class LLAlloc> class VorunDefaultAllocator : public BaseAllocator
{
  public:
    explicit VorunDefaultAllocator(const char* name) : BaseAllocator(name), m_OwnershipMap(&m_BookKeepingBytes) {}
    // Blocks still alive stay with the system; only the ownership map is released.
    ~VorunDefaultAllocator() override = default;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    // One lock instead of Owns followed by Deallocate.
    bool DeallocateIfOwned(void* ptr) override;
    bool Owns(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override
    {
        return ptr ? static_cast<size_t>(VorunDefaultAllocatorDetail::HeaderWord(ptr) >> 1) : 0;
    }

  private:
    static size_t SanitizeAlign(size_t align) { return align < 8 ? 8 : align; }
    void FreeOwned(void* ptr);
    void LogRegionWarningIfPending();

    mutable Mutex m_Mutex;
    AllocationOwnershipMap m_OwnershipMap;
};

template <class LLAlloc> void VorunDefaultAllocator<LLAlloc>::LogRegionWarningIfPending()
{
    bool warn;
    {
        Mutex::AutoLock lock(m_Mutex);
        warn = m_OwnershipMap.TakeRegionWarning();
    }
    if (warn)
        PostAllocatorMessage("Using memoryadresses from more that 16GB of memory", kLogModeError, 0);
}

template <class LLAlloc> void* VorunDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t align)
{
    using namespace VorunDefaultAllocatorDetail;
    align = SanitizeAlign(align);
    if (size > SIZE_MAX - align - 7)
        return nullptr;
    void* raw = LLAlloc::Malloc(size + align + 7);
    if (!raw)
        return nullptr;
    void* ptr = WriteHeader(raw, size, align);

    bool recorded;
    bool warn;
    {
        Mutex::AutoLock lock(m_Mutex);
        recorded = m_OwnershipMap.Insert(ptr);
        warn = m_OwnershipMap.TakeRegionWarning();
        if (recorded)
        {
            RegisterAllocationStats(size, kBookkeepingPerBlock);
            m_ReservedBytes += size + kBookkeepingPerBlock;
        }
    }
    if (warn)
        PostAllocatorMessage("Using memoryadresses from more that 16GB of memory", kLogModeError, 0);
    if (!recorded)
    {
        // A block this allocator cannot recognise later must not be handed out.
        LLAlloc::Free(raw);
        return nullptr;
    }
    return ptr;
}

template <class LLAlloc> void* VorunDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t align)
{
    using namespace VorunDefaultAllocatorDetail;
    if (!ptr)
        return Allocate(size, align);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    align = SanitizeAlign(align);
    if (size > SIZE_MAX - align - 7)
        return nullptr;

    void* result;
    {
        // The system call happens under the lock: between the system releasing the old address and
        // the map forgetting it, another thread could be handed the same address.
        Mutex::AutoLock lock(m_Mutex);
        const size_t oldSize = GetAllocationSize(ptr);
        const size_t oldOffset = static_cast<size_t>(static_cast<char*>(ptr) - static_cast<char*>(RawBlock(ptr)));
        const size_t kept = oldSize < size ? oldSize : size;
        // A block made with a larger alignment may keep its data further in than the new gap needs.
        size_t rawSize = size + align + 7;
        if (oldOffset + kept > rawSize)
            rawSize = oldOffset + kept;
        void* raw = LLAlloc::Realloc(RawBlock(ptr), rawSize);
        if (!raw)
            return nullptr; // the old block stays valid and recorded

        const size_t newOffset = AlignedHeaderOffset(raw, align);
        if (newOffset != oldOffset)
            std::memmove(static_cast<char*>(raw) + newOffset, static_cast<char*>(raw) + oldOffset, kept);
        result = WriteHeader(raw, size, align);

        m_UsedBytes += size;
        m_UsedBytes -= oldSize;
        m_ReservedBytes += size;
        m_ReservedBytes -= oldSize;
        if (m_UsedBytes > m_PeakUsedBytes)
            m_PeakUsedBytes = m_UsedBytes;
        if (result != ptr)
        {
            m_OwnershipMap.Remove(ptr);
            // Insert can only fail when the system has no 1 KiB left for a node; the block then
            // stays valid but unrecorded, and a later free reaches the system free via the owner search.
            m_OwnershipMap.Insert(result);
        }
    }
    LogRegionWarningIfPending();
    return result;
}

template <class LLAlloc> void VorunDefaultAllocator<LLAlloc>::FreeOwned(void* ptr)
{
    // Called under the lock with the block already forgotten by the map.
    const uint64_t size = GetAllocationSize(ptr);
    RegisterDeallocationStats(size, VorunDefaultAllocatorDetail::kBookkeepingPerBlock);
    m_ReservedBytes -= size + VorunDefaultAllocatorDetail::kBookkeepingPerBlock;
}

template <class LLAlloc> void VorunDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    if (!ptr)
        return;
    {
        Mutex::AutoLock lock(m_Mutex);
        m_OwnershipMap.Remove(ptr);
        FreeOwned(ptr);
    }
    LLAlloc::Free(VorunDefaultAllocatorDetail::RawBlock(ptr));
}

template <class LLAlloc> bool VorunDefaultAllocator<LLAlloc>::DeallocateIfOwned(void* ptr)
{
    if (!ptr)
        return false;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_OwnershipMap.Remove(ptr))
            return false;
        FreeOwned(ptr);
    }
    LLAlloc::Free(VorunDefaultAllocatorDetail::RawBlock(ptr));
    return true;
}

template <class LLAlloc> bool VorunDefaultAllocator<LLAlloc>::Owns(const void* ptr) const
{
    if (!ptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    return m_OwnershipMap.Contains(ptr);
}

extern template class VorunDefaultAllocator<LowLevelAllocator>;
