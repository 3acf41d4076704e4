#pragma once
// Job memory that lives a few frames: lock-free bump allocation in fixed blocks, any thread may
// allocate and free. A block is reused as soon as all its allocations are freed. Allocations
// still alive four frames later are reported as leaks; spans that fit no block go to TempOverflow.
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Primitives/Mutex.h"

#include <atomic>

class ThreadsafeLinearAllocator : public BaseAllocator
{
  public:
    // At most 256 blocks: the header keeps the block index in 8 bits.
    static constexpr int32_t kMaxBlockCount = 256;
    static constexpr uint64_t kHeaderMagic = 0xD06F00D;
    static constexpr uint64_t kFreedMagic = 0xDCDCDCD;
    static constexpr size_t kHeaderSize = 16;

    ThreadsafeLinearAllocator(int32_t blockSize, int32_t maxBlockCount, const char* name);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool Owns(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;

    uint64_t GetUsedBytes() const override;
    uint64_t GetReservedBytes() const override;

    // Main thread, once per frame: advances the frame index and reports old allocations.
    void FrameMaintenance(bool cleanup) override;

    int32_t GetBlockCount() const { return m_BlockCount.load(std::memory_order_acquire); }
    int32_t GetOverflowAllocationCount() const { return m_OverflowCount.load(std::memory_order_relaxed); }

  private:
    struct Block
    {
        char* memory;
        std::atomic<int32_t> usedBytes;
        std::atomic<int32_t> liveAllocations;
    };

    void* AllocateInBlocks(size_t span, size_t align, size_t size);
    void* AllocateOverflow(size_t span, size_t align, size_t size);
    void* WriteHeader(char* spanStart, size_t align, size_t size, int32_t blockIndex, bool overflow);
    // Under the mutex: makes a block with no live allocations, or a new one, current.
    void AcquireNewBlock(int32_t exhaustedIndex);
    void ReleaseBlockReference(int32_t blockIndex);

    Block* m_Blocks = nullptr;
    int32_t m_BlockSize;
    int32_t m_MaxBlockCount;
    std::atomic<int32_t> m_BlockCount{0};
    std::atomic<int32_t> m_CurrentBlock{-1};
    std::atomic<int32_t> m_OverflowCount{0};
    std::atomic<int32_t> m_FrameIndex{0};
    std::atomic<int32_t> m_LiveAllocationsPerFrame[4] = {};
    mutable Mutex m_Mutex;
};
