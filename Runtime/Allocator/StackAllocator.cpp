#include "Runtime/Allocator/StackAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

StackAllocator::StackAllocator(size_t blockSize, MemLabelId overflowLabel, const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize), m_OverflowLabel(overflowLabel)
{
    SetBuffer(blockSize);
}

StackAllocator::~StackAllocator() { LowLevelAllocator::Free(m_Buffer); }

void StackAllocator::SetBuffer(size_t size)
{
    // A refused buffer leaves the stack without one: everything overflows until FrameMaintenance
    // gets the buffer.
    char* buffer =
        size <= SIZE_MAX - kTopWordRoom ? static_cast<char*>(LowLevelAllocator::Malloc(size + kTopWordRoom)) : nullptr;
    if (!buffer)
        size = 0;
    m_Buffer = buffer;
    m_BufferEnd = buffer + size;
    m_FreedBelowTop = 0;
    m_ReservedBytes = size;
    if (!buffer)
    {
        m_FreeStart = reinterpret_cast<char*>(const_cast<char**>(&s_NoBufferTop));
        m_FreeLimit = nullptr;
        m_GrowthLimit = nullptr;
        return;
    }
    m_GrowthLimit = buffer + (size < kMaxBlockSize ? size : kMaxBlockSize);
    m_FreeLimit = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(m_GrowthLimit) & ~uintptr_t(kHeaderSize - 1));
    SetFreeStart(AlignUp(buffer, kHeaderSize), &s_Bottom);
}

void StackAllocator::RaisePeak()
{
    m_PeakUsage = static_cast<uint32_t>(m_Usage);
    m_PeakUsedBytes = GetUsedBytes();
}

void* StackAllocator::AllocateSlow(size_t size, size_t align)
{
    if (align <= kHeaderSize || align > kMaxBlockSize)
        return AllocateOverflow(size, align);
    // The header takes 16 bytes rounded up to the alignment, so the block after it stays aligned.
    const uintptr_t alignMask = align - 1;
    const uintptr_t freeStart = reinterpret_cast<uintptr_t>(m_FreeStart);
    const uintptr_t block = ((freeStart + alignMask) & ~alignMask) + ((kHeaderSize + alignMask) & ~alignMask);
    const uintptr_t freeLimit = reinterpret_cast<uintptr_t>(m_FreeLimit);
    if (block > freeLimit || size > freeLimit - block)
        return AllocateOverflow(size, align);
    BlockHeader* header = HeaderOf(reinterpret_cast<char*>(block));
    // The gap is at least 16 bytes: the top word at the free start stays as it is.
    header->previousTop = Top();
    header->sizeAndFreed = static_cast<uint32_t>(size << 1);
    header->gapWord = GapWordOf(reinterpret_cast<uintptr_t>(header) - freeStart);
    SetFreeStart(AlignUp(reinterpret_cast<char*>(block + size), kHeaderSize), reinterpret_cast<char*>(block));
    AddUsage(UsageOf(header->sizeAndFreed));
    return reinterpret_cast<void*>(block);
}

void StackAllocator::FreeBelowTop(void* ptr)
{
    if (!ptr)
        return;
    if (!InBuffer(ptr))
    {
        FreeOverflow(ptr);
        return;
    }
    // A popped block (a second free of it) lies at or above the free start.
    BlockHeader* header = HeaderOf(ptr);
    if (static_cast<char*>(ptr) >= m_FreeStart || (header->sizeAndFreed & kFreedFlag))
        return;
    // Below the top: it stays reserved until everything above it is freed, and popping the top
    // has to walk down.
    m_Usage -= UsageOf(header->sizeAndFreed);
    header->sizeAndFreed |= kFreedFlag;
    ++m_FreedBelowTop;
    HeaderOf(Top())->gapWord |= kFreedBelowFlag;
}

void StackAllocator::PopTop(BlockHeader* topHeader)
{
    m_Usage -= UsageOf(topHeader->sizeAndFreed);
    char* top = topHeader->previousTop;
    char* freeStart = reinterpret_cast<char*>(topHeader) - GapOf(topHeader->gapWord);
    while (top != &s_Bottom)
    {
        BlockHeader* below = HeaderOf(top);
        if (!(below->sizeAndFreed & kFreedFlag))
            break;
        --m_FreedBelowTop;
        freeStart = reinterpret_cast<char*>(below) - GapOf(below->gapWord);
        top = below->previousTop;
    }
    // The word at the restored free start still holds the block below the lowest popped one.
    m_FreeStart = freeStart;
    // Marked blocks further down: the new top's pop walks again.
    if (top != &s_Bottom && m_FreedBelowTop > 0)
        HeaderOf(top)->gapWord |= kFreedBelowFlag;
}

void* StackAllocator::AllocateOverflow(size_t size, size_t align)
{
    return AllocateWithLabel(size, align, m_OverflowLabel, kAllocateOptionNone, "", __LINE__);
}

void StackAllocator::FreeOverflow(void* ptr) { FreeWithLabel(ptr, m_OverflowLabel); }

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (!ptr)
        return Allocate(size, align);
    if (!InBuffer(ptr))
        return ReallocateWithLabel(ptr, size, align, m_OverflowLabel, kAllocateOptionNone, "", __LINE__);

    if (align < kHeaderSize)
        align = kHeaderSize;
    BlockHeader* header = HeaderOf(ptr);
    const size_t oldSize = header->sizeAndFreed >> 1;
    const bool aligned = (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0;
    const bool isTop = ptr == Top();
    const bool topFits = isTop && size <= static_cast<size_t>(m_GrowthLimit - static_cast<char*>(ptr));
    if (aligned && (size <= oldSize || topFits))
    {
        header->sizeAndFreed = static_cast<uint32_t>(size << 1);
        if (isTop)
            SetFreeStart(AlignUp(static_cast<char*>(ptr) + size, kHeaderSize), static_cast<char*>(ptr));
        // Twice the difference, wrapping in the low half, which stays below 2^32.
        AddUsage((uint64_t(size) - oldSize) << 1);
        return ptr;
    }
    void* newPtr = Allocate(size, align);
    if (!newPtr)
        return nullptr;
    std::memcpy(newPtr, ptr, oldSize < size ? oldSize : size);
    Free(ptr);
    return newPtr;
}

bool StackAllocator::Owns(const void* ptr) const
{
    if (!ptr)
        return false;
    if (!IsEmpty() && InBuffer(ptr))
        return true;
    BaseAllocator* overflow = GetMemoryManager().GetAllocatorForLabel(m_OverflowLabel);
    return overflow && overflow->Owns(ptr);
}

size_t StackAllocator::GetAllocationSize(const void* ptr) const
{
    if (InBuffer(ptr))
        return BlockSizeOf(ptr);
    // Overflow blocks carry the overflow allocator's header, not ours.
    BaseAllocator* overflow = GetMemoryManager().GetAllocatorForLabel(m_OverflowLabel);
    return overflow && ptr ? overflow->GetAllocationSize(ptr) : 0;
}

void StackAllocator::FrameMaintenance(bool)
{
    if (!IsEmpty() || static_cast<size_t>(m_BufferEnd - m_Buffer) == m_BlockSize)
        return;
    LowLevelAllocator::Free(m_Buffer);
    SetBuffer(m_BlockSize);
}
