#pragma once
// Bytes of a memory file, shared by reference between the memory file system's nodes and the
// open MemoryFiles over them. Every operation locks the data's own mutex, so several files (and
// threads) may use one data object at once.
#include "Runtime/Files/OperationLists.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

#include <cstdint>

// The operations, in order, as X(result, name, parameters) (see OperationLists.h).
// - LockContiguous: all bytes in one block (null when empty). The mutex stays held until
//   UnlockContiguous, which must receive the pointer given here.
// - Read: bytes copied; nothing at or beyond the end.
// - Write: bytes written. Bytes between the old end and the position read as zeros.
// - Clone: a new object (one reference, label File) with a copy of the bytes.
#define VORUN_MEMORY_FILE_DATA_OPERATIONS(X)                                                                           \
    X(bool, LockContiguous, (void** bytes))                                                                            \
    X(void, UnlockContiguous, (void* bytes))                                                                           \
    X(uint64_t, Read, (uint64_t position, uint64_t size, void* destination))                                           \
    X(uint64_t, Write, (uint64_t position, uint64_t size, const void* source))                                         \
    X(void, SetSize, (uint64_t size))                                                                                  \
    X(uint64_t, GetSize, ())                                                                                           \
    X(MemoryFileData*, Clone, ())

class MemoryFileData : public ThreadSharedObject<MemoryFileData>
{
  public:
    explicit MemoryFileData(MemLabelId label) : ThreadSharedObject<MemoryFileData>(label) {}
    virtual ~MemoryFileData() = default;

    VORUN_MEMORY_FILE_DATA_OPERATIONS(VORUN_DECLARE_PURE_VIRTUAL)
};
