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

    uint64_t GetUsedBytes() const override { return static_cast<uint32_t>(m_Usage) >> 1; }
    int32_t GetAllocationCount() const override { return static_cast<int32_t>(m_Usage >> 32); }
    // Every block counts one header.
    uint64_t GetBookkeepingBytes() const override { return uint64_t(GetAllocationCount()) * kHeaderSize; }

    bool IsEmpty() const { return Top() == &s_Bottom; }
    MemLabelId GetOverflowLabel() const { return m_OverflowLabel; }

    static constexpr size_t kHeaderSize = 16;

  private:
    // Sits in the 16 bytes before each block.
    struct BlockHeader
    {
        char* previousTop;
        uint32_t sizeAndFreed; // (size << 1) | kFreedFlag
        // kOneBlock | kFreedBelowFlag | the gap in 16-byte units from bit 2. The gap is the bytes
        // between the free start before this block was placed and this header, so popping the
        // block restores the free start without reading the block below; kFreedBelowFlag when
        // blocks under this one may be marked freed, so popping it must walk down.
        uint32_t gapWord;
    };
    static constexpr uint32_t kFreedFlag = 1;
    static constexpr uint32_t kOneBlock = 1;
    static constexpr uint32_t kFreedBelowFlag = 2;
    static constexpr size_t kMaxBlockSize = (size_t(1) << 31) - 1;

    // The top of an empty stack, the previous top of its first block.
    inline static char s_Bottom = 0;
    // The top word of a stack without a usable buffer; only ever read.
    inline static char* const s_NoBufferTop = &s_Bottom;

    static BlockHeader* HeaderOf(const void* ptr)
    {
        return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) - kHeaderSize);
    }
    // A live block's share of m_Usage: one block and twice its size, which is what the second
    // half of its header holds, read as one 64-bit word, while the gap word is kOneBlock alone.
    static uint64_t UsageOf(uint32_t sizeWord) { return uint64_t(kOneBlock) << 32 | (sizeWord & ~kFreedFlag); }
    // Gaps are multiples of 16 below 2^31.
    static uint32_t GapWordOf(uintptr_t gap) { return static_cast<uint32_t>(gap >> 4 << 2) | kOneBlock; }
    static uintptr_t GapOf(uint32_t gapWord) { return uintptr_t(gapWord >> 2) << 4; }
    static size_t BlockSizeOf(const void* ptr) { return HeaderOf(ptr)->sizeAndFreed >> 1; }
    static char* AlignUp(char* ptr, uintptr_t align)
    {
        return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(ptr) + align - 1) & ~(align - 1));
    }
    // The top block sits in the word at the free start, which is where the next block's header
    // goes: a block placed there finds its link to the block below already written.
    char* Top() const
    {
        char* top;
        std::memcpy(&top, m_FreeStart, sizeof(top));
        return top;
    }
    // The buffer is followed by room for the top word after a block that ends at its end (the
    // free start is rounded up to 16).
    static constexpr size_t kTopWordRoom = 15 + sizeof(char*);
    void SetFreeStart(char* freeStart, char* top)
    {
        std::memcpy(freeStart, &top, sizeof(top));
        m_FreeStart = freeStart;
    }
    // m_Usage read by a plain load, not folded into the arithmetic: the word was stored by the
    // previous call, and on the processors measured a plain reload of a just-stored word gets its
    // value sooner (the allocation and free loops ran about a tenth faster).
    uint64_t LoadUsage() const
    {
        uint64_t usage = m_Usage;
        asm("" : "+r"(usage));
        return usage;
    }
    void AddUsage(uint64_t usage)
    {
        m_Usage = LoadUsage() + usage;
        // A branch rather than a select: past the first frames the peak is rarely raised, and an
        // unconditional store would cost one more store on every allocation.
        if (static_cast<uint32_t>(m_Usage) > m_PeakUsage) [[unlikely]]
            RaisePeak();
    }
    void RaisePeak();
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
    void* AllocateOverflow(size_t size, size_t align);
    void FreeOverflow(void* ptr);
    // Takes a buffer of `size` bytes from the system (none when refused).
    void SetBuffer(size_t size);

    char* m_BufferEnd = nullptr;
    // The end of the top block rounded up to 16 (the buffer start when empty): a 16-aligned block
    // goes right after its header there. Never null: without a buffer it is s_NoBufferTop.
    char* m_FreeStart = reinterpret_cast<char*>(const_cast<char**>(&s_NoBufferTop));
    // The buffer end, or 2^31 bytes into a larger buffer: the top grows in place up to it.
    char* m_GrowthLimit = nullptr;
    // m_GrowthLimit rounded down to 16: a block fits when its end rounded up to 16 lies at or
    // below it, one comparison with the next free start.
    char* m_FreeLimit = nullptr;
    char* m_Buffer = nullptr;
    // The live blocks' count << 32 | twice their used bytes, so that each call changes both with
    // one addition of a block's share. The used bytes stay below 2^31: blocks lie within 2^31
    // bytes of the buffer start.
    uint64_t m_Usage = 0;
    // Twice the peak used bytes, compared with m_Usage's low half.
    uint32_t m_PeakUsage = 0;
    // Blocks marked freed below the top.
    int32_t m_FreedBelowTop = 0;
    size_t m_BlockSize;
    MemLabelId m_OverflowLabel;
};

inline void* StackAllocator::TryAllocateInBuffer(size_t size, size_t align)
{
    // From the free start directly (it is 16-aligned): the next allocation waits on this value.
    // Compared as integers: addresses lie below 2^63, so with the size below it too the sum
    // cannot wrap, and the limit keeps a fitting block's size below 2^31.
    static_assert(sizeof(uintptr_t) == 8);
    char* const freeStart = m_FreeStart;
    const uintptr_t freeStartAfter =
        reinterpret_cast<uintptr_t>(freeStart) + ((size + kHeaderSize + 15) & ~uintptr_t(15));
    if (align > kHeaderSize || size > SIZE_MAX / 2 || freeStartAfter > reinterpret_cast<uintptr_t>(m_FreeLimit))
        return nullptr;
    // The header goes at the free start, where its link to the block below is already: the
    // size word and the gap word are written in one store, and they are the block's usage share.
    char* const block = freeStart + kHeaderSize;
    const uint64_t usage = uint64_t(kOneBlock) << 32 | uint64_t(size) << 1;
    static_assert(offsetof(BlockHeader, gapWord) == offsetof(BlockHeader, sizeAndFreed) + 4);
    std::memcpy(freeStart + offsetof(BlockHeader, sizeAndFreed), &usage, sizeof(usage));
    SetFreeStart(reinterpret_cast<char*>(freeStartAfter), block);
    AddUsage(usage);
    return block;
}

inline void* StackAllocator::Allocate(size_t size, size_t align)
{
    if (void* ptr = TryAllocateInBuffer(size, align))
        return ptr;
    return AllocateSlow(size, align);
}

inline void StackAllocator::Free(void* ptr)
{
    if (ptr != Top())
    {
        FreeBelowTop(ptr);
        return;
    }
    // A top placed at the free start with nothing freed under it: its header's second half is its
    // usage share, and the free start goes back to its header, where the link to the block below
    // is. Not marked: a popped block lies at or above the free start, which is how a second free
    // of it is recognised (FreeBelowTop).
    BlockHeader* header = HeaderOf(ptr);
    if (header->gapWord != kOneBlock) [[unlikely]]
    {
        PopTop(header);
        return;
    }
    uint64_t usage;
    std::memcpy(&usage, reinterpret_cast<char*>(header) + offsetof(BlockHeader, sizeAndFreed), sizeof(usage));
    m_Usage = LoadUsage() - usage;
    m_FreeStart = reinterpret_cast<char*>(header);
}
