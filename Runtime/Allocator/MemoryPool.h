#pragma once
// A pool of fixed-size blocks carved from larger bubbles under one memory label. Free blocks
// form a list through their first word. Not locked: the pool's owner serialises access.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class MemoryPool
{
  public:
    static constexpr uint32_t kMinBlockSize = 8;
    static constexpr uint32_t kBubbleGranularity = 4096;

    // `threadCheck` has no effect; `name` is not kept. Block sizes below 8 become 8, bubble sizes
    // are rounded up to a multiple of 4096, a bubble alignment that is not a power of two becomes
    // 16.
    MemoryPool(MemLabelId label, bool threadCheck, const char* name, uint32_t blockSize, uint32_t bubbleSize,
               int32_t alignment);
    // Frees every bubble and leaves the process-wide pool list.
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // One block, or null: "requested larger amount than block size! ..." for a size above the
    // block size, "out of memory!" when no bubble can be had.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(m_BlockSize); }
    // Null is ignored.
    void Deallocate(void* block);
    // Every block becomes invalid at once.
    void DeallocateAll();

    uint32_t GetBlockSize() const { return m_BlockSize; }
    uint32_t GetBubbleSize() const { return m_BubbleSize; }
    uint32_t GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }
    MemLabelId GetLabel() const { return m_Label; }

  private:
    bool AddBubble();

    uint32_t m_BlockSize;
    uint32_t m_BubbleSize;
    uint32_t m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_FreeHead;
    int32_t m_Alignment;
    MemLabelId m_Label;
};

// The process-wide pool list exists from runtime start-up, which creates it before the registered
// initialisations, to shutdown, which destroys it after the registered cleanups. Main thread.
void CreateMemoryPoolList();
void DestroyMemoryPoolList();
// Adds the pool to the pool list; before start-up and after shutdown nothing is recorded. Main
// thread.
void RegisterMemoryPool(MemoryPool* pool);
// The registered pools, or null outside start-up and shutdown.
const dynamic_array<MemoryPool*>* GetRegisteredMemoryPools();
