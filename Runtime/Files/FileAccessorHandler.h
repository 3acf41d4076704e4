#pragma once
// File I/O on an entry. The handler keeps its per-file state in the entry's handler data and
// leaves the reason for a false answer in the entry's error. Implementations are shared by
// every thread: state lives in the entries, not in the handler.
#include "Runtime/Files/FileSystemTypes.h"
#include "Runtime/Utilities/NonCopyable.h"

#include <cstdint>

class FileSystemEntry;

class FileAccessorHandler : public NonCopyable
{
  public:
    virtual ~FileAccessorHandler() = default;

    // The behaviour is passed through from the caller; the local file system ignores it.
    virtual bool Open(FileSystemEntry& entry, FilePermission permission, int32_t behaviour) = 0;
    virtual bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                        uint64_t& bytesRead) = 0;
    // At the current position.
    virtual bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    virtual bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data,
                         uint64_t& bytesWritten) = 0;
    virtual bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    virtual bool Close(FileSystemEntry& entry) = 0;
    virtual bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) = 0;
    virtual int64_t GetPosition(FileSystemEntry& entry) = 0;
    virtual bool SetLength(FileSystemEntry& entry, uint64_t length) = 0;
    virtual uint64_t GetSize(FileSystemEntry& entry) = 0;
};
