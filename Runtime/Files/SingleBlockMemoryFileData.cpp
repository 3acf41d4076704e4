/*
 * Serves reads, writes and resizing from a single buffer, with a mutex held around each operation.
 * Length counts the bytes in use and capacity those available; growth goes through Reallocate,
 * which also turns a borrowed buffer into an owned one.
 */
#include "Runtime/Files/SingleBlockMemoryFileData.h"

#include <cstring>

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelId label, void* bytes, uint64_t length, bool takeOwnership)
    : MemoryFileData(label), m_BufferLabel(label), m_Bytes(nullptr), m_Length(0), m_Capacity(0), m_Owned(true)
{
    if (bytes != nullptr && length != 0)
    {
        m_Bytes = static_cast<uint8_t*>(bytes);
        m_Length = length;
        m_Capacity = length;
        m_Owned = takeOwnership;
    }
    else if (length != 0)
    {
        Reallocate(length);
    }
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned && m_Bytes != nullptr)
        VORUN_FREE(m_BufferLabel, m_Bytes);
}

void SingleBlockMemoryFileData::Reallocate(uint64_t capacity)
{
    uint8_t* fresh = static_cast<uint8_t*>(VORUN_MALLOC_ALIGNED(m_BufferLabel, capacity, 16));
    if (m_Bytes != nullptr)
    {
        // Only the bytes in use are copied, so callers fill whatever lies beyond the old length. A
        // borrowed source is left to its owner.
        std::memcpy(fresh, m_Bytes, m_Length);
        if (m_Owned)
            VORUN_FREE(m_BufferLabel, m_Bytes);
    }
    m_Bytes = fresh;
    m_Capacity = capacity;
    m_Owned = true;
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t position, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position > m_Length)
        return 0;
    // Comparing with the remaining bytes avoids computing position + size, which could overflow.
    const uint64_t count = size < m_Length - position ? size : m_Length - position;
    if (count != 0)
        std::memcpy(destination, m_Bytes + position, count);
    return count;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t position, uint64_t size, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    if (size == 0 || position > UINT64_MAX - size)
        return 0;
    // A borrowed buffer takes what fits: with capacity 100, writing 20 bytes at 90 stores and
    // returns 10.
    if (!m_Owned)
    {
        if (position >= m_Capacity)
            return 0;
        if (size > m_Capacity - position)
            size = m_Capacity - position;
    }
    const uint64_t end = position + size;
    if (end > m_Length)
    {
        // Growth at least doubles: from capacity 100, an end of 120 gives 200 and an end of 500
        // gives 500.
        if (end > m_Capacity)
            Reallocate(end > 2 * m_Capacity ? end : 2 * m_Capacity);
        // A gap between the old end and the position reads as zeros.
        if (position > m_Length)
            std::memset(m_Bytes + m_Length, 0, position - m_Length);
        m_Length = end;
    }
    std::memcpy(m_Bytes + position, source, size);
    return size;
}

void SingleBlockMemoryFileData::SetSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    // Shrinking keeps the buffer and its capacity. Growing a borrowed buffer copies it even when
    // the capacity would do, so the zeros below never land in the caller's memory.
    if (m_Capacity < size || (!m_Owned && size > m_Length))
        Reallocate(size > m_Capacity ? size : m_Capacity);
    if (size > m_Length)
        std::memset(m_Bytes + m_Length, 0, size - m_Length);
    m_Length = size;
}

uint64_t SingleBlockMemoryFileData::GetSize()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Length;
}

bool SingleBlockMemoryFileData::LockContiguous(void** bytes)
{
    // The mutex stays held after the return, so no other thread can move or resize the bytes until
    // UnlockContiguous.
    m_Mutex.Lock();
    *bytes = m_Length != 0 ? m_Bytes : nullptr;
    return true;
}

void SingleBlockMemoryFileData::UnlockContiguous(void*) { m_Mutex.Unlock(); }

MemoryFileData* SingleBlockMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    // The constructor only reserves the capacity and leaves the length at 0; the write then sets
    // it.
    SingleBlockMemoryFileData* copy = VORUN_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, nullptr, m_Length);
    if (m_Length != 0)
        copy->Write(0, m_Length, m_Bytes);
    return copy;
}
