#pragma once
// Bytes of a memory file, shared by reference between the memory file system's nodes and the
// open MemoryFiles over them. Every operation locks the data's own mutex, so several files (and
// threads) may use one data object at once.
#include "Runtime/Utilities/ThreadSharedObject.h"

#include <cstdint>

class MemoryFileData : public ThreadSharedObject<MemoryFileData>
{
  public:
    explicit MemoryFileData(MemLabelId label) : ThreadSharedObject<MemoryFileData>(label) {}
    virtual ~MemoryFileData() = default;

    // All bytes in one block (null when empty). The mutex stays held until UnlockContiguous,
    // which must receive the pointer given here.
    virtual bool LockContiguous(void** bytes) = 0;
    virtual void UnlockContiguous(void* bytes) = 0;
    // Bytes copied; nothing at or beyond the end.
    virtual uint64_t Read(uint64_t position, uint64_t size, void* destination) = 0;
    // Bytes written. Bytes between the old end and the position read as zeros.
    virtual uint64_t Write(uint64_t position, uint64_t size, const void* source) = 0;
    virtual void SetSize(uint64_t size) = 0;
    virtual uint64_t GetSize() = 0;
    // A new object (one reference, label File) with a copy of the bytes.
    virtual MemoryFileData* Clone() = 0;
};
