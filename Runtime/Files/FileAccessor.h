#pragma once
// An open file held by code that reads or writes it. The accessor owns a copy of the entry and
// closes the file when it is destroyed. One thread at a time.
#include "Runtime/Files/FileSystemEntry.h"

#include <cstdint>

class FileAccessor
{
  public:
    FileAccessor();
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // A file still open from an earlier Open is closed first. The accessor counts as open even
    // when the handler refuses, so Close and the destructor always reach the handler (which
    // answers true for an entry without state).
    bool Open(const FileSystemEntry& entry, FilePermission permission, int32_t behaviour = 0);
    bool OpenPath(const char* path, FilePermission permission, int32_t behaviour = 0);

    // Each answers false or 0 without an accessor handler.
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead);
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead);
    bool Write(uint64_t size, const void* data, uint64_t& bytesWritten);
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten);
    bool Seek(int64_t offset, FileOrigin origin);
    int64_t GetPosition();
    uint64_t Size();
    // True when not open. The accessor stays marked open, so a second close reaches the handler
    // again.
    bool Close();

    bool IsOpen() const { return m_IsOpen; }
    FileSystemEntry& Entry() { return m_Entry; }
    const FileSystemEntry& Entry() const { return m_Entry; }

  private:
    friend class FileSystemEntry;
    // The open file that holds a lock moves from the locking entry into this accessor.
    void AdoptLockedEntry(FileSystemEntry& locked);

    FileSystemEntry m_Entry;
    bool m_IsOpen;
};
