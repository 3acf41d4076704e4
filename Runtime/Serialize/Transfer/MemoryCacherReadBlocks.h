#pragma once
// Blocks that are already in memory, for example those of a BlockMemoryCacheWriter. Owns
// nothing.
#include "Runtime/Serialize/Transfer/CacheReaderBase.h"

class MemoryCacherReadBlocks final : public CacheReaderBase
{
  public:
    MemoryCacherReadBlocks(uint8_t** blocks, size_t size, size_t blockSize)
        : m_Blocks(blocks), m_Size(static_cast<int64_t>(size)), m_BlockSize(blockSize)
    {
    }
    void ReadAt(void* destination, size_t position, size_t size) override;
    void LockBlock(size_t blockIndex, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(size_t) override {}
    size_t GetBlockSize() const override { return m_BlockSize; }
    EngineString GetPathName() const override { return "none"; }
    size_t GetFileSize() const override { return static_cast<size_t>(m_Size); }
    void* GetAddressOfMemory() override { return m_Blocks[0]; }

  private:
    uint8_t** m_Blocks;
    int64_t m_Size;
    size_t m_BlockSize;
};
