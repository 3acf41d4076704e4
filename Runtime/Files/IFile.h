/*
 * Lists the operations of a file once, in a macro, and builds the abstract interface from that
 * list. IFile expands the list with VORUN_DECLARE_PURE_VIRTUAL, so changing an entry changes what
 * implementers must override. Reads and writes report a byte count through a reference parameter
 * beside their bool result, which lets a caller see a partial transfer.
 */
#pragma once
// An open file object, independent of paths (memory files, data handed out as a file).
#include "Runtime/Files/FileSystemTypes.h"
#include "Runtime/Files/OperationLists.h"
#include "Runtime/Utilities/NonCopyable.h"

#include <cstdint>

// The operations, in order, as X(result, name, parameters) (see OperationLists.h).
#define VORUN_FILE_OPERATIONS(X)                                                                                       \
    X(bool, IsOpen, ())                                                                                                \
    X(bool, Close, ())                                                                                                 \
    X(bool, ReadAt, (uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead))                             \
    X(bool, Read, (uint64_t size, void* buffer, uint64_t& bytesRead))                                                  \
    X(bool, WriteAt, (uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten))                     \
    X(bool, Write, (uint64_t size, const void* data, uint64_t& bytesWritten))                                          \
    X(bool, Seek, (int64_t offset, FileOrigin origin))                                                                 \
    X(int64_t, GetPosition, ())                                                                                        \
    X(bool, SetLength, (uint64_t length))                                                                              \
    X(uint64_t, GetSize, ())                                                                                           \
    X(bool, Flush, ())

class IFile : public NonCopyable
{
  public:
    // Virtual because IFileAdapter deletes an owned file through an IFile pointer, and the derived
    // destructor has to run then.
    virtual ~IFile() = default;

    // Adding an operation to the list makes existing implementations abstract until they override
    // it.
    VORUN_FILE_OPERATIONS(VORUN_DECLARE_PURE_VIRTUAL)
};
