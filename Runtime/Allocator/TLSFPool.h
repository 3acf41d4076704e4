#pragma once
// A two-level segregated-fit pool inside one caller-owned memory block: O(1) allocate and free.
// Free blocks are kept in 32 size classes per power of two, found through a first-level bitmap
// (one bit per power of two) and a second-level bitmap per power of two. The pool's control data
// lives at the start of the block, so the pool needs no memory of its own.
// Not thread-safe: the owner serialises all calls on one pool.
#include <atomic>
#include <cstddef>
#include <cstdint>

class TLSFPool
{
  public:
    // Every block handed out is aligned to this.
    static constexpr size_t kAlignment = 16;
    // The largest request a pool serves; pools themselves are below 4 GiB.
    static constexpr size_t kMaxAllocationSize = size_t(1) << 31;

    // Formats `bytes` bytes at `memory` as a pool. Null when the block is too small to hold the
    // control data and one block. `memory` should be 16-byte aligned; it is rounded up otherwise.
    static TLSFPool* Create(void* memory, size_t bytes);
    // Bytes of the block taken by the control data and the pool's boundary headers.
    static size_t GetPoolOverhead();
    // Bytes that precede every block.
    static constexpr size_t GetBlockOverhead() { return 16; }

    // Null when no free block is large enough. A size of 0 is served as the smallest block.
    void* Allocate(size_t size);
    // `align` is a power of two; alignments up to 16 take the plain path.
    void* AllocateAligned(size_t size, size_t align);
    // Grows or shrinks the block without moving it; false (block unchanged) when the neighbour
    // after it cannot supply the room.
    bool ResizeInPlace(void* ptr, size_t size);
    // False, changing nothing, for null and for a block that is already free.
    bool Free(void* ptr);

    // The usable bytes of a block handed out by some pool (at least the requested size). Inline:
    // the heap asks on every allocation and free. The size word sits right before the payload,
    // with flags in its low 4 bits.
    static size_t GetBlockSize(const void* ptr) { return ptr ? SizeWordOf(ptr) & ~size_t(15) : 0; }
    // The usable bytes of a block in use, 0 for a free one.
    static size_t GetUsedBlockSize(const void* ptr)
    {
        const size_t word = SizeWordOf(ptr);
        return (word & kFreeFlag) ? 0 : word & ~size_t(15);
    }
    static constexpr size_t kFreeFlag = 1;
    // Whether `ptr` lies in this pool's block area.
    bool Contains(const void* ptr) const;

    // Verifies the bitmaps, the free lists and the physical chain of blocks. Tolerates corrupted
    // headers: it reports them instead of following wild pointers.
    bool CheckConsistency() const;

    using BlockVisitor = void (*)(void* ptr, size_t size, bool used, void* userData);
    // Visits every block in address order; false when the chain is broken (the walk stops there).
    bool WalkBlocks(BlockVisitor visitor, void* userData) const;

    TLSFPool(const TLSFPool&) = delete;
    TLSFPool& operator=(const TLSFPool&) = delete;

  private:
    // Atomic (a plain load): the owner of a block may read it without the pool's lock while the
    // lock holder rewrites the flags of the block's header for a neighbour.
    static size_t SizeWordOf(const void* ptr)
    {
        size_t& word = *reinterpret_cast<size_t*>(const_cast<char*>(static_cast<const char*>(ptr)) - sizeof(size_t));
        return std::atomic_ref<size_t>(word).load(std::memory_order_relaxed);
    }

    // Every block starts with this. Blocks follow each other without gaps; the payload starts
    // after the first two fields, and the free-list links overlay the payload of free blocks.
    struct BlockHeader
    {
        BlockHeader* prevPhysical;
        size_t sizeAndFlags; // payload bytes, a multiple of 16, with the flags in the low bits
        BlockHeader* nextFree;
        BlockHeader* prevFree;
    };
    static_assert(offsetof(BlockHeader, sizeAndFlags) + sizeof(size_t) == 16, "GetBlockSize reads this word");

    static constexpr int kSecondLevelLog2 = 5;
    static constexpr int kSecondLevelCount = 1 << kSecondLevelLog2;
    static constexpr int kAlignmentLog2 = 4;
    // Sizes below 512 share first level 0, in 32 classes of 16 bytes.
    static constexpr int kFirstLevelShift = kSecondLevelLog2 + kAlignmentLog2;
    static constexpr size_t kSmallBlockSize = size_t(1) << kFirstLevelShift;
    static constexpr int kFirstLevelMaxLog2 = 32;
    static constexpr int kFirstLevelCount = kFirstLevelMaxLog2 - kFirstLevelShift + 1;

    TLSFPool(char* areaStart, char* areaEnd);

    static void MapInsert(size_t size, int& firstLevel, int& secondLevel);
    static void MapSearch(size_t size, int& firstLevel, int& secondLevel);
    // The head of the first non-empty list whose blocks all hold `size`, and that list's levels.
    BlockHeader* FindFreeBlock(size_t size, int& firstLevel, int& secondLevel);
    // `size` is the block's payload size, passed because the callers have it at hand.
    void InsertFreeBlock(BlockHeader* block, size_t size);
    void RemoveFreeBlock(BlockHeader* block, size_t size);
    void PopFreeHead(BlockHeader* head, int firstLevel, int secondLevel);
    void UnlinkFromMiddle(BlockHeader* block);
    // Puts `block` (payload `size`) on the free lists instead of `head`, the head of the list at
    // the given levels.
    void ReplaceFreeHead(BlockHeader* head, int firstLevel, int secondLevel, BlockHeader* block, size_t size);
    // Makes `block` (payload `blockSize`, not on any list) a used block of `size` bytes with
    // `keptFlags`, giving the rest back as a free block when it can hold one. `next` is the
    // block's physical successor and is in use.
    void SplitTail(BlockHeader* block, size_t size, size_t blockSize, size_t keptFlags, BlockHeader* next);
    bool IsBlockPointerValid(const BlockHeader* block) const;

    // The shared end of every free list, so list edits need no null checks.
    BlockHeader m_ListEnd;
    uint32_t m_FirstLevelBitmap = 0;
    uint32_t m_SecondLevelBitmaps[kFirstLevelCount] = {};
    BlockHeader* m_FreeLists[kFirstLevelCount][kSecondLevelCount];
    char* m_AreaStart;
    char* m_AreaEnd;
};
