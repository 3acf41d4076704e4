/*
 * Serves numbers, strings and raw bytes from a file through one buffer. The typed reads all end in
 * ReadBytes, which uses buffered bytes first, reads large remainders directly and calls Fill for
 * the rest. m_Position alone decides what comes next; the buffer is a window used when the
 * position falls inside it, so moving does not discard it.
 */
#include "Runtime/Files/ArchiveByteReader.h"

#include <cstring>

ArchiveByteReader::ArchiveByteReader(FileAccessor& file)
    : m_File(file), m_FileSize(file.Size()), m_Position(0), m_BufferStart(0), m_BufferLength(0)
{
}

// Moves even when it returns false; past the end Remaining is 0, so a later read of one byte or
// more fails.
bool ArchiveByteReader::Seek(uint64_t position)
{
    m_Position = position;
    return position <= m_FileSize;
}

bool ArchiveByteReader::Fill()
{
    m_BufferStart = m_Position;
    m_BufferLength = 0;
    // Short reads are repeated until the buffer is full or the file ends; an error after some
    // bytes leaves those usable.
    while (m_BufferLength < kBufferSize && m_BufferStart + m_BufferLength < m_FileSize)
    {
        uint64_t got = 0;
        if (!m_File.ReadAt(m_BufferStart + m_BufferLength, kBufferSize - m_BufferLength, m_Buffer + m_BufferLength,
                           got) ||
            got == 0)
            break;
        m_BufferLength += static_cast<size_t>(got);
    }
    return m_BufferLength != 0;
}

bool ArchiveByteReader::ReadBytes(void* destination, uint64_t size)
{
    // Checked up front, so a request beyond the end moves nothing; a file error further down can
    // leave the position partly advanced.
    if (size > Remaining())
        return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    while (size > 0)
    {
        if (m_Position >= m_BufferStart && m_Position < m_BufferStart + m_BufferLength)
        {
            const uint64_t offset = m_Position - m_BufferStart;
            const uint64_t chunk = size < m_BufferLength - offset ? size : m_BufferLength - offset;
            std::memcpy(out, m_Buffer + offset, static_cast<size_t>(chunk));
            out += chunk;
            size -= chunk;
            m_Position += chunk;
            continue;
        }
        if (size >= kBufferSize)
        {
            // Large reads go straight to the destination.
            uint64_t got = 0;
            if (!m_File.ReadAt(m_Position, size, out, got) || got == 0)
                return false;
            out += got;
            size -= got;
            m_Position += got;
            continue;
        }
        if (!Fill())
            return false;
    }
    return true;
}

bool ArchiveByteReader::ReadU16(uint16_t& value)
{
    uint8_t b[2];
    if (!ReadBytes(b, 2))
        return false;
    value = static_cast<uint16_t>((b[0] << 8) | b[1]);
    return true;
}

bool ArchiveByteReader::ReadU32(uint32_t& value)
{
    uint8_t b[4];
    if (!ReadBytes(b, 4))
        return false;
    // Bytes 00 00 01 02 give 258.
    value = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    return true;
}

bool ArchiveByteReader::ReadU64(uint64_t& value)
{
    uint32_t high, low;
    if (!ReadU32(high) || !ReadU32(low))
        return false;
    value = (uint64_t(high) << 32) | low;
    return true;
}

bool ArchiveByteReader::PeekU32(uint32_t& value)
{
    const uint64_t position = m_Position;
    const bool read = ReadU32(value);
    // The position is put back after a failed read too.
    m_Position = position;
    return read;
}

bool ArchiveByteReader::ReadString(EngineString& value, size_t maxLength)
{
    value.clear();
    char c;
    while (ReadBytes(&c, 1))
    {
        if (c == '\0')
            return true;
        // With maxLength 3, "abc" and its NUL pass, while "abcd" fails at the d.
        if (value.size() == maxLength)
            return false;
        value.push_back(c);
    }
    return false;
}
