/*
 * Hands out fixed-size blocks carved from larger bubbles and keeps the free ones in a linked list
 * stored inside the blocks themselves. Allocate pops the head of that list, adding a bubble when
 * it is empty, and Deallocate pushes a block back. Bubbles are released only together, by
 * DeallocateAll or the destructor. A global list of registered pools exists between
 * CreateMemoryPoolList and DestroyMemoryPoolList, and a destroyed pool takes itself out of it.
 */
#include "Runtime/Allocator/MemoryPool.h"

#include "Runtime/Allocator/AllocatorLog.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{
struct MemoryPoolList
{
    dynamic_array<MemoryPool*> pools{kMemPoolAlloc};
};

// Set by runtime start-up and cleared by shutdown, both on the main thread.
constinit std::atomic<MemoryPoolList*> g_MemoryPools{nullptr};

constexpr uint32_t RoundBubbleSize(uint32_t size)
{
    // The 64-bit sum cannot wrap for sizes near UINT32_MAX; such sizes are capped at the largest
    // 32-bit multiple. The mask works only for a power-of-two granularity: with 16, 20 becomes 32.
    const uint64_t rounded =
        (uint64_t(size) + MemoryPool::kBubbleGranularity - 1) & ~uint64_t(MemoryPool::kBubbleGranularity - 1);
    return rounded > UINT32_MAX ? UINT32_MAX & ~(MemoryPool::kBubbleGranularity - 1) : uint32_t(rounded);
}

// Blocks need not be pointer-aligned (block sizes such as 12 or 72 in 16-aligned bubbles).
void* ReadNext(const void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

void WriteNext(void* block, void* next) { std::memcpy(block, &next, sizeof(next)); }
} // namespace

// An alignment that is not a positive power of two, such as 0 or 24, becomes 16. m_BlocksPerBubble
// is computed from the two size members, so they must be declared before it.
MemoryPool::MemoryPool(MemLabelId label, bool, const char*, uint32_t blockSize, uint32_t bubbleSize, int32_t alignment)
    : m_BlockSize(blockSize < kMinBlockSize ? kMinBlockSize : blockSize), m_BubbleSize(RoundBubbleSize(bubbleSize)),
      m_BlocksPerBubble(m_BubbleSize / m_BlockSize), m_Bubbles(label), m_FreeHead(nullptr),
      m_Alignment(alignment > 0 && (alignment & (alignment - 1)) == 0 ? alignment : 16), m_Label(label)
{
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
    if (MemoryPoolList* list = g_MemoryPools.load(std::memory_order_acquire))
    {
        for (size_t i = 0; i < list->pools.size(); ++i)
        {
            if (list->pools[i] == this)
            {
                // Order does not matter, so the last entry fills the gap.
                list->pools[i] = list->pools.back();
                list->pools.pop_back();
                break;
            }
        }
    }
}

bool MemoryPool::AddBubble()
{
    // A block larger than a bubble would take a bubble on every request and never hand one out.
    if (m_BlocksPerBubble == 0)
        return false;
    char* bubble = static_cast<char*>(
        AllocateWithLabel(m_BubbleSize, size_t(m_Alignment), m_Label, kAllocateOptionNone, "", __LINE__));
    if (bubble == nullptr)
        return false;
    m_Bubbles.push_back(bubble);

    // Threaded in address order; the last block continues with the previous list.
    char* block = bubble;
    // Runs one time fewer than there are blocks: three blocks get links 0 to 1 and 1 to 2, leaving
    // block 2 for the line after the loop.
    for (uint32_t i = 1; i < m_BlocksPerBubble; ++i, block += m_BlockSize)
        WriteNext(block, block + m_BlockSize);
    WriteNext(block, m_FreeHead);
    m_FreeHead = bubble;
    return true;
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "requested larger amount than block size! requested: %d, blocksize: %d",
                      static_cast<int>(size > INT32_MAX ? INT32_MAX : size), static_cast<int>(m_BlockSize));
        AllocatorErrorString(message);
        return nullptr;
    }
    if (m_FreeHead == nullptr && !AddBubble())
    {
        AllocatorErrorString("out of memory!");
        return nullptr;
    }
    void* block = m_FreeHead;
    // The link must be read before the caller gets the block and overwrites it.
    m_FreeHead = ReadNext(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // Overwrites the block's first bytes, and the block is the next one Allocate returns.
    WriteNext(block, m_FreeHead);
    m_FreeHead = block;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        FreeWithLabel(bubble, m_Label);
    m_Bubbles.clear_dealloc();
    // Blocks still held by callers are now invalid. With the head cleared, a later Allocate starts
    // a new bubble instead of reading freed memory.
    m_FreeHead = nullptr;
}

void RegisterMemoryPool(MemoryPool* pool)
{
    // Without a list the pool still works but stays unregistered.
    if (MemoryPoolList* list = g_MemoryPools.load(std::memory_order_acquire))
        list->pools.push_back(pool);
}

const dynamic_array<MemoryPool*>* GetRegisteredMemoryPools()
{
    MemoryPoolList* list = g_MemoryPools.load(std::memory_order_acquire);
    return list != nullptr ? &list->pools : nullptr;
}

void CreateMemoryPoolList()
{
    if (g_MemoryPools.load(std::memory_order_relaxed) != nullptr)
        return;
    void* storage = AllocateWithLabel(sizeof(MemoryPoolList), alignof(MemoryPoolList), kMemPoolAlloc,
                                      kAllocateOptionNone, "", __LINE__);
    g_MemoryPools.store(new (storage) MemoryPoolList, std::memory_order_release);
}

void DestroyMemoryPoolList()
{
    // Detached before destruction, so pools destroyed later find null and skip their removal. The
    // pools themselves are not deleted here.
    MemoryPoolList* list = g_MemoryPools.exchange(nullptr, std::memory_order_acq_rel);
    if (list == nullptr)
        return;
    list->~MemoryPoolList();
    FreeWithLabel(list, kMemPoolAlloc);
}
