#pragma once
// Memory file bytes in fixed-size blocks that never move. A null block is a block of zeros that
// was never written, so a write far past the end allocates only the block it touches.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Primitives/Mutex.h"

class MultiBlocksMemoryFileData : public MemoryFileData
{
  public:
    static constexpr uint64_t kDefaultBlockSize = 8192;

    // The object itself is allocated and freed under the label by its creator; blocks use it too.
    MultiBlocksMemoryFileData(MemLabelId label, uint64_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    // SetSize: bytes past a smaller size are dropped; growing again later gives zeros, not the old
    // bytes.
    VORUN_MEMORY_FILE_DATA_OPERATIONS(VORUN_DECLARE_OVERRIDE)

    // For tests: whether block i holds memory.
    bool IsBlockAllocated(size_t index);
    size_t GetBlockCount();

  private:
    uint8_t* AllocateBlock();
    void ResizeBlockTable(size_t count);

    MemLabelId m_BlockLabel;
    uint64_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_Size;
    Mutex m_Mutex;
};
