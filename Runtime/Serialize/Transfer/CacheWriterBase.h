#pragma once
// A sink of equal-sized blocks for a BlockCachedWriter.
#include "Runtime/Utilities/EngineString.h"
#include <cstddef>
#include <cstdint>

class CacheWriterBase
{
  public:
    virtual ~CacheWriterBase() = default;
    // The writer is done; size is the total length written.
    virtual bool FinishWriting(size_t size) = 0;
    virtual void LockBlock(size_t blockIndex, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockBlock(size_t blockIndex) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual EngineString GetPathName() const = 0;
    virtual void* GetAddressOfMemory() = 0;
    virtual size_t GetWrittenSize() const = 0;
};
