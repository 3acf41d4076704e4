#include "Runtime/Allocator/StackAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

StackAllocator::StackAllocator(size_t blockSize, MemLabelId overflowLabel, const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize), m_OverflowLabel(overflowLabel)
{
    // A refused buffer leaves the stack without one: everything overflows until FrameMaintenance
    // gets the buffer.
    char* buffer = static_cast<char*>(LowLevelAllocator::Malloc(blockSize));
    SetBuffer(buffer, buffer ? blockSize : 0);
}

StackAllocator::~StackAllocator() { LowLevelAllocator::Free(m_Buffer); }

void StackAllocator::SetBuffer(char* buffer, size_t size)
{
    m_Buffer = buffer;
    m_BufferEnd = buffer + size;
    m_FreeStart = AlignUp(buffer, kHeaderSize);
    const size_t usable = size < kMaxBlockSize ? size : kMaxBlockSize;
    m_FreeLimit = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(buffer + usable) & ~uintptr_t(kHeaderSize - 1));
    m_Top = &s_Bottom;
    m_FreedBelowTop = 0;
    m_ReservedBytes = size;
}

void* StackAllocator::AllocateSlow(size_t size, size_t align)
{
    if (align <= kHeaderSize || align > kMaxBlockSize)
        return AllocateOverflow(size, align);
    // The header takes 16 bytes rounded up to the alignment, so the block after it stays aligned.
    const uintptr_t alignMask = align - 1;
    const uintptr_t block = ((reinterpret_cast<uintptr_t>(m_FreeStart) + alignMask) & ~alignMask) +
                            ((kHeaderSize + alignMask) & ~alignMask);
    const uintptr_t freeLimit = reinterpret_cast<uintptr_t>(m_FreeLimit);
    if (size > kMaxBlockSize || block > freeLimit || size > freeLimit - block)
        return AllocateOverflow(size, align);
    return Place(reinterpret_cast<char*>(block), size, AlignUp(reinterpret_cast<char*>(block) + size, kHeaderSize));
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
    HeaderOf(m_Top)->gapBefore |= kFreedBelowFlag;
}

void StackAllocator::PopTop(BlockHeader* topHeader)
{
    char* top = topHeader->previousTop;
    char* freeStart = reinterpret_cast<char*>(topHeader) - (topHeader->gapBefore & ~kFreedBelowFlag);
    while (top != &s_Bottom)
    {
        BlockHeader* below = HeaderOf(top);
        if (!(below->sizeAndFreed & kFreedFlag))
            break;
        --m_FreedBelowTop;
        freeStart = reinterpret_cast<char*>(below) - (below->gapBefore & ~kFreedBelowFlag);
        top = below->previousTop;
    }
    m_Top = top;
    m_FreeStart = freeStart;
    // Marked blocks further down: the new top's pop walks again.
    if (top != &s_Bottom && m_FreedBelowTop > 0)
        HeaderOf(top)->gapBefore |= kFreedBelowFlag;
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
    const size_t oldSize = header->sizeAndFreed;
    const bool aligned = (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0;
    const size_t roomToBufferEnd = static_cast<size_t>(m_BufferEnd - static_cast<char*>(ptr));
    const bool isTop = ptr == m_Top;
    if (aligned && (size <= oldSize || (isTop && size <= roomToBufferEnd && size <= kMaxBlockSize)))
    {
        header->sizeAndFreed = static_cast<uint32_t>(size);
        if (isTop)
            m_FreeStart = AlignUp(static_cast<char*>(ptr) + size, kHeaderSize);
        m_Usage += (uint64_t(size) - oldSize) << 32;
        if ((m_Usage >> 32) > m_PeakUsedBytes)
            m_PeakUsedBytes = m_Usage >> 32;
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
    char* buffer = static_cast<char*>(LowLevelAllocator::Malloc(m_BlockSize));
    SetBuffer(buffer, buffer ? m_BlockSize : 0);
}
