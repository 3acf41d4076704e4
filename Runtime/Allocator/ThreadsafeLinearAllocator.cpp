/*
 * Serves short-lived allocations by advancing an atomic offset in one current block, without a
 * lock. Each block counts its live allocations and is rewound as a whole, once that count is zero
 * and it is not current; freed bytes are not reused before that. Apart from construction and
 * destruction, the mutex is taken only to choose another current block. Requests that the blocks
 * cannot serve go to the overflow label, and the header in front of each pointer tells Deallocate
 * which of the two to release.
 */
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

#include "Runtime/Allocator/AllocatorLog.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <cstring>
#include <new>

// Header word in front of each allocation (the requested size sits in the 8 bytes before it):
// bits 0-7 block index, bit 8 overflow flag, bits 9-31 distance from the span start to the
// pointer, bits 32-59 magic, bits 60-63 frame index.
namespace
{
constexpr uint64_t kBlockIndexMask = 0xFF;
constexpr uint64_t kOverflowBit = uint64_t(1) << 8;
constexpr int kDistanceShift = 9;
// 23 bits hold distances up to 8388607; the largest is kHeaderSize + align - 1, just over 4 MiB at
// the alignment limit.
constexpr uint64_t kDistanceMask = (uint64_t(1) << 23) - 1;
constexpr int kMagicShift = 32;
constexpr uint64_t kMagicMask = (uint64_t(1) << 28) - 1;
constexpr int kFrameShift = 60;
constexpr int kFrameCount = 4;
// Every page size is a multiple of this.
constexpr uintptr_t kSmallestPageSize = 4096;
// The distance field bounds the alignment.
constexpr size_t kMaxAlignment = size_t(1) << 22;

struct AllocationHeader
{
    uint64_t size;
    uint64_t word;
};

AllocationHeader* HeaderOf(const void* ptr)
{
    return reinterpret_cast<AllocationHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) -
                                               ThreadsafeLinearAllocator::kHeaderSize);
}

char* SpanStartOf(const void* ptr, uint64_t word)
{
    return const_cast<char*>(static_cast<const char*>(ptr)) - ((word >> kDistanceShift) & kDistanceMask);
}

bool HasMagic(uint64_t word) { return ((word >> kMagicShift) & kMagicMask) == ThreadsafeLinearAllocator::kHeaderMagic; }

void ReportInvalidPointer()
{
    AllocatorLogWithMode("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!",
                         kLogModeError);
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int32_t blockSize, int32_t maxBlockCount, const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize > 0 ? blockSize : 0),
      m_MaxBlockCount(maxBlockCount < 0 ? 0 : (maxBlockCount > kMaxBlockCount ? kMaxBlockCount : maxBlockCount))
{
    if (m_BlockSize == 0 || m_MaxBlockCount == 0)
    {
        m_MaxBlockCount = 0;
        return;
    }
    m_Blocks = static_cast<Block*>(LowLevelAllocator::Malloc(sizeof(Block) * m_MaxBlockCount));
    if (!m_Blocks)
    {
        // Without a table everything is served as overflow.
        m_MaxBlockCount = 0;
        return;
    }
    for (int32_t i = 0; i < m_MaxBlockCount; ++i)
        new (&m_Blocks[i]) Block{nullptr, {0}, {0}};
    Mutex::AutoLock lock(m_Mutex);
    // AcquireNewBlock expects the mutex held. -1 matches no index, so no block is ruled out.
    AcquireNewBlock(-1);
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    const int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
        LowLevelAllocator::Free(m_Blocks[i].memory);
    LowLevelAllocator::Free(m_Blocks);
    m_Blocks = nullptr;
    m_BlockCount.store(0);
    m_CurrentBlock.store(-1);
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t align)
{
    if (align < kHeaderSize)
        align = kHeaderSize;
    if (align > kMaxAlignment || size > SIZE_MAX - align - (kHeaderSize - 1))
        return nullptr;
    // Worst case for any start address: 100 bytes aligned to 16 with a 16-byte header claim 100 +
    // 16 + 15 = 131 bytes. Staying below m_BlockSize also keeps the span within int32_t for
    // AllocateInBlocks.
    const size_t span = size + align + (kHeaderSize - 1);
    if (span < static_cast<size_t>(m_BlockSize))
    {
        if (void* ptr = AllocateInBlocks(span, align, size))
            return ptr;
    }
    return AllocateOverflow(span, align, size);
}

// The reference taken on the block becomes the allocation's own on success and is dropped by
// Deallocate; each failed attempt gives it back. Returns null only when there is no current block.
void* ThreadsafeLinearAllocator::AllocateInBlocks(size_t span, size_t align, size_t size)
{
    const int32_t spanBytes = static_cast<int32_t>(span);
    for (;;)
    {
        const int32_t index = m_CurrentBlock.load(std::memory_order_acquire);
        if (index < 0)
            return nullptr;
        Block& block = m_Blocks[index];
        block.liveAllocations.fetch_add(1);
        // The block may have been retired and recycled since we read the index; a block is
        // reset only while it is not current, so seeing it current again means its reset is done.
        if (m_CurrentBlock.load() != index)
        {
            ReleaseBlockReference(index);
            continue;
        }
        const int32_t start = block.usedBytes.fetch_add(spanBytes);
        // Written as a subtraction because start + spanBytes could pass the int32_t range. With
        // 1024-byte blocks and a span of 131, a start of 893 ends exactly at the block's end and
        // 894 fails.
        if (start <= m_BlockSize - spanBytes)
            return WriteHeader(block.memory + start, align, size, index, false);

        // Given back before locking, as ReleaseBlockReference may take the same mutex.
        ReleaseBlockReference(index);
        Mutex::AutoLock lock(m_Mutex);
        // Several threads can find the block full at once; only the first to get the lock replaces
        // it, and the others retry on the new one.
        if (m_CurrentBlock.load() == index)
            AcquireNewBlock(index);
    }
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t span, size_t align, size_t size)
{
    // Counted before the pointer exists, since Owns skips the overflow allocator while the count
    // is 0.
    m_OverflowCount.fetch_add(1);
    char* spanStart =
        static_cast<char*>(AllocateWithLabel(span, 16, kMemTempOverflow, kAllocateOptionNone, "", __LINE__));
    if (!spanStart)
    {
        m_OverflowCount.fetch_sub(1);
        return nullptr;
    }
    return WriteHeader(spanStart, align, size, 0, true);
}

void* ThreadsafeLinearAllocator::WriteHeader(char* spanStart, size_t align, size_t size, int32_t blockIndex,
                                             bool overflow)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(spanStart);
    // Leaves room for the header, then rounds up: start 0x1000 with align 64 and a 16-byte header
    // gives 0x104F & ~63 = 0x1040, a distance of 64, with the header at 0x1030. align must be a
    // power of two.
    const uintptr_t ptr = (start + kHeaderSize + align - 1) & ~uintptr_t(align - 1);
    const uint64_t frame = static_cast<uint64_t>(m_FrameIndex.load(std::memory_order_relaxed));
    AllocationHeader* header = HeaderOf(reinterpret_cast<void*>(ptr));
    header->size = size;
    header->word = (static_cast<uint64_t>(blockIndex) & kBlockIndexMask) | (overflow ? kOverflowBit : 0) |
                   ((static_cast<uint64_t>(ptr - start) & kDistanceMask) << kDistanceShift) |
                   (kHeaderMagic << kMagicShift) | (frame << kFrameShift);
    // Uses the same frame value as the header, so that Deallocate lowers this very counter even
    // after the frame has moved on.
    m_LiveAllocationsPerFrame[frame].fetch_add(1, std::memory_order_relaxed);
    return reinterpret_cast<void*>(ptr);
}

// Called with m_Mutex held. Prefers rewinding an idle block to reserving more memory, and leaves
// -1 when neither works. The exhausted block is skipped even at zero references, because it is
// still current and other threads may be advancing its offset.
void ThreadsafeLinearAllocator::AcquireNewBlock(int32_t exhaustedIndex)
{
    const int32_t count = m_BlockCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        if (i != exhaustedIndex && m_Blocks[i].liveAllocations.load() == 0)
        {
            m_Blocks[i].usedBytes.store(0);
            // Published last: a thread that sees the new index must find the offset already
            // rewound.
            m_CurrentBlock.store(i);
            return;
        }
    }
    if (count < m_MaxBlockCount)
    {
        if (char* memory = static_cast<char*>(LowLevelAllocator::Malloc(static_cast<size_t>(m_BlockSize))))
        {
            m_Blocks[count].memory = memory;
            m_Blocks[count].usedBytes.store(0);
            m_Blocks[count].liveAllocations.store(0);
            // The release store pairs with the acquire loads in Owns and the size queries, which
            // then see the memory pointer of each block they scan.
            m_BlockCount.store(count + 1, std::memory_order_release);
            m_CurrentBlock.store(count);
            return;
        }
    }
    m_CurrentBlock.store(-1);
}

void ThreadsafeLinearAllocator::ReleaseBlockReference(int32_t blockIndex)
{
    Block& block = m_Blocks[blockIndex];
    if (block.liveAllocations.fetch_sub(1) != 1 || m_CurrentBlock.load() != -1)
        return;
    // Every block was full; the first one to empty becomes current again.
    Mutex::AutoLock lock(m_Mutex);
    // Checked again under the lock: meanwhile another thread may have installed a block or taken a
    // reference on this one.
    if (m_CurrentBlock.load() == -1 && block.liveAllocations.load() == 0)
    {
        block.usedBytes.store(0);
        m_CurrentBlock.store(blockIndex);
    }
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (!ptr)
        return;
    AllocationHeader* header = HeaderOf(ptr);
    const uint64_t word = header->word;
    if (!HasMagic(word))
    {
        ReportInvalidPointer();
        return;
    }
    // Marks the block freed, so a second free is caught like a foreign pointer.
    header->word = (word & ~(kMagicMask << kMagicShift)) | (kFreedMagic << kMagicShift);
    m_LiveAllocationsPerFrame[word >> kFrameShift].fetch_sub(1, std::memory_order_relaxed);
    if (word & kOverflowBit)
    {
        FreeWithLabel(SpanStartOf(ptr, word), kMemTempOverflow);
        m_OverflowCount.fetch_sub(1);
        return;
    }
    // Comes last, as the block may be rewound and the header overwritten once the reference is
    // gone.
    ReleaseBlockReference(static_cast<int32_t>(word & kBlockIndexMask));
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (!ptr)
        return Allocate(size, align);
    const AllocationHeader* header = HeaderOf(ptr);
    if (!HasMagic(header->word))
    {
        ReportInvalidPointer();
        return nullptr;
    }
    const size_t oldSize = static_cast<size_t>(header->size);
    // Shrinking keeps the recorded size, so 100 bytes cut to 40 still count as 100 and can later
    // grow back to 100 in place. The allocation also stays counted under its original frame.
    if (oldSize >= size && (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0)
        return ptr;
    void* newPtr = Allocate(size, align);
    if (!newPtr)
        return nullptr;
    std::memcpy(newPtr, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return newPtr;
}

bool ThreadsafeLinearAllocator::Owns(const void* ptr) const
{
    if (!ptr)
        return false;
    const char* address = static_cast<const char*>(ptr);
    const int32_t count = m_BlockCount.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        if (address >= m_Blocks[i].memory && address < m_Blocks[i].memory + m_BlockSize)
            return true;
    }
    if (m_OverflowCount.load() <= 0)
        return false;
    BaseAllocator* overflow = GetMemoryManager().GetAllocatorForLabel(kMemTempOverflow);
    if (!overflow)
        return false;
    if (overflow->Owns(ptr))
        return true;
    // An allocator that only knows its blocks' start addresses needs the span start. Our header
    // is read only when it lies in the pointer's own page, so a foreign pointer cannot fault.
    const uintptr_t addressBits = reinterpret_cast<uintptr_t>(ptr);
    if ((addressBits & 15) != 0 || (addressBits & (kSmallestPageSize - 1)) < kHeaderSize)
        return false;
    const uint64_t word = HeaderOf(ptr)->word;
    // The magic could match by chance in foreign memory, so the overflow allocator has the final
    // say.
    return HasMagic(word) && (word & kOverflowBit) && overflow->Owns(SpanStartOf(ptr, word));
}

// Reports the size as recorded, without header or padding; 0 for null or a header without the live
// magic.
size_t ThreadsafeLinearAllocator::GetAllocationSize(const void* ptr) const
{
    if (!ptr)
        return 0;
    const AllocationHeader* header = HeaderOf(ptr);
    return HasMagic(header->word) ? static_cast<size_t>(header->size) : 0;
}

uint64_t ThreadsafeLinearAllocator::GetUsedBytes() const
{
    uint64_t used = 0;
    const int32_t count = m_BlockCount.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        // Counts what was claimed since the last rewind, including headers, padding and
        // allocations already freed.
        if (m_Blocks[i].liveAllocations.load(std::memory_order_relaxed) > 0)
        {
            // Failed bumps push the counter past the end of a full block.
            const int32_t blockUsed = m_Blocks[i].usedBytes.load(std::memory_order_relaxed);
            used += static_cast<uint64_t>(blockUsed < m_BlockSize ? blockUsed : m_BlockSize);
        }
    }
    return used;
}

uint64_t ThreadsafeLinearAllocator::GetReservedBytes() const
{
    return static_cast<uint64_t>(m_BlockSize) * static_cast<uint64_t>(m_BlockCount.load(std::memory_order_acquire));
}

void ThreadsafeLinearAllocator::FrameMaintenance(bool cleanup)
{
    VORUN_ASSERT_MAIN_THREAD();
    const int32_t nextFrame = (m_FrameIndex.load() + 1) % kFrameCount;
    // What is still counted under the next index was allocated four frames ago.
    if (m_LiveAllocationsPerFrame[nextFrame].exchange(0) > 0)
        AllocatorLogWithMode("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not "
                             "allowed and likely a leak",
                             kLogModeWarning);
    // Switched only after the old count was cleared, so the new frame starts from zero.
    m_FrameIndex.store(nextFrame);
    if (!cleanup)
        return;
    const int32_t count = m_BlockCount.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count; ++i)
    {
        // Only reports: no block is released here, and the first busy block ends the scan with one
        // warning.
        if (m_Blocks[i].liveAllocations.load() != 0)
        {
            AllocatorLogWithMode(
                "Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will "
                "impact performance",
                kLogModeWarning);
            return;
        }
    }
}
