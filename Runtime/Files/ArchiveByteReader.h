#pragma once
// Buffered big-endian reads from an open file for the archive parser. Every read fails cleanly
// at the end of the file, and counts read from the file can be checked against the bytes that
// are really left before anything is allocated for them.
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/StoredCount.h"

#include <cstdint>

class ArchiveByteReader
{
  public:
    explicit ArchiveByteReader(FileAccessor& file);

    bool Seek(uint64_t position);
    uint64_t Position() const { return m_Position; }
    uint64_t FileSize() const { return m_FileSize; }
    uint64_t Remaining() const { return m_Position < m_FileSize ? m_FileSize - m_Position : 0; }
    // Whether count records of at least entrySize bytes each can still follow.
    bool CanHold(uint32_t count, uint64_t entrySize) const { return CountFitsInBytes(count, entrySize, Remaining()); }

    bool ReadBytes(void* destination, uint64_t size);
    bool Skip(uint64_t size) { return Seek(m_Position + size); }
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadU64(uint64_t& value);
    // Up to the NUL, which is consumed; fails at the end of the file or past maxLength characters.
    bool ReadString(EngineString& value, size_t maxLength = kMaxFileSystemPathLength);
    // The next u32 without moving.
    bool PeekU32(uint32_t& value);

  private:
    bool Fill();

    static constexpr size_t kBufferSize = 4096;

    FileAccessor& m_File;
    uint64_t m_FileSize;
    uint64_t m_Position;
    // File position of m_Buffer[0] and the bytes it holds.
    uint64_t m_BufferStart;
    size_t m_BufferLength;
    uint8_t m_Buffer[kBufferSize];
};
