/*
 * Writes text into a list of equal-sized chunks and copies them into one string on request. Append
 * does the copying, while GetWritePointer finds the place to write and opens chunks. Only the last
 * chunk can have room; the ones before it are full, and m_CompletedLength is the sum of their used
 * bytes.
 */
#include "Runtime/Utilities/StringBuilder.h"

#include <algorithm>
#include <cstring>

// A chunk size below one byte would never make room: it is raised to one.
StringBuilder::StringBuilder(int64_t chunkSize, MemLabelId label)
    : m_CompletedLength(0), m_ChunkSize(std::max<int64_t>(chunkSize, 1)), m_Chunks(label)
{
}

StringBuilder::~StringBuilder()
{
    const MemLabelId label = m_Chunks.get_memory_label();
    for (const Chunk& chunk : m_Chunks)
        FreeWithLabel(chunk.data, label);
}

void StringBuilder::Append(const char* text) { Append(text, std::strlen(text)); }

void StringBuilder::Append(const char* data, size_t length)
{
    if (length == 0)
        return;
    char* end = nullptr;
    char* write = GetWritePointer(nullptr, end, true);
    size_t remaining = length;
    for (;;)
    {
        const size_t count = std::min(static_cast<size_t>(end - write), remaining);
        std::memcpy(write, data, count);
        write += count;
        data += count;
        remaining -= count;
        // A filled chunk is closed here. With a chunk size of 4, six bytes fill one chunk and open
        // a second for the other two; exactly four bytes leave remaining at 0, so no empty chunk
        // is allocated.
        if (write == end)
            write = GetWritePointer(write, end, remaining != 0);
        if (remaining == 0)
            break;
    }
    // The used count of the last chunk lags behind while the loop copies, so it is brought up to
    // date here.
    m_Chunks.back().used = write - m_Chunks.back().data;
}

char* StringBuilder::GetWritePointer(char* writePosition, char*& end, bool needSpace)
{
    if (!m_Chunks.empty())
    {
        Chunk& last = m_Chunks.back();
        // This must come before the test for room and the addition to m_CompletedLength, since
        // both read used.
        if (writePosition != nullptr)
            last.used = writePosition - last.data;
        if (!needSpace || last.used < last.capacity)
        {
            end = last.data + last.capacity;
            return last.data + last.used;
        }
        m_CompletedLength += last.used;
    }
    const MemLabelId label = m_Chunks.get_memory_label();
    char* data = static_cast<char*>(VORUN_MALLOC_ALIGNED(label, static_cast<size_t>(m_ChunkSize), 16));
    m_Chunks.push_back(Chunk{data, 0, m_ChunkSize});
    end = data + m_ChunkSize;
    return data;
}

int64_t StringBuilder::GetLength() const { return m_Chunks.empty() ? 0 : m_CompletedLength + m_Chunks.back().used; }

EngineString StringBuilder::ToString() const
{
    EngineString result(m_Chunks.get_memory_label());
    result.reserve(static_cast<size_t>(GetLength()));
    for (const Chunk& chunk : m_Chunks)
        result.append(chunk.data, static_cast<size_t>(chunk.used));
    return result;
}
