/*
 * Appends written bytes to one contiguous buffer and hands them back from a separate read
 * position, so a cook can be written and then read without rewinding. Borrowed bytes stay in place
 * until a write needs more room; then the stream moves to a buffer it allocated and must free.
 */
#include "Modules/Physics/MemoryStream.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kGrowth = 4096;
constexpr size_t kAlignment = 16;
} // namespace

MemoryStream::MemoryStream(MemLabelId label) : m_Label(label) {}

MemoryStream::MemoryStream(uint8_t* bytes, uint32_t size, MemLabelId label)
    : m_Owned(bytes == nullptr), m_Label(label), m_WrittenSize(size), m_Capacity(size), m_Buffer(bytes)
{
    if (m_Owned && size != 0)
    {
        m_Buffer = static_cast<uint8_t*>(AllocateWithLabel(size, kAlignment, m_Label, 0, __FILE__, __LINE__));
        std::memset(m_Buffer, 0, size);
    }
}

MemoryStream::~MemoryStream()
{
    if (m_Owned && m_Buffer != nullptr)
        FreeWithLabel(m_Buffer, m_Label);
}

uint32_t MemoryStream::write(const void* source, uint32_t count)
{
    // Strictly below: writing exactly the remaining capacity grows as well.
    if (static_cast<uint64_t>(m_WrittenSize) + count >= m_Capacity)
    {
        // Growth is at least count and the written size never exceeds the capacity, so the new
        // buffer holds the write. With 100 bytes in a capacity of 4096, a write of 5000 adds 10000
        // and gives 14096.
        const uint64_t growth = count > kGrowth ? 2ull * count : kGrowth;
        const uint64_t capacity = m_Capacity + growth;
        // A capacity beyond 32 bits fails the write with 0 and leaves the stream as it was.
        if (capacity > UINT32_MAX)
            return 0;
        uint8_t* buffer =
            static_cast<uint8_t*>(AllocateWithLabel(capacity, kAlignment, m_Label, 0, __FILE__, __LINE__));
        if (m_WrittenSize != 0)
            std::memcpy(buffer, m_Buffer, m_WrittenSize);
        // Only after the copy, and only for an owned buffer.
        if (m_Owned && m_Buffer != nullptr)
            FreeWithLabel(m_Buffer, m_Label);
        m_Buffer = buffer;
        m_Owned = true;
        m_Capacity = static_cast<uint32_t>(capacity);
    }
    if (count != 0)
        std::memcpy(m_Buffer + m_WrittenSize, source, count);
    m_WrittenSize += count;
    return count;
}

uint32_t MemoryStream::read(void* destination, uint32_t count)
{
    const uint32_t available = m_WrittenSize - std::min(m_ReadPosition, m_WrittenSize);
    const uint32_t taken = std::min(count, available);
    if (taken != 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, taken);
    m_ReadPosition += taken;
    return taken;
}
