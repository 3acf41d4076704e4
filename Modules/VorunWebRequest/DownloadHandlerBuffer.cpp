/*
 * Appends each chunk to one array and publishes its capacity in an atomic, so that progress can be
 * computed on other threads without touching the array.
 */
#include "Modules/VorunWebRequest/DownloadHandlerBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>

DownloadHandlerBuffer::DownloadHandlerBuffer() : m_Data(kMemWebRequest) {}

DownloadHandlerBuffer* DownloadHandlerBuffer::Create(ScriptingObjectPtr wrapper)
{
    DownloadHandlerBuffer* handler = VORUN_NEW(DownloadHandlerBuffer, kMemWebRequest)();
    handler->SetManagedObject(wrapper);
    return handler;
}

uint64_t DownloadHandlerBuffer::ReceiveData(const void* bytes, uint64_t length)
{
    if (length == 0)
        return 0;
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    m_Data.insert(m_Data.end(), first, first + length);
    // Taking the maximum with the old value means the capacity never shrinks, even when the
    // announced length exceeds what the array holds.
    m_Capacity.store(std::max<uint64_t>(GetCapacity(), m_Data.capacity()), std::memory_order_relaxed);
    AddReceivedBytes(length);
    return length;
}

void DownloadHandlerBuffer::ReceiveContentLength(uint64_t length)
{
    // Only the reservation is capped: an announced 4 GiB reserves 16 MiB, while m_Capacity below
    // still records 4 GiB.
    m_Data.reserve(static_cast<size_t>(std::min(length, kMaxReservedContentLength)));
    m_Capacity.store(std::max<uint64_t>({GetCapacity(), length, m_Data.capacity()}), std::memory_order_relaxed);
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    // The received count, not the array's size: the array belongs to the transport's thread.
    const uint64_t capacity = GetCapacity();
    if (capacity == 0)
        return 0.0f;
    // A chunk may arrive after the capacity was read, so the ratio could pass 1 without the clamp.
    return std::min(1.0f, static_cast<float>(static_cast<double>(GetReceivedBytes()) / static_cast<double>(capacity)));
}
