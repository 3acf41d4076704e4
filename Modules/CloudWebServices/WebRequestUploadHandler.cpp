/*
 * Holds a copy of the request body and a read position in it. The transport either copies bytes
 * out with ReadData, which advances the position, or borrows them with GetNextChunk and then
 * reports what it used through ConsumeData. The position stays between 0 and m_Size, so the
 * unsigned subtraction of the two does not wrap.
 */
#include "Modules/CloudWebServices/WebRequestUploadHandler.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstring>

WebRequestUploadHandler* WebRequestUploadHandler::Create(const void* bytes, size_t size, const char* contentType)
{
    WebRequestUploadHandler* handler = VORUN_NEW(WebRequestUploadHandler, kMemWebRequest)();
    // An empty body allocates nothing, so bytes may be null when size is 0.
    if (size != 0)
    {
        handler->m_Bytes = static_cast<uint8_t*>(VORUN_MALLOC(kMemDefault, size));
        std::memcpy(handler->m_Bytes, bytes, size);
    }
    handler->m_Size = size;
    handler->SetContentType(contentType);
    return handler;
}

WebRequestUploadHandler::~WebRequestUploadHandler() { VORUN_FREE(kMemDefault, m_Bytes); }

uint64_t WebRequestUploadHandler::ReadData(void* destination, uint64_t size, uint64_t count)
{
    if (m_Bytes == nullptr)
        return kNoData;
    const uint64_t wanted = size * count;
    const uint64_t copied = std::min(wanted, m_Size - m_Position);
    std::memcpy(destination, m_Bytes + m_Position, size_t(copied));
    m_Position += copied;
    return copied;
}

const void* WebRequestUploadHandler::GetNextChunk(uint64_t& length)
{
    length = std::min(length, m_Size - m_Position);
    if (length == 0)
        return nullptr;
    return m_Bytes + m_Position;
}

// Capped at the end: consuming 5 with 3 bytes left stops at m_Size.
void WebRequestUploadHandler::ConsumeData(uint64_t count) { m_Position = std::min(m_Size, m_Position + count); }

float WebRequestUploadHandler::GetProgress() const { return m_Size == 0 ? 1.0f : float(m_Position) / float(m_Size); }
