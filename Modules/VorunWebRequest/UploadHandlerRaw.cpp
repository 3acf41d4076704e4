/*
 * Hands out a copied block of bytes from a single read position. ReadData copies and moves the
 * position itself, while GetNextChunk just points at the next bytes and needs a ConsumeData call
 * to move on. Both ways share the position, so mixing them continues where the other stopped, and
 * Rewind starts both over.
 */
#include "Modules/VorunWebRequest/UploadHandlerRaw.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstring>

UploadHandlerRaw::UploadHandlerRaw() : m_Data(kMemWebRequest) {}

UploadHandlerRaw* UploadHandlerRaw::Create(const void* bytes, size_t count, ScriptingObjectPtr wrapper)
{
    UploadHandlerRaw* handler = VORUN_NEW(UploadHandlerRaw, kMemWebRequest)();
    // A null pointer with a nonzero count also gives an empty body.
    if (bytes != nullptr && count != 0)
    {
        const uint8_t* first = static_cast<const uint8_t*>(bytes);
        handler->m_Data.assign(first, first + count);
    }
    handler->SetManagedObject(wrapper);
    return handler;
}

uint64_t UploadHandlerRaw::GetRemainingSize() const
{
    // ConsumeData does not cap the position, so it can pass the end; without the comparison the
    // unsigned subtraction would wrap to a huge size.
    return m_Position >= m_Data.size() ? 0 : m_Data.size() - m_Position;
}

uint64_t UploadHandlerRaw::ReadData(void* destination, uint64_t size, uint64_t count)
{
    // A handler without bytes is an empty body, not a missing one: its transmission goes ahead.
    const uint64_t remaining = GetRemainingSize();
    if (remaining == 0)
        return 0;
    // size * count without overflow: a product past the remaining bytes is cut to them anyway.
    const uint64_t wanted = (size != 0 && count > remaining / size) ? remaining : std::min(remaining, size * count);
    // With 2 bytes left, size 4 and count 8 give 8 > 2 / 4 = 0, so 2 bytes are copied; a read may
    // end inside an element. Size 0 copies nothing.
    std::memcpy(destination, m_Data.data() + m_Position, static_cast<size_t>(wanted));
    m_Position += wanted;
    return wanted;
}

const void* UploadHandlerRaw::GetNextChunk(uint64_t& length)
{
    const uint64_t remaining = GetRemainingSize();
    if (remaining == 0)
    {
        length = 0;
        return nullptr;
    }
    length = std::min(length, remaining);
    // Points into the handler's own bytes, so it is valid while the handler lives. Calling again
    // without ConsumeData gives the same chunk.
    return m_Data.data() + m_Position;
}

void UploadHandlerRaw::ConsumeData(uint64_t count) { m_Position += count; }

float UploadHandlerRaw::GetProgress() const
{
    // Avoids dividing 0 by 0; an empty body counts as fully sent.
    if (m_Data.empty())
        return 1.0f;
    return static_cast<float>(static_cast<double>(m_Position) / static_cast<double>(m_Data.size()));
}
