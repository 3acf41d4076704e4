/*
 * Serves reads and writes through one buffer, which holds either a cached stretch of the file or
 * bytes still to be written, as m_BufferDirty tells. Pending bytes are flushed before the buffer
 * is refilled or a transfer bypasses it, so the file has them in time. Read and Write return the
 * full item count or 0, and a failure clears m_Ok, which is not set again.
 */
#include "Runtime/GI/Enlighten/VorunGeoStream.h"

#include "Runtime/Files/FileAccessor.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint64_t kMaxPiece = uint64_t(512) << 20;

// Moves n bytes straight between the file and memory in pieces of at most 512 MiB; transfer(at,
// size, memory, done) does one piece. False when a piece moves nothing.
template <class Byte, class Transfer> bool InPieces(uint64_t& position, Byte* memory, uint64_t n, Transfer transfer)
{
    while (n > 0)
    {
        uint64_t done = 0;
        // A piece that succeeds but moves nothing, as at the end of the file, would otherwise loop
        // forever.
        if (!transfer(position, std::min(n, kMaxPiece), memory, done) || done == 0)
            return false;
        // This is the stream's own position, so after a failure it stands behind the bytes that
        // did move.
        position += done;
        memory += done;
        n -= done;
    }
    return true;
}
} // namespace

// The file is used here, so it must outlive the stream.
VorunGeoStream::~VorunGeoStream() { FlushWrites(); }

uint64_t VorunGeoStream::GetSize() const { return m_File->Size(); }

bool VorunGeoStream::FlushWrites()
{
    if (!m_BufferDirty)
        return true;
    // Cleared before the write, so failed bytes are not tried again. After success the buffer
    // still matches the file and can serve reads.
    m_BufferDirty = false;
    uint64_t written = 0;
    if (!m_File->WriteAt(m_BufferOffset, m_BufferLength, m_Buffer, written) || written != m_BufferLength)
    {
        m_Ok = false;
        return false;
    }
    return true;
}

size_t VorunGeoStream::Read(void* dst, size_t size, size_t count)
{
    uint64_t n = 0;
    if (!Geo::ItemBytes(size, count, n))
    {
        m_Ok = false;
        return 0;
    }
    if (n == 0)
        return 0;
    auto inBuffer = [&]
    {
        // The first test keeps the unsigned subtractions after it from wrapping.
        return m_Position >= m_BufferOffset && m_Position - m_BufferOffset <= m_BufferLength &&
               n <= m_BufferLength - (m_Position - m_BufferOffset);
    };
    if (!inBuffer())
    {
        // The mask works because the buffer size is a power of two: position 9004 gives page 8192.
        const uint64_t page = m_Position & ~(kBufferSize - 1);
        if (m_Position - page + n <= kBufferSize)
        {
            if (!FlushWrites())
                return 0;
            uint64_t got = 0;
            if (!m_File->ReadAt(page, kBufferSize, m_Buffer, got))
            {
                m_BufferLength = 0;
                m_Ok = false;
                return 0;
            }
            m_BufferOffset = page;
            m_BufferLength = got;
        }
    }
    // Asked again because a page cut short by the end of the file may not hold the request; that
    // case goes on to the direct read.
    if (inBuffer())
    {
        std::memcpy(dst, m_Buffer + (m_Position - m_BufferOffset), n);
        m_Position += n;
        return count;
    }
    if (!FlushWrites())
        return 0;
    if (!InPieces(m_Position, static_cast<uint8_t*>(dst), n,
                  [&](uint64_t at, uint64_t piece, uint8_t* out, uint64_t& got)
                  { return m_File->ReadAt(at, piece, out, got); }))
    {
        m_Ok = false;
        return 0;
    }
    m_DirectRead = true;
    return count;
}

size_t VorunGeoStream::Write(const void* src, size_t size, size_t count)
{
    uint64_t n = 0;
    if (!Geo::ItemBytes(size, count, n))
    {
        m_Ok = false;
        return 0;
    }
    if (n == 0)
        return 0;
    // Only pending bytes can be extended. A cached page is dropped instead, and the buffer starts
    // anew at the current position.
    const bool continues = m_BufferDirty && m_Position == m_BufferOffset + m_BufferLength;
    if (m_BufferDirty && (!continues || m_BufferLength + n > kBufferSize))
    {
        if (!FlushWrites())
            return 0;
    }
    if (!m_BufferDirty)
    {
        m_BufferOffset = m_Position;
        m_BufferLength = 0;
    }
    if (m_BufferLength + n <= kBufferSize)
    {
        std::memcpy(m_Buffer + m_BufferLength, src, n);
        m_BufferLength += n;
        m_BufferDirty = true;
        m_Position += n;
        return count;
    }
    // The buffer may cache bytes this write replaces.
    m_BufferLength = 0;
    if (!InPieces(m_Position, static_cast<const uint8_t*>(src), n,
                  [&](uint64_t at, uint64_t piece, const uint8_t* in, uint64_t& written)
                  { return m_File->WriteAt(at, piece, in, written); }))
    {
        m_Ok = false;
        return 0;
    }
    return count;
}
