/*
 * Hands out byte ranges of one aligned block and takes them back in order. Allocate picks the
 * space at the end or the start of the block and moves the head; Release moves the tail and clears
 * the wrap once the tail follows the head round to the start.
 */
#include "Runtime/Graphics/Texture/AsyncUploadRingBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>

uint32_t NextPowerOfTwoAtLeast(uint32_t n)
{
    uint32_t value = 1;
    // The second test stops at 2^31, since one more shift would give 0 and never end.
    while (value < n && value != 0x80000000u)
        value <<= 1;
    return value;
}

AsyncUploadRingBuffer::AsyncUploadRingBuffer(uint32_t size, MemLabelId label)
    : m_Label(label), m_Capacity(NextPowerOfTwoAtLeast(size))
{
    m_Base = static_cast<uint8_t*>(VORUN_MALLOC_ALIGNED(m_Label, m_Capacity, 16));
}

AsyncUploadRingBuffer::~AsyncUploadRingBuffer()
{
    if (m_OwnsMemory)
        FreeWithLabel(m_Base, m_Label);
}

uint8_t* AsyncUploadRingBuffer::Allocate(uint32_t n)
{
    const uint32_t tail = m_Tail.load();
    const uint32_t head = m_Head.load();
    uint32_t offset = head;
    uint32_t available = 0;
    if (m_WrapCount.load() == 1)
        available = tail > head ? tail - head - 1 : 0;
    else if (tail <= head)
    {
        const uint32_t endSpace = m_Capacity - head;
        // An empty ring counts its whole capacity as free at the start: with head and tail both at
        // 7 of 16, a 16-byte request wraps.
        const uint32_t startSpace = tail < head ? tail : m_Capacity;
        if (endSpace >= n || startSpace < n)
            available = endSpace;
        else
        {
            offset = 0;
            available = startSpace;
        }
    }
    if (available < n)
        return nullptr;
    if (offset == 0 && head != 0)
    {
        m_WrapEnd.store(head);
        m_Head.store(0);
        m_WrapCount.fetch_add(1);
    }
    m_Head.fetch_add(n);
    return m_Base + offset;
}

void AsyncUploadRingBuffer::Release(uint32_t n)
{
    const uint32_t tail = m_Tail.load();
    const uint32_t head = m_Head.load();
    uint32_t released = 0;
    if (m_WrapCount.load() == 1)
    {
        const uint32_t wrapEnd = m_WrapEnd.load();
        const uint32_t usedToWrap = wrapEnd > tail ? wrapEnd - tail : 0;
        // The tail is at the wrap point, so the release belongs to data at the start: with wrapEnd
        // 14, tail 14 and head 7, Release(4) leaves the tail at 4.
        if (head != 0 && usedToWrap == 0)
        {
            m_Tail.store(0);
            m_WrapCount.fetch_sub(1);
            m_Tail.fetch_add(std::min(n, head));
            return;
        }
        released = std::min(n, usedToWrap);
    }
    else
        released = head > tail ? std::min(n, head - tail) : 0;
    m_Tail.fetch_add(released);
}
