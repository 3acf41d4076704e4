#pragma once
// A source of equal-sized blocks for a BlockCachedReader. Only one block of a reader is locked
// at a time; ReadAt bypasses the reader's block.
#include "Runtime/Utilities/EngineString.h"
#include <cstddef>
#include <cstdint>

// The block size serialized files are read with (their opener's choice); readers divide by it
// as a constant.
constexpr size_t kSerializedFileBlockSize = 7168;

class CacheReaderBase
{
  public:
    virtual ~CacheReaderBase() = default;
    virtual void ReadAt(void* destination, size_t position, size_t size) = 0;
    // Makes the block resident; [start, end) is its bytes.
    virtual void LockBlock(size_t blockIndex, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockBlock(size_t blockIndex) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual EngineString GetPathName() const = 0;
    virtual size_t GetFileSize() const = 0;
    // The whole source, when it is one piece of memory.
    virtual void* GetAddressOfMemory() = 0;
};

// Reads a range block by block through LockBlock/UnlockBlock.
void ReadCacherRange(CacheReaderBase& cacher, void* destination, size_t position, size_t size);
