#include "Runtime/Allocator/TLSFPool.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <new>

// Block layout: [prevPhysical][sizeAndFlags][payload ...] and the next block's header right
// after the payload. The pool area ends with a zero-size used block, so every real block has a
// successor and merging never runs off the end.
namespace
{
constexpr size_t kFreeFlag = TLSFPool::kFreeFlag;
constexpr size_t kPrevFreeFlag = 2;
constexpr size_t kFlagMask = 15;
constexpr size_t kHeaderBytes = 16;
// The free-list links need 16 bytes of payload.
constexpr size_t kMinBlockSize = 16;

constexpr size_t AlignUp(size_t value, size_t align) { return (value + align - 1) & ~(align - 1); }
} // namespace

static_assert(sizeof(void*) == 8, "the block layout assumes 64-bit pointers");

// The list and split helpers sit on every allocate and free; keep them out of call overhead.
#define TLSF_HOT_PATH [[gnu::always_inline]] inline

// The header accessors live here so that only this file knows the flag encoding.
namespace
{
// Relaxed atomics (plain moves): a block's owner reads its size word without the pool's lock
// (TLSFPool::GetBlockSize) while the lock holder rewrites the flags of a neighbour's header.
template <typename Block> size_t LoadSizeAndFlags(const Block* block)
{
    return std::atomic_ref<size_t>(const_cast<Block*>(block)->sizeAndFlags).load(std::memory_order_relaxed);
}
template <typename Block> void StoreSizeAndFlags(Block* block, size_t value)
{
    std::atomic_ref<size_t>(block->sizeAndFlags).store(value, std::memory_order_relaxed);
}
template <typename Block> size_t SizeOf(const Block* block) { return LoadSizeAndFlags(block) & ~kFlagMask; }
template <typename Block> bool IsFree(const Block* block) { return (LoadSizeAndFlags(block) & kFreeFlag) != 0; }
template <typename Block> bool IsPrevFree(const Block* block) { return (LoadSizeAndFlags(block) & kPrevFreeFlag) != 0; }
template <typename Block> void SetPrevFree(Block* block, bool free)
{
    StoreSizeAndFlags(block,
                      free ? (LoadSizeAndFlags(block) | kPrevFreeFlag) : (LoadSizeAndFlags(block) & ~kPrevFreeFlag));
}
template <typename Block> char* PayloadOf(const Block* block)
{
    return const_cast<char*>(reinterpret_cast<const char*>(block)) + kHeaderBytes;
}
template <typename Block> Block* BlockFromPayload(const void* ptr)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(ptr)) - kHeaderBytes);
}
template <typename Block> Block* NextPhysical(const Block* block)
{
    return reinterpret_cast<Block*>(PayloadOf(block) + SizeOf(block));
}
} // namespace

TLSFPool::TLSFPool(char* areaStart, char* areaEnd) : m_AreaStart(areaStart), m_AreaEnd(areaEnd)
{
    m_ListEnd.prevPhysical = nullptr;
    m_ListEnd.sizeAndFlags = 0;
    m_ListEnd.nextFree = &m_ListEnd;
    m_ListEnd.prevFree = &m_ListEnd;
    for (auto& lists : m_FreeLists)
    {
        for (BlockHeader*& head : lists)
            head = &m_ListEnd;
    }
}

size_t TLSFPool::GetPoolOverhead() { return AlignUp(sizeof(TLSFPool), 16) + 2 * kHeaderBytes; }

TLSFPool* TLSFPool::Create(void* memory, size_t bytes)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(memory);
    const uintptr_t alignedStart = AlignUp(start, 16);
    if (alignedStart - start > bytes)
        return nullptr;
    bytes -= alignedStart - start;
    // Blocks must stay below 4 GiB so that their size maps into the first-level table.
    const size_t maxBytes = GetPoolOverhead() + (size_t(1) << kFirstLevelMaxLog2) - 16;
    if (bytes > maxBytes)
        bytes = maxBytes;
    bytes &= ~size_t(15);
    if (bytes < GetPoolOverhead() + kMinBlockSize)
        return nullptr;

    char* areaStart = reinterpret_cast<char*>(alignedStart) + AlignUp(sizeof(TLSFPool), 16);
    char* areaEnd = reinterpret_cast<char*>(alignedStart) + bytes;
    TLSFPool* pool = new (reinterpret_cast<void*>(alignedStart)) TLSFPool(areaStart, areaEnd);

    BlockHeader* first = reinterpret_cast<BlockHeader*>(areaStart);
    first->prevPhysical = nullptr;
    StoreSizeAndFlags(first, static_cast<size_t>(areaEnd - areaStart) - 2 * kHeaderBytes);
    BlockHeader* sentinel = NextPhysical(first);
    sentinel->prevPhysical = first;
    StoreSizeAndFlags(sentinel, 0);
    StoreSizeAndFlags(first, LoadSizeAndFlags(first) | kFreeFlag);
    pool->InsertFreeBlock(first, SizeOf(first));
    SetPrevFree(sentinel, true);
    return pool;
}

TLSF_HOT_PATH void TLSFPool::MapInsert(size_t size, int& firstLevel, int& secondLevel)
{
    // Below 512 bytes everything is first level 0 in steps of 16, as if the top bit were bit 9
    // with the level one lower; above, each power of two is a level of 32 classes. No branches.
    const int topBit = std::bit_width(size | 1) - 1;
    const int classShift = std::max(topBit, kFirstLevelShift) - kSecondLevelLog2;
    firstLevel = std::max(topBit, kFirstLevelShift - 1) - (kFirstLevelShift - 1);
    secondLevel = static_cast<int>(size >> classShift) & (kSecondLevelCount - 1);
}

TLSF_HOT_PATH void TLSFPool::MapSearch(size_t size, int& firstLevel, int& secondLevel)
{
    // Round up to the next class boundary, so any block of the class found is large enough
    // (sizes below 512 are multiples of 16, where this changes nothing).
    const int topBit = std::bit_width(size | 1) - 1;
    const int classShift = std::max(topBit, kFirstLevelShift) - kSecondLevelLog2;
    MapInsert(size + (size_t(1) << classShift) - 1, firstLevel, secondLevel);
}

TLSF_HOT_PATH TLSFPool::BlockHeader* TLSFPool::FindFreeBlock(size_t size, int& firstLevel, int& secondLevel)
{
    MapSearch(size, firstLevel, secondLevel);
    if (firstLevel >= kFirstLevelCount)
        return nullptr;
    uint32_t secondLevelMap = m_SecondLevelBitmaps[firstLevel] & (~0u << secondLevel);
    if (secondLevelMap == 0)
    {
        const uint32_t firstLevelMap = m_FirstLevelBitmap & (~0u << (firstLevel + 1));
        if (firstLevelMap == 0)
            return nullptr;
        firstLevel = std::countr_zero(firstLevelMap);
        secondLevelMap = m_SecondLevelBitmaps[firstLevel];
    }
    secondLevel = std::countr_zero(secondLevelMap);
    return m_FreeLists[firstLevel][secondLevel];
}

// Free lists are LIFO. A list head's prevFree is not kept up to date (only a head is ever
// popped, and then its successor's link need not be touched): it is valid for every other member.
TLSF_HOT_PATH void TLSFPool::InsertFreeBlock(BlockHeader* block, size_t size)
{
    int firstLevel, secondLevel;
    MapInsert(size, firstLevel, secondLevel);
    BlockHeader* head = m_FreeLists[firstLevel][secondLevel];
    block->nextFree = head;
    block->prevFree = &m_ListEnd;
    head->prevFree = block; // the shared end's link is never read
    m_FreeLists[firstLevel][secondLevel] = block;
    m_FirstLevelBitmap |= 1u << firstLevel;
    m_SecondLevelBitmaps[firstLevel] |= 1u << secondLevel;
}

TLSF_HOT_PATH void TLSFPool::PopFreeHead(BlockHeader* head, int firstLevel, int secondLevel)
{
    BlockHeader* next = head->nextFree;
    m_FreeLists[firstLevel][secondLevel] = next;
    if (next == &m_ListEnd)
    {
        m_SecondLevelBitmaps[firstLevel] &= ~(1u << secondLevel);
        if (m_SecondLevelBitmaps[firstLevel] == 0)
            m_FirstLevelBitmap &= ~(1u << firstLevel);
    }
}

TLSF_HOT_PATH void TLSFPool::RemoveFreeBlock(BlockHeader* block, size_t size)
{
    int firstLevel, secondLevel;
    MapInsert(size, firstLevel, secondLevel);
    if (m_FreeLists[firstLevel][secondLevel] == block)
    {
        PopFreeHead(block, firstLevel, secondLevel);
        return;
    }
    UnlinkFromMiddle(block);
}

TLSF_HOT_PATH void TLSFPool::UnlinkFromMiddle(BlockHeader* block)
{
    BlockHeader* next = block->nextFree;
    BlockHeader* prev = block->prevFree;
    prev->nextFree = next;
    next->prevFree = prev;
}

// Splits and merges mostly leave a block in its size class (a remainder shrinks a little, a
// large free block grows a little): then the new block just takes the old head's place and the
// bitmaps stay as they are.
TLSF_HOT_PATH void TLSFPool::ReplaceFreeHead(BlockHeader* head, int firstLevel, int secondLevel, BlockHeader* block,
                                             size_t size)
{
    int newFirstLevel, newSecondLevel;
    MapInsert(size, newFirstLevel, newSecondLevel);
    if (newFirstLevel != firstLevel || newSecondLevel != secondLevel)
    {
        PopFreeHead(head, firstLevel, secondLevel);
        InsertFreeBlock(block, size);
        return;
    }
    // Read before writing: the block may overlap the old head's memory.
    BlockHeader* next = head->nextFree;
    block->nextFree = next;
    block->prevFree = &m_ListEnd;
    next->prevFree = block;
    m_FreeLists[firstLevel][secondLevel] = block;
}

TLSF_HOT_PATH void TLSFPool::SplitTail(BlockHeader* block, size_t size, size_t blockSize, size_t keptFlags,
                                       BlockHeader* next)
{
    if (blockSize >= size + kHeaderBytes + kMinBlockSize)
    {
        StoreSizeAndFlags(block, size | keptFlags);
        BlockHeader* tail = NextPhysical(block);
        const size_t tailSize = blockSize - size - kHeaderBytes;
        tail->prevPhysical = block;
        StoreSizeAndFlags(tail, tailSize | kFreeFlag);
        next->prevPhysical = tail;
        StoreSizeAndFlags(next, LoadSizeAndFlags(next) | kPrevFreeFlag);
        InsertFreeBlock(tail, tailSize);
        return;
    }
    StoreSizeAndFlags(block, blockSize | keptFlags);
    next->prevPhysical = block;
    StoreSizeAndFlags(next, LoadSizeAndFlags(next) & ~kPrevFreeFlag);
}

namespace
{
TLSF_HOT_PATH size_t AdjustRequestSize(size_t size)
{
    const size_t aligned = AlignUp(size, TLSFPool::kAlignment);
    return aligned < kMinBlockSize ? kMinBlockSize : aligned;
}
} // namespace

void* TLSFPool::Allocate(size_t size)
{
    if (size > kMaxAllocationSize)
        return nullptr;
    const size_t adjusted = AdjustRequestSize(size);
    int firstLevel, secondLevel;
    BlockHeader* block = FindFreeBlock(adjusted, firstLevel, secondLevel);
    if (!block)
        return nullptr;
    // A free block's neighbours are in use (frees coalesce): it carries no flag but its own, its
    // successor already carries the previous-free flag, and a tail needs no merging.
    const size_t blockSize = SizeOf(block);
    BlockHeader* next = reinterpret_cast<BlockHeader*>(PayloadOf(block) + blockSize);
    if (blockSize >= adjusted + kHeaderBytes + kMinBlockSize)
    {
        StoreSizeAndFlags(block, adjusted);
        BlockHeader* tail = NextPhysical(block);
        const size_t tailSize = blockSize - adjusted - kHeaderBytes;
        tail->prevPhysical = block;
        StoreSizeAndFlags(tail, tailSize | kFreeFlag);
        next->prevPhysical = tail;
        ReplaceFreeHead(block, firstLevel, secondLevel, tail, tailSize);
        return PayloadOf(block);
    }
    PopFreeHead(block, firstLevel, secondLevel);
    StoreSizeAndFlags(block, blockSize);
    StoreSizeAndFlags(next, LoadSizeAndFlags(next) & ~kPrevFreeFlag);
    return PayloadOf(block);
}

void* TLSFPool::AllocateAligned(size_t size, size_t align)
{
    if (align <= kAlignment)
        return Allocate(size);
    if (size > kMaxAllocationSize || align > kMaxAllocationSize)
        return nullptr;
    const size_t adjusted = AdjustRequestSize(size);
    // Room for moving the payload up to the alignment, with a leading free block in front of
    // it that is at least the smallest block.
    const size_t leadingMin = kHeaderBytes + kMinBlockSize;
    int firstLevel, secondLevel;
    BlockHeader* block = FindFreeBlock(adjusted + align + leadingMin, firstLevel, secondLevel);
    if (!block)
        return nullptr;
    PopFreeHead(block, firstLevel, secondLevel);

    const size_t blockSize = SizeOf(block);
    BlockHeader* next = NextPhysical(block);
    const uintptr_t payload = reinterpret_cast<uintptr_t>(PayloadOf(block));
    uintptr_t aligned = AlignUp(payload, align);
    if (aligned != payload && aligned - payload < leadingMin)
        aligned = AlignUp(payload + leadingMin, align);
    const size_t gap = aligned - payload;
    if (gap == 0)
    {
        SplitTail(block, adjusted, blockSize, 0, next);
        return PayloadOf(block);
    }

    // The leading gap stays free as a block of its own; the rest is served.
    const size_t leadingSize = gap - kHeaderBytes;
    StoreSizeAndFlags(block, leadingSize | kFreeFlag);
    InsertFreeBlock(block, leadingSize);
    BlockHeader* served = BlockFromPayload<BlockHeader>(reinterpret_cast<void*>(aligned));
    served->prevPhysical = block;
    SplitTail(served, adjusted, blockSize - gap, kPrevFreeFlag, next);
    return PayloadOf(served);
}

bool TLSFPool::ResizeInPlace(void* ptr, size_t size)
{
    if (!ptr || size > kMaxAllocationSize)
        return false;
    BlockHeader* block = BlockFromPayload<BlockHeader>(ptr);
    const size_t adjusted = AdjustRequestSize(size);
    size_t blockSize = SizeOf(block);
    BlockHeader* next = NextPhysical(block);
    if (IsFree(next))
    {
        // Absorbed either way: growing needs its room, and a shrunk tail would merge with it.
        const size_t nextSize = SizeOf(next);
        if (adjusted > blockSize + kHeaderBytes + nextSize)
            return false;
        RemoveFreeBlock(next, nextSize);
        blockSize += kHeaderBytes + nextSize;
        next = NextPhysical(next);
    }
    else if (adjusted > blockSize)
        return false;
    SplitTail(block, adjusted, blockSize, LoadSizeAndFlags(block) & kPrevFreeFlag, next);
    return true;
}

bool TLSFPool::Free(void* ptr)
{
    if (!ptr)
        return false;
    BlockHeader* block = BlockFromPayload<BlockHeader>(ptr);
    const size_t flags = LoadSizeAndFlags(block);
    if (flags & kFreeFlag)
        return false;
    size_t size = flags & ~kFlagMask;
    BlockHeader* next = NextPhysical(block);
    if (flags & kPrevFreeFlag)
    {
        BlockHeader* prev = block->prevPhysical;
        const size_t prevSize = SizeOf(prev);
        RemoveFreeBlock(prev, prevSize);
        size += prevSize + kHeaderBytes;
        block = prev;
    }
    // The block before a free block is in use: no flag but its own.
    const size_t nextFlags = LoadSizeAndFlags(next);
    if (!(nextFlags & kFreeFlag))
    {
        next->prevPhysical = block;
        StoreSizeAndFlags(next, nextFlags | kPrevFreeFlag);
        StoreSizeAndFlags(block, size | kFreeFlag);
        InsertFreeBlock(block, size);
        return true;
    }
    const size_t nextSize = nextFlags & ~kFlagMask;
    size += nextSize + kHeaderBytes;
    // The block after a free block already carries the previous-free flag.
    reinterpret_cast<BlockHeader*>(PayloadOf(next) + nextSize)->prevPhysical = block;
    StoreSizeAndFlags(block, size | kFreeFlag);
    int firstLevel, secondLevel;
    MapInsert(nextSize, firstLevel, secondLevel);
    if (m_FreeLists[firstLevel][secondLevel] == next)
    {
        ReplaceFreeHead(next, firstLevel, secondLevel, block, size);
        return true;
    }
    UnlinkFromMiddle(next);
    InsertFreeBlock(block, size);
    return true;
}

bool TLSFPool::Contains(const void* ptr) const
{
    const char* address = static_cast<const char*>(ptr);
    return address >= m_AreaStart + kHeaderBytes && address < m_AreaEnd;
}

bool TLSFPool::IsBlockPointerValid(const BlockHeader* block) const
{
    const char* address = reinterpret_cast<const char*>(block);
    return address >= m_AreaStart && address + kHeaderBytes <= m_AreaEnd &&
           (reinterpret_cast<uintptr_t>(address) & 15) == 0;
}

bool TLSFPool::WalkBlocks(BlockVisitor visitor, void* userData) const
{
    const BlockHeader* prev = nullptr;
    bool prevFree = false;
    const BlockHeader* block = reinterpret_cast<const BlockHeader*>(m_AreaStart);
    const char* sentinel = m_AreaEnd - kHeaderBytes;
    while (reinterpret_cast<const char*>(block) < sentinel)
    {
        const size_t size = SizeOf(block);
        if (block->prevPhysical != prev || IsPrevFree(block) != prevFree || size < kMinBlockSize ||
            size > static_cast<size_t>(sentinel - PayloadOf(block)))
            return false;
        if (visitor)
            visitor(PayloadOf(block), size, !IsFree(block), userData);
        prev = block;
        prevFree = IsFree(block);
        block = NextPhysical(block);
    }
    return reinterpret_cast<const char*>(block) == sentinel && block->prevPhysical == prev &&
           IsPrevFree(block) == prevFree && SizeOf(block) == 0 && !IsFree(block);
}

bool TLSFPool::CheckConsistency() const
{
    // The physical chain first: the free-list checks below rely on sane block sizes.
    size_t freeBlocksInChain = 0;
    if (!WalkBlocks([](void*, size_t, bool used, void* count) { *static_cast<size_t*>(count) += used ? 0 : 1; },
                    &freeBlocksInChain))
        return false;

    size_t freeBlocksInLists = 0;
    for (int firstLevel = 0; firstLevel < kFirstLevelCount; ++firstLevel)
    {
        const bool firstLevelBit = (m_FirstLevelBitmap >> firstLevel) & 1;
        if (firstLevelBit != (m_SecondLevelBitmaps[firstLevel] != 0))
            return false;
        for (int secondLevel = 0; secondLevel < kSecondLevelCount; ++secondLevel)
        {
            const bool secondLevelBit = (m_SecondLevelBitmaps[firstLevel] >> secondLevel) & 1;
            const BlockHeader* block = m_FreeLists[firstLevel][secondLevel];
            if (secondLevelBit != (block != &m_ListEnd))
                return false;
            const BlockHeader* prev = &m_ListEnd;
            while (block != &m_ListEnd)
            {
                // Bounded by the chain's count, so a cycle cannot hang the check.
                if (!IsBlockPointerValid(block) || ++freeBlocksInLists > freeBlocksInChain ||
                    SizeOf(block) > static_cast<size_t>(m_AreaEnd - PayloadOf(block)) ||
                    !IsBlockPointerValid(NextPhysical(block)))
                    return false;
                int mappedFirst, mappedSecond;
                MapInsert(SizeOf(block), mappedFirst, mappedSecond);
                // A head's back link is not maintained.
                if (!IsFree(block) || (prev != &m_ListEnd && block->prevFree != prev) || mappedFirst != firstLevel ||
                    mappedSecond != secondLevel)
                    return false;
                // Neighbours of a free block are never free: frees always coalesce.
                if (IsPrevFree(block) || IsFree(NextPhysical(block)) || !IsPrevFree(NextPhysical(block)))
                    return false;
                prev = block;
                block = block->nextFree;
            }
        }
    }
    return freeBlocksInLists == freeBlocksInChain;
}
