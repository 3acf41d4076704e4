#pragma once
// An open file object, independent of paths (memory files, data handed out as a file).
#include "Runtime/Files/FileSystemTypes.h"
#include "Runtime/Utilities/NonCopyable.h"

#include <cstdint>

class IFile : public NonCopyable
{
  public:
    virtual ~IFile() = default;

    virtual bool IsOpen() = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    virtual bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    virtual bool Write(uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    virtual bool Seek(int64_t offset, FileOrigin origin) = 0;
    virtual int64_t GetPosition() = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t GetSize() = 0;
    virtual bool Flush() = 0;
};
