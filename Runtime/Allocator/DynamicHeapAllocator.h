#pragma once
// A heap of two-level segregated-fit pools taken from a system memory source. Requests below a
// quarter of the pool size are served from pools (recently successful pools first); larger ones,
// and those no pool can serve, get a direct system block. `SystemMemory` is a type with static
// Malloc/Free (LowLevelAllocator in the engine). Thread-safe when built with locking.
#include "Runtime/Allocator/AllocatorLock.h"
#include "Runtime/Allocator/AllocatorLog.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/TLSFPool.h"
#include "Runtime/Allocator/VorunDefaultAllocator.h"
#include "Runtime/Primitives/CurrentThread.h"

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

template <class SystemMemory> class DynamicHeapAllocator : public BaseAllocator
{
  public:
    // Requests whose aligned size is below `splitSize` use their own list of pools, so small and
    // large blocks do not fragment each other; 0 puts every request on the large list.
    DynamicHeapAllocator(uint32_t poolSize, uint64_t splitSize, bool useLocking, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool DeallocateIfOwned(void* ptr) override;
    bool Owns(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;
    // False when a pool's structure is damaged or its block count disagrees with the heap's.
    bool CheckIntegrity() override;

    // The word in front of a direct block: (requested size << 1) | padded flag.
    static constexpr size_t kHeaderSize = 8;

  private:
    struct PoolRecord
    {
        PoolRecord* prev;
        PoolRecord* next;
        char* memory;
        size_t size;
        TLSFPool* pool;
        int32_t liveAllocations;
    };
    struct PoolList
    {
        PoolRecord* first = nullptr;
    };
    struct DirectBlock
    {
        DirectBlock* next;
        void* raw;
        void* aligned;
        size_t rawSize;
        size_t requestedSize;
    };

    // Takes the lock only when asked to, so callers can decide per call.
    class OptionalLock
    {
      public:
        OptionalLock(AllocatorLock& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr)
        {
            if (m_Mutex)
                m_Mutex->Lock();
        }
        ~OptionalLock()
        {
            if (m_Mutex)
                m_Mutex->Unlock();
        }
        OptionalLock(const OptionalLock&) = delete;
        OptionalLock& operator=(const OptionalLock&) = delete;

      private:
        AllocatorLock* m_Mutex;
    };

    static constexpr size_t kPoolRecordSize = (sizeof(PoolRecord) + 15) & ~size_t(15);
    static constexpr int kDirectBlockProbes = 5;

    static bool RoundRequestSize(size_t size, size_t align, size_t& rounded);
    bool LockForQueries() const { return m_UseLocking || !CurrentThread::IsMainThread(); }

    void* AllocateFromPool(PoolRecord* record, size_t size, size_t align);
    void* AllocateFromPools(PoolList& list, size_t size, size_t align);
    PoolRecord* CreatePool(size_t size);
    void DestroyPool(PoolList& list, PoolRecord* record);
    void* AllocateDirectBlock(size_t size, size_t align);
    PoolRecord* FindPool(const void* ptr, PoolList** owningList) const;
    DirectBlock* FindDirectBlock(const void* ptr) const;

    static void PushFront(PoolList& list, PoolRecord* record);
    static void Unlink(PoolList& list, PoolRecord* record);

    PoolList m_SmallPools;
    PoolList m_LargePools;
    DirectBlock* m_DirectBlocks = nullptr;
    size_t m_PoolSize;
    uint64_t m_SplitSize;
    bool m_UseLocking;
    // Not recursive: nothing under it calls back into this heap, logs or prints (those allocate).
    mutable AllocatorLock m_Mutex;
};

template <class SystemMemory>
DynamicHeapAllocator<SystemMemory>::DynamicHeapAllocator(uint32_t poolSize, uint64_t splitSize, bool useLocking,
                                                         const char* name)
    : BaseAllocator(name), m_PoolSize(poolSize), m_SplitSize(splitSize), m_UseLocking(useLocking)
{
}

template <class SystemMemory> DynamicHeapAllocator<SystemMemory>::~DynamicHeapAllocator()
{
    AllocatorLock::AutoLock lock(m_Mutex);
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        while (list->first)
        {
            PoolRecord* record = list->first;
            list->first = record->next;
            SystemMemory::Free(record->memory);
        }
    }
    // Direct blocks still alive at destruction go back too, or they would leak.
    while (m_DirectBlocks)
    {
        DirectBlock* block = m_DirectBlocks;
        m_DirectBlocks = block->next;
        SystemMemory::Free(block->raw);
        SystemMemory::Free(block);
    }
}

template <class SystemMemory>
bool DynamicHeapAllocator<SystemMemory>::RoundRequestSize(size_t size, size_t align, size_t& rounded)
{
    const size_t alignMask = align - 1;
    if (size > SIZE_MAX - alignMask)
        return false;
    rounded = (size + alignMask) & ~alignMask;
    if (rounded > 32)
    {
        // Round to the pool's size-class granularity, so the block found fits the class exactly.
        const size_t granularityMask = (size_t(1) << (std::bit_width(rounded) - 1 - 5)) - 1;
        if (rounded > SIZE_MAX - granularityMask)
            return false;
        rounded = (rounded + granularityMask) & ~granularityMask;
    }
    return true;
}

template <class SystemMemory> void* DynamicHeapAllocator<SystemMemory>::Allocate(size_t size, size_t align)
{
    if (align == 0)
        align = 1;
    size_t rounded;
    if (!RoundRequestSize(size, align, rounded))
    {
        AllocatorLogWithMode("Size overflow in allocator.", kLogModeError | kLogModeFatal);
        return nullptr;
    }
    if (rounded < m_PoolSize)
    {
        OptionalLock lock(m_Mutex, m_UseLocking);
        PoolList& list = rounded < m_SplitSize ? m_SmallPools : m_LargePools;
        if (list.first)
        {
            if (void* ptr = AllocateFromPool(list.first, rounded, align))
                return ptr;
        }
        if (rounded < m_PoolSize / 4)
        {
            if (void* ptr = AllocateFromPools(list, rounded, align))
                return ptr;
        }
    }
    // The system is asked outside the lock: a refusal sleeps between probes.
    return AllocateDirectBlock(size, align);
}

template <class SystemMemory>
void* DynamicHeapAllocator<SystemMemory>::AllocateFromPool(PoolRecord* record, size_t size, size_t align)
{
    void* ptr =
        align > TLSFPool::kAlignment ? record->pool->AllocateAligned(size, align) : record->pool->Allocate(size);
    if (!ptr)
        return nullptr;
    ++record->liveAllocations;
    RegisterAllocationStats(TLSFPool::GetBlockSize(ptr), 0);
    return ptr;
}

template <class SystemMemory>
void* DynamicHeapAllocator<SystemMemory>::AllocateFromPools(PoolList& list, size_t size, size_t align)
{
    // The first pool has just failed; the others are tried in order.
    for (PoolRecord* record = list.first ? list.first->next : nullptr; record; record = record->next)
    {
        if (void* ptr = AllocateFromPool(record, size, align))
        {
            Unlink(list, record);
            PushFront(list, record);
            return ptr;
        }
    }
    PoolRecord* record = CreatePool(size);
    if (!record)
        return nullptr;
    PushFront(list, record);
    void* ptr = AllocateFromPool(record, size, align);
    if (!ptr)
        DestroyPool(list, record);
    return ptr;
}

template <class SystemMemory>
typename DynamicHeapAllocator<SystemMemory>::PoolRecord* DynamicHeapAllocator<SystemMemory>::CreatePool(size_t size)
{
    size_t bytes = m_PoolSize;
    void* memory = SystemMemory::Malloc(bytes);
    while (!memory)
    {
        // A smaller pool still helps while it holds the request twice over.
        bytes /= 2;
        if (bytes <= 2 * size)
            return nullptr;
        memory = SystemMemory::Malloc(bytes);
    }
    TLSFPool* pool = bytes > kPoolRecordSize
                         ? TLSFPool::Create(static_cast<char*>(memory) + kPoolRecordSize, bytes - kPoolRecordSize)
                         : nullptr;
    if (!pool)
    {
        SystemMemory::Free(memory);
        return nullptr;
    }
    PoolRecord* record = static_cast<PoolRecord*>(memory);
    record->prev = nullptr;
    record->next = nullptr;
    record->memory = static_cast<char*>(memory);
    record->size = bytes;
    record->pool = pool;
    record->liveAllocations = 0;
    m_ReservedBytes += bytes;
    return record;
}

template <class SystemMemory> void DynamicHeapAllocator<SystemMemory>::DestroyPool(PoolList& list, PoolRecord* record)
{
    Unlink(list, record);
    m_ReservedBytes -= record->size;
    SystemMemory::Free(record->memory);
}

template <class SystemMemory> void* DynamicHeapAllocator<SystemMemory>::AllocateDirectBlock(size_t size, size_t align)
{
    if (size > SIZE_MAX - align - (kHeaderSize - 1))
        return nullptr;
    const size_t rawSize = size + align + (kHeaderSize - 1);
    void* raw = nullptr;
    for (int probe = 1;; ++probe)
    {
        raw = SystemMemory::Malloc(rawSize);
        if (raw)
            break;
        char text[160];
        if (probe == kDirectBlockProbes)
        {
            std::snprintf(text, sizeof(text),
                          "DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                          static_cast<unsigned long long>(size));
            PrintAllocatorConsoleText(text);
            return nullptr;
        }
        std::snprintf(text, sizeof(text),
                      "DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation "
                      "%llu.\n",
                      probe, static_cast<unsigned long long>(size));
        PrintAllocatorConsoleText(text);
        // Gives other threads a chance to return memory before the next probe.
        std::this_thread::sleep_for(std::chrono::milliseconds(50 * probe));
    }
    DirectBlock* block = static_cast<DirectBlock*>(SystemMemory::Malloc(sizeof(DirectBlock)));
    if (!block)
    {
        SystemMemory::Free(raw);
        return nullptr;
    }

    // Direct blocks carry the same header word as the default allocator's blocks.
    void* aligned = VorunDefaultAllocatorDetail::WriteHeader(raw, size, align);
    block->raw = raw;
    block->aligned = aligned;
    block->rawSize = rawSize;
    block->requestedSize = size;

    OptionalLock lock(m_Mutex, m_UseLocking);
    block->next = m_DirectBlocks;
    m_DirectBlocks = block;
    RegisterAllocationStats(size, rawSize - size);
    m_ReservedBytes += size;
    return block->aligned;
}

template <class SystemMemory> void DynamicHeapAllocator<SystemMemory>::Deallocate(void* ptr) { DeallocateIfOwned(ptr); }

template <class SystemMemory> bool DynamicHeapAllocator<SystemMemory>::DeallocateIfOwned(void* ptr)
{
    if (!ptr)
        return false;
    DirectBlock* direct = nullptr;
    {
        OptionalLock lock(m_Mutex, m_UseLocking);
        PoolList* list = nullptr;
        if (PoolRecord* record = FindPool(ptr, &list))
        {
            const size_t blockSize = TLSFPool::GetBlockSize(ptr);
            // A second free of the same block must not disturb the counts.
            if (!record->pool->Free(ptr))
                return true;
            RegisterDeallocationStats(blockSize, 0);
            if (--record->liveAllocations == 0)
                DestroyPool(*list, record);
            return true;
        }
        for (DirectBlock** link = &m_DirectBlocks; *link; link = &(*link)->next)
        {
            if ((*link)->aligned == ptr)
            {
                direct = *link;
                *link = direct->next;
                RegisterDeallocationStats(direct->requestedSize, direct->rawSize - direct->requestedSize);
                m_ReservedBytes -= direct->requestedSize;
                break;
            }
        }
    }
    if (!direct)
        return false;
    SystemMemory::Free(direct->raw);
    SystemMemory::Free(direct);
    return true;
}

template <class SystemMemory> void* DynamicHeapAllocator<SystemMemory>::Reallocate(void* ptr, size_t size, size_t align)
{
    if (!ptr)
        return Allocate(size, align);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    if (align == 0)
        align = 1;
    size_t oldSize = 0;
    {
        OptionalLock lock(m_Mutex, m_UseLocking);
        PoolList* list = nullptr;
        if (PoolRecord* record = FindPool(ptr, &list))
        {
            oldSize = TLSFPool::GetBlockSize(ptr);
            size_t rounded;
            if ((reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0 && RoundRequestSize(size, align, rounded) &&
                rounded < m_PoolSize && record->pool->ResizeInPlace(ptr, rounded))
            {
                const size_t newSize = TLSFPool::GetBlockSize(ptr);
                m_UsedBytes = m_UsedBytes - oldSize + newSize;
                if (m_UsedBytes > m_PeakUsedBytes)
                    m_PeakUsedBytes = m_UsedBytes;
                return ptr;
            }
        }
        else if (DirectBlock* block = FindDirectBlock(ptr))
            oldSize = block->requestedSize;
        else
            return nullptr; // not ours: nothing to move
    }
    void* newPtr = Allocate(size, align);
    if (!newPtr)
        return nullptr;
    std::memcpy(newPtr, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return newPtr;
}

template <class SystemMemory> bool DynamicHeapAllocator<SystemMemory>::Owns(const void* ptr) const
{
    if (!ptr)
        return false;
    OptionalLock lock(m_Mutex, LockForQueries());
    return FindPool(ptr, nullptr) || FindDirectBlock(ptr);
}

template <class SystemMemory> size_t DynamicHeapAllocator<SystemMemory>::GetAllocationSize(const void* ptr) const
{
    if (!ptr)
        return 0;
    OptionalLock lock(m_Mutex, LockForQueries());
    if (FindPool(ptr, nullptr))
        return TLSFPool::GetBlockSize(ptr);
    if (!FindDirectBlock(ptr))
        return 0;
    return static_cast<size_t>(VorunDefaultAllocatorDetail::HeaderWord(ptr) >> 1);
}

template <class SystemMemory> bool DynamicHeapAllocator<SystemMemory>::CheckIntegrity()
{
    AllocatorLock::AutoLock lock(m_Mutex);
    bool intact = true;
    for (const PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        for (const PoolRecord* record = list->first; record; record = record->next)
        {
            if (!record->pool->CheckConsistency())
            {
                intact = false;
                continue;
            }
            int32_t usedBlocks = 0;
            const bool walked = record->pool->WalkBlocks([](void*, size_t, bool used, void* count)
                                                         { *static_cast<int32_t*>(count) += used ? 1 : 0; },
                                                         &usedBlocks);
            if (!walked || usedBlocks != record->liveAllocations)
                intact = false;
        }
    }
    for (const DirectBlock* block = m_DirectBlocks; block; block = block->next)
    {
        const void* aligned = block->aligned;
        if ((VorunDefaultAllocatorDetail::HeaderWord(aligned) >> 1) != block->requestedSize)
            intact = false;
    }
    return intact;
}

template <class SystemMemory>
typename DynamicHeapAllocator<SystemMemory>::PoolRecord*
DynamicHeapAllocator<SystemMemory>::FindPool(const void* ptr, PoolList** owningList) const
{
    const char* address = static_cast<const char*>(ptr);
    for (const PoolList* list : {&m_LargePools, &m_SmallPools})
    {
        for (PoolRecord* record = list->first; record; record = record->next)
        {
            if (address >= record->memory && address < record->memory + record->size)
            {
                if (owningList)
                    *owningList = const_cast<PoolList*>(list);
                return record;
            }
        }
    }
    return nullptr;
}

template <class SystemMemory>
typename DynamicHeapAllocator<SystemMemory>::DirectBlock*
DynamicHeapAllocator<SystemMemory>::FindDirectBlock(const void* ptr) const
{
    for (DirectBlock* block = m_DirectBlocks; block; block = block->next)
    {
        if (block->aligned == ptr)
            return block;
    }
    return nullptr;
}

template <class SystemMemory> void DynamicHeapAllocator<SystemMemory>::PushFront(PoolList& list, PoolRecord* record)
{
    record->prev = nullptr;
    record->next = list.first;
    if (list.first)
        list.first->prev = record;
    list.first = record;
}

template <class SystemMemory> void DynamicHeapAllocator<SystemMemory>::Unlink(PoolList& list, PoolRecord* record)
{
    if (record->prev)
        record->prev->next = record->next;
    else
        list.first = record->next;
    if (record->next)
        record->next->prev = record->prev;
    record->prev = nullptr;
    record->next = nullptr;
}

extern template class DynamicHeapAllocator<LowLevelAllocator>;
