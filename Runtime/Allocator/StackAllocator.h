#pragma once
// One thread's temporary-memory stack: allocation bumps a pointer inside a fixed buffer, blocks
// may be freed in any order (a block freed below the top stays reserved until everything above it
// is gone). Requests that do not fit go to the overflow label through the memory manager.
// Used by its own thread only: no locking.
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class StackAllocator final : public BaseAllocator
{
  public:
    // The buffer comes from the system heap; `overflowLabel` serves what does not fit.
    StackAllocator(size_t blockSize, MemLabelId overflowLabel, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override { Free(ptr); }
    // Frees blocks of the buffer and hands any other pointer to the overflow label: always true.
    bool DeallocateIfOwned(void* ptr) override
    {
        Free(ptr);
        return true;
    }
    bool Owns(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;
    // Restores the configured buffer once the stack is empty (after a failed buffer request).
    void FrameMaintenance(bool cleanup) override;

    // The in-buffer path alone, for the memory manager's TempAlloc calls: null when the request
    // needs an alignment above 16 or does not fit (Allocate then serves it).
    void* TryAllocateInBuffer(size_t size, size_t align);

    uint64_t GetUsedBytes() const override { return m_Usage >> 32; }
    int32_t GetAllocationCount() const override { return static_cast<int32_t>(m_Usage & 0xFFFFFFFFu); }
    // Every block counts one header.
    uint64_t GetBookkeepingBytes() const override { return uint64_t(GetAllocationCount()) * kHeaderSize; }

    bool IsEmpty() const { return m_Top == &s_Bottom; }
    MemLabelId GetOverflowLabel() const { return m_OverflowLabel; }

    static constexpr size_t kHeaderSize = 16;

  private:
    // Sits in the 16 bytes before each block.
    struct BlockHeader
    {
        char* previousTop;
        uint32_t sizeAndFreed; // size | kFreedFlag
        // Bytes between the free start before this block was placed and this header, so popping
        // the block restores the free start without reading the block below; kFreedBelowFlag
        // when blocks under this one may be marked freed, so popping it must walk down.
        uint32_t gapBefore;
    };
    // Both flags sit in the top bit: a live block's size word is its size, and a gap (below twice
    // an alignment of at most 2^30) is the gap word of a block without freed blocks under it.
    static constexpr uint32_t kFreedFlag = uint32_t(1) << 31;
    static constexpr uint32_t kFreedBelowFlag = uint32_t(1) << 31;
    static constexpr size_t kMaxBlockSize = (size_t(1) << 31) - 1;

    // The top of an empty stack, the previous top of its first block.
    inline static char s_Bottom = 0;

    static BlockHeader* HeaderOf(const void* ptr)
    {
        return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) - kHeaderSize);
    }
    // One block of `size` bytes in m_Usage.
    static uint64_t UsageOf(uint64_t size) { return (size << 32) | 1; }
    static size_t BlockSizeOf(const void* ptr) { return HeaderOf(ptr)->sizeAndFreed & ~kFreedFlag; }
    static char* AlignUp(char* ptr, uintptr_t align)
    {
        return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(ptr) + align - 1) & ~(align - 1));
    }
    bool InBuffer(const void* ptr) const
    {
        const char* address = static_cast<const char*>(ptr);
        return address >= m_Buffer && address < m_BufferEnd;
    }
    void Free(void* ptr);
    void FreeBelowTop(void* ptr);
    // Pops the top and every freed block under it.
    void PopTop(BlockHeader* topHeader);
    // Alignments above 16, and requests that do not fit.
    void* AllocateSlow(size_t size, size_t align);
    // `freeStartAfter` is the end of the block rounded up to 16, at most m_FreeLimit.
    void* Place(char* block, size_t size, char* freeStartAfter);
    void* AllocateOverflow(size_t size, size_t align);
    void FreeOverflow(void* ptr);
    void SetBuffer(char* buffer, size_t size);

    // m_Top and m_FreeStart change together on every call but are kept apart: stored side by side,
    // the compiler merges them into one 16-byte store, which the next call cannot read back
    // without a store-forwarding stall.
    // &s_Bottom when empty, never null: a null pointer is never taken for the top.
    char* m_Top = &s_Bottom;
    char* m_BufferEnd = nullptr;
    // The end of the top block rounded up to 16 (the buffer start when empty): a 16-aligned block
    // goes right after its header there.
    char* m_FreeStart = nullptr;
    // The buffer end, or 2^31 bytes into a larger buffer, rounded down to 16: a block fits when its
    // end rounded up to 16 lies at or below it, one comparison with the next free start.
    char* m_FreeLimit = nullptr;
    char* m_Buffer = nullptr;
    // The used bytes of the buffer's live blocks over their count, so that each call changes both
    // with one addition. Used bytes stay below 2^32: blocks end within 2^31 bytes of the buffer
    // start but for a top grown in place, which stays below 2^31 bytes itself.
    uint64_t m_Usage = 0;
    // Blocks marked freed below the top.
    int32_t m_FreedBelowTop = 0;
    size_t m_BlockSize;
    MemLabelId m_OverflowLabel;
};

inline void* StackAllocator::TryAllocateInBuffer(size_t size, size_t align)
{
    // From the free start directly (it is 16-aligned), one step shorter than from the block: the
    // next allocation waits on this value. Compared as integers: addresses lie below 2^63, so with
    // the size below it too the sum cannot wrap, and the limit keeps a fitting block's size within
    // kMaxBlockSize.
    static_assert(sizeof(uintptr_t) == 8);
    const uintptr_t freeStart = reinterpret_cast<uintptr_t>(m_FreeStart);
    const uintptr_t freeStartAfter = freeStart + ((size + kHeaderSize + 15) & ~uintptr_t(15));
    if (align > kHeaderSize || size > SIZE_MAX / 2 || freeStartAfter > reinterpret_cast<uintptr_t>(m_FreeLimit))
        return nullptr;
    return Place(reinterpret_cast<char*>(freeStart + kHeaderSize), size, reinterpret_cast<char*>(freeStartAfter));
}

inline void* StackAllocator::Allocate(size_t size, size_t align)
{
    if (void* ptr = TryAllocateInBuffer(size, align))
        return ptr;
    return AllocateSlow(size, align);
}

inline void* StackAllocator::Place(char* block, size_t size, char* freeStartAfter)
{
    BlockHeader* header = HeaderOf(block);
    header->previousTop = m_Top;
    // The size word and the gap in one store (little-endian: the size word first).
    const uint64_t sizeAndGap =
        uint64_t(size) | uint64_t(static_cast<uint32_t>(reinterpret_cast<char*>(header) - m_FreeStart)) << 32;
    static_assert(offsetof(BlockHeader, gapBefore) == offsetof(BlockHeader, sizeAndFreed) + 4);
    std::memcpy(reinterpret_cast<char*>(header) + offsetof(BlockHeader, sizeAndFreed), &sizeAndGap, sizeof(sizeAndGap));
    m_Top = block;
    m_FreeStart = freeStartAfter;
    m_Usage += UsageOf(size);
    // A branch rather than a select: past the first frames the peak is rarely raised, and an
    // unconditional store would cost one more store on every allocation.
    if ((m_Usage >> 32) > m_PeakUsedBytes) [[unlikely]]
        m_PeakUsedBytes = m_Usage >> 32;
    return block;
}

inline void StackAllocator::Free(void* ptr)
{
    if (ptr != m_Top)
    {
        FreeBelowTop(ptr);
        return;
    }
    // Not marked: a popped block lies at or above the free start, which is how a second free of
    // it is recognised (FreeBelowTop). The top is never marked freed, so its size word is its size.
    BlockHeader* header = HeaderOf(ptr);
    const uint32_t gapBefore = header->gapBefore;
    m_Usage -= UsageOf(header->sizeAndFreed);
    if (gapBefore & kFreedBelowFlag) [[unlikely]]
    {
        PopTop(header);
        return;
    }
    m_Top = header->previousTop;
    m_FreeStart = reinterpret_cast<char*>(header) - gapBefore;
}
