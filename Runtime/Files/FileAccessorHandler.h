#pragma once
// File I/O on an entry. The handler keeps its per-file state in the entry's handler data and
// leaves the reason for a false answer in the entry's error. Implementations are shared by
// every thread: state lives in the entries, not in the handler.
#include "Runtime/Files/FileSystemTypes.h"
#include "Runtime/Files/OperationLists.h"
#include "Runtime/Utilities/NonCopyable.h"

#include <cstdint>

class FileSystemEntry;

// The file I/O operations, in order, as X(result, name, parameters) (see OperationLists.h).
// - Open: the behaviour is passed through from the caller; the local file system ignores it.
// - Read and Write work at the current position.
#define VORUN_FILE_ACCESSOR_OPERATIONS(X)                                                                              \
    X(bool, Open, (FileSystemEntry & entry, FilePermission permission, int32_t behaviour))                             \
    X(bool, ReadAt, (FileSystemEntry & entry, uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead))    \
    X(bool, Read, (FileSystemEntry & entry, uint64_t size, void* buffer, uint64_t& bytesRead))                         \
    X(bool, WriteAt,                                                                                                   \
      (FileSystemEntry & entry, uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten))           \
    X(bool, Write, (FileSystemEntry & entry, uint64_t size, const void* data, uint64_t& bytesWritten))                 \
    X(bool, Close, (FileSystemEntry & entry))                                                                          \
    X(bool, Seek, (FileSystemEntry & entry, int64_t offset, FileOrigin origin))                                        \
    X(int64_t, GetPosition, (FileSystemEntry & entry))                                                                 \
    X(bool, SetLength, (FileSystemEntry & entry, uint64_t length))                                                     \
    X(uint64_t, GetSize, (FileSystemEntry & entry))

class FileAccessorHandler : public NonCopyable
{
  public:
    virtual ~FileAccessorHandler() = default;

    VORUN_FILE_ACCESSOR_OPERATIONS(VORUN_DECLARE_PURE_VIRTUAL)
};
