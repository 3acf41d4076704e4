#include "Modules/VorunWebRequest/DownloadHandlerBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>

DownloadHandlerBuffer::DownloadHandlerBuffer() : m_Data(kMemWebRequest) {}

DownloadHandlerBuffer* DownloadHandlerBuffer::Create() { return VORUN_NEW(DownloadHandlerBuffer, kMemWebRequest)(); }

uint64_t DownloadHandlerBuffer::ReceiveData(const void* bytes, uint64_t length)
{
    if (length == 0)
        return 0;
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    m_Data.insert(m_Data.end(), first, first + length);
    m_Capacity = std::max<uint64_t>(m_Capacity, m_Data.capacity());
    AddReceivedBytes(length);
    return length;
}

void DownloadHandlerBuffer::ReceiveContentLength(uint64_t length)
{
    m_Data.reserve(static_cast<size_t>(std::min(length, kMaxReservedContentLength)));
    m_Capacity = std::max<uint64_t>({m_Capacity, length, m_Data.capacity()});
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    if (m_Capacity == 0)
        return 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(m_Data.size()) / static_cast<double>(m_Capacity)));
}
