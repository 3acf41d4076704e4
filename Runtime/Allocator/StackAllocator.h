#pragma once
// One thread's temporary-memory stack: allocation bumps a pointer inside a fixed buffer, blocks
// may be freed in any order (a block freed below the top stays reserved until everything above it
// is gone). Requests that do not fit go to the overflow label through the memory manager.
// Used by its own thread only: no locking.
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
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

    // Every block counts one header.
    uint64_t GetBookkeepingBytes() const override { return uint64_t(m_NumAllocations) * kHeaderSize; }

    bool IsEmpty() const { return m_Top == nullptr; }
    MemLabelId GetOverflowLabel() const { return m_OverflowLabel; }

    static constexpr size_t kHeaderSize = 16;

  private:
    // Sits in the 16 bytes before each block.
    struct BlockHeader
    {
        char* previousTop;
        uint32_t sizeAndFreed; // (size << 1) | freed
        // Bytes between the free start before this block was placed and this header, so popping
        // the block restores the free start without reading the block below.
        uint32_t gapBefore;
    };
    static constexpr uint32_t kFreedFlag = 1;
    // Sizes are kept in 31 bits of the header; alignment gaps must fit in 32.
    static constexpr size_t kMaxBlockSize = (size_t(1) << 31) - 1;

    static BlockHeader* HeaderOf(const void* ptr)
    {
        return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) - kHeaderSize);
    }
    static size_t BlockSizeOf(const void* ptr) { return HeaderOf(ptr)->sizeAndFreed >> 1; }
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
    // `freeStartAfter` is the end of the block rounded up to 16.
    void* Place(char* block, size_t size, char* freeStartAfter);
    void* AllocateOverflow(size_t size, size_t align);
    void FreeOverflow(void* ptr);
    void SetBuffer(char* buffer, size_t size);

    // m_Top and m_FreeStart change together on every call but are kept apart: stored side by side,
    // the compiler merges them into one 16-byte store, which the next call cannot read back
    // without a store-forwarding stall.
    char* m_Top = nullptr;
    char* m_BufferEnd = nullptr;
    // The end of the top block rounded up to 16 (the buffer start when empty): a 16-aligned block
    // goes right after its header there.
    char* m_FreeStart = nullptr;
    char* m_Buffer = nullptr;
    // Blocks marked freed below the top; while there are none, popping needs no walk.
    int32_t m_FreedBelowTop = 0;
    size_t m_BlockSize;
    MemLabelId m_OverflowLabel;
};

inline void* StackAllocator::TryAllocateInBuffer(size_t size, size_t align)
{
    // Compared as integers: past a full buffer the candidate block lies beyond its end.
    const uintptr_t freeStart = reinterpret_cast<uintptr_t>(m_FreeStart);
    const uintptr_t block = freeStart + kHeaderSize;
    const uintptr_t bufferEnd = reinterpret_cast<uintptr_t>(m_BufferEnd);
    if (align > kHeaderSize || size > kMaxBlockSize || block > bufferEnd || size > bufferEnd - block)
        return nullptr;
    // From the free start directly (it is 16-aligned), one step shorter than from the block: the
    // next allocation waits on this value.
    const uintptr_t freeStartAfter = (freeStart + (size + kHeaderSize + 15)) & ~uintptr_t(15);
    return Place(reinterpret_cast<char*>(block), size, reinterpret_cast<char*>(freeStartAfter));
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
        uint64_t(size << 1) | uint64_t(static_cast<uint32_t>(reinterpret_cast<char*>(header) - m_FreeStart)) << 32;
    static_assert(offsetof(BlockHeader, gapBefore) == offsetof(BlockHeader, sizeAndFreed) + 4);
    std::memcpy(reinterpret_cast<char*>(header) + offsetof(BlockHeader, sizeAndFreed), &sizeAndGap, sizeof(sizeAndGap));
    m_Top = block;
    m_FreeStart = freeStartAfter;
    m_UsedBytes += size;
    ++m_NumAllocations;
    // A branch rather than a select: past the first frames the peak is rarely raised, and an
    // unconditional store would cost one more store on every allocation.
    if (m_UsedBytes > m_PeakUsedBytes) [[unlikely]]
        m_PeakUsedBytes = m_UsedBytes;
    return block;
}

inline void StackAllocator::Free(void* ptr)
{
    if (ptr != m_Top || !ptr)
    {
        FreeBelowTop(ptr);
        return;
    }
    // Not marked: a popped block lies at or above the free start, which is how a second free of
    // it is recognised (FreeBelowTop).
    BlockHeader* header = HeaderOf(ptr);
    const uint32_t sizeAndFreed = header->sizeAndFreed;
    m_UsedBytes -= sizeAndFreed >> 1;
    --m_NumAllocations;
    if (m_FreedBelowTop == 0)
    {
        m_Top = header->previousTop;
        m_FreeStart = reinterpret_cast<char*>(header) - header->gapBefore;
        return;
    }
    PopTop(header);
}
