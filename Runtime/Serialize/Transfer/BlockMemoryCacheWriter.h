#pragma once
// Collects written bytes in 256-byte heap blocks under the writer's label; a
// MemoryCacherReadBlocks over GetCacheBlocks reads them back. The blocks are reused across
// writes and trimmed by each FinishWriting.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/CacheWriterBase.h"

class BlockMemoryCacheWriter final : public CacheWriterBase
{
  public:
    static constexpr size_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemLabelId label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    bool FinishWriting(size_t size) override;
    void LockBlock(size_t blockIndex, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(size_t) override { --m_LockCount; }
    size_t GetBlockSize() const override { return kBlockSize; }
    EngineString GetPathName() const override { return "MemoryStream"; }
    void* GetAddressOfMemory() override;
    size_t GetWrittenSize() const override { return m_WrittenSize; }

    uint8_t** GetCacheBlocks() { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }

  private:
    void ResizeBlocks(size_t count);

    size_t m_WrittenSize = 0;
    int32_t m_LockCount = 0;
    MemLabelId m_Label;
    dynamic_array<uint8_t*> m_Blocks;
};
