#pragma once
// The allocator of every constant blob: a chain of blocks filled by a bumping cursor. Nothing is
// freed on its own; ReleaseAll frees the chain. Used by one thread at a time (the thread that
// transfers or initialises the owner); takes no lock.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Utilities/StoredCount.h"

#include <cstddef>
#include <cstdint>

namespace vintral
{
namespace memory
{
class ChainedAllocator : public Allocator
{
  public:
    static constexpr size_t kDefaultBlockSize = 4096;

    explicit ChainedAllocator(MemLabelId label);
    ~ChainedAllocator();
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    // Memory comes back only through ReleaseAll.
    void Deallocate(void* pointer) override {}
    // Appends one block of exactly size usable bytes and makes it current; 0 does nothing.
    void Reserve(size_t size);
    // Reserve for a blob whose size comes from stored data: no more than the bytes left in the
    // input and at most kMaxStoredReserve bytes at once, so a wrong size cannot claim memory the
    // data never fills; larger blobs continue in blocks as they are read.
    void ReserveStored(uint32_t storedSize, uint64_t bytesLeft)
    {
        Reserve(ReservableCount(storedSize, 1, bytesLeft < kMaxStoredReserve ? bytesLeft : kMaxStoredReserve));
    }
    static constexpr size_t kMaxStoredReserve = size_t(1) << 20;
    void ReleaseAll();

    MemLabelId GetLabel() const { return m_Label; }
    size_t GetBlockCount() const;
    // The usable bytes of the current block, 0 when empty.
    size_t GetCurrentBlockCapacity() const;
    // Where the current block's data starts, null when empty.
    const uint8_t* GetCurrentBlockData() const;

  private:
    struct BlockHeader
    {
        BlockHeader* next;
        uint8_t* dataStart;
        uint64_t capacity;
    };
    static_assert(sizeof(BlockHeader) == 24);

    BlockHeader* CreateBlock(size_t capacity, size_t alignment);
    void Append(BlockHeader* block);

    BlockHeader* m_First = nullptr;
    BlockHeader* m_Current = nullptr;
    uint8_t* m_Cursor = nullptr;
    size_t m_BlockSize = kDefaultBlockSize;
    MemLabelId m_Label;
};
} // namespace memory
} // namespace vintral
