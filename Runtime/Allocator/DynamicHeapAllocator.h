#pragma once
// A heap of two-level segregated-fit pools taken from a system memory source. Requests below a
// quarter of the pool size are served from pools (recently successful pools first); larger ones,
// and those no pool can serve, get a direct system block. `SystemMemory` is a type with static
// Malloc/Free (LowLevelAllocator in the engine). Thread-safe when built with locking.
//
// With locking, each thread keeps a cache of freed small blocks (DynamicHeapThreadCache) that
// serves its next requests of the same size without the lock. Cached blocks stay in use as far as
// their pool knows, so the pool's checks and counts hold; the reports count them as bookkeeping,
// not as used. A cached block carries a mark (its second payload word) that catches a second
// free. A free that would leave a pool holding only the calling thread's cached blocks flushes
// that cache, so the pool goes back to the system as before; blocks cached by other threads go
// back when those threads end, or on their next call after FrameMaintenance.
#include "Runtime/Allocator/AllocatorLock.h"
#include "Runtime/Allocator/AllocatorLog.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/DynamicHeapThreadCache.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/TLSFPool.h"
#include "Runtime/Allocator/VorunDefaultAllocator.h"
#include "Runtime/Primitives/CurrentThread.h"

#include <algorithm>
#include <array>
#include <atomic>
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

    // Blocks in thread caches are not counted as used, but as bookkeeping.
    uint64_t GetUsedBytes() const override;
    uint64_t GetBookkeepingBytes() const override;
    int32_t GetAllocationCount() const override;
    // Returns the calling thread's cached blocks to the pools and has every other thread do the
    // same on its next call.
    void FrameMaintenance(bool cleanup) override;

    // The word in front of a direct block: (requested size << 1) | padded flag.
    static constexpr size_t kHeaderSize = 8;

  private:
    struct PoolList;
    struct PoolRecord
    {
        PoolRecord* prev;
        PoolRecord* next;
        PoolList* list;
        char* memory;
        size_t size;
        TLSFPool* pool;
        // Blocks out of the pool, cached ones included. Changed under the lock; read without it
        // by the thread caches.
        std::atomic<int32_t> liveAllocations;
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

    using ThreadCache = DynamicHeapThreadCache;
    // A bin holds this many bytes of blocks at most (and 8 to 64 blocks).
    static constexpr size_t kBinBytes = 8192;

    static int32_t LiveCount(const PoolRecord* record)
    {
        return record->liveAllocations.load(std::memory_order_relaxed);
    }
    static void SetLiveCount(PoolRecord* record, int32_t count)
    {
        record->liveAllocations.store(count, std::memory_order_relaxed);
    }
    static constexpr std::array<uint32_t, ThreadCache::kBinCount> kBinLimits = []
    {
        std::array<uint32_t, ThreadCache::kBinCount> limits{};
        for (size_t i = 1; i < limits.size(); ++i)
            limits[i] =
                static_cast<uint32_t>(std::clamp<size_t>(kBinBytes / (i * ThreadCache::kBinGranularity), 8, 64));
        return limits;
    }();
    static uint32_t BinLimit(size_t blockSize) { return kBinLimits[blockSize / ThreadCache::kBinGranularity]; }
    // The mark of a cached block: its address scrambled with the heap's key, which gives a value
    // no pointer has (the top bits are not a canonical address), and the pool slot in the low bits.
    uintptr_t MarkOf(const void* ptr) const { return (reinterpret_cast<uintptr_t>(ptr) ^ m_CacheKey) & ~uintptr_t(15); }
    static std::atomic_ref<uintptr_t> MarkWord(void* ptr)
    {
        return std::atomic_ref<uintptr_t>(static_cast<uintptr_t*>(ptr)[1]);
    }
    // Atomic: a second free on another thread may read it while the owner hands the block out.
    bool IsCached(void* ptr) const
    {
        return (MarkWord(ptr).load(std::memory_order_relaxed) & ~uintptr_t(15)) == MarkOf(ptr);
    }
    // The calling thread's cache when it is attached and in step with the heap.
    ThreadCache* CurrentCache() const
    {
        ThreadCache* cache = ThreadCache::Find(this, m_PreferredCacheRecord);
        return cache && cache->epoch == m_CacheEpoch.load(std::memory_order_relaxed) ? cache : nullptr;
    }
    bool IsCacheableBlock(size_t blockSize) const { return blockSize <= m_LargestCachedBlock; }
    // Deallocate and DeallocateIfOwned, inlined into both.
    [[gnu::always_inline]] inline bool Free(void* ptr);
    // Kept out of line, so the cached paths need no registers saved.
    [[gnu::noinline]] void* AllocateUncached(size_t size, size_t align);
    [[gnu::noinline]] bool FreeUncached(void* ptr);
    [[gnu::always_inline]] inline void* AllocateFromCache(ThreadCache& cache, size_t binIndex);
    [[gnu::always_inline]] inline void CacheBlock(ThreadCache& cache, int slot, void* ptr, size_t blockSize);
    // Slow paths, each taking the lock once. Attaching takes the registry mutex first.
    void AttachCache();
    void CacheOverflowingBlock(ThreadCache& cache, int slot, void* ptr, size_t blockSize);
    // Under the lock. The calling thread's cache (null without one), flushed first when it is out
    // of step with the heap: a thread that only allocates, or only frees, still lets go.
    ThreadCache* ResyncCacheLocked();
    int FindOrAssignPoolSlot(ThreadCache& cache, PoolRecord* record);
    void FreeToPoolLocked(PoolRecord* record, void* ptr);
    void FlushBinLocked(ThreadCache& cache, ThreadCache::Bin& bin, uint32_t count);
    void FlushCacheLocked(ThreadCache& cache);
    // Whether the calling thread's cache holds every other block of the pool.
    bool CacheHoldsRestOfPool(const ThreadCache* cache, const PoolRecord* record, int32_t live) const;
    static void FlushAtThreadExit(void* heap, ThreadCache& cache);
    uint64_t CachedBytesLocked() const;
    int32_t CachedCountLocked() const;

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
    // Advances (under the lock) when a pool goes away or caches are to be flushed: a cache whose
    // epoch differs flushes before its next use, so it never trusts a pool range that is gone.
    std::atomic<uint64_t> m_CacheEpoch{1};
    uintptr_t m_CacheKey;
    // The largest block size the caches hold (a multiple of 16): 0 without locking, and below a
    // quarter of the pool size, so a cached size is always one the pools serve.
    size_t m_LargestCachedBlock;
    // The thread cache record this heap claims first and looks at first.
    const int m_PreferredCacheRecord = ThreadCache::NextPreferredRecord();
    // The attached caches of every thread, under the lock.
    ThreadCache* m_Caches = nullptr;
};

template <class SystemMemory>
DynamicHeapAllocator<SystemMemory>::DynamicHeapAllocator(uint32_t poolSize, uint64_t splitSize, bool useLocking,
                                                         const char* name)
    : BaseAllocator(name), m_PoolSize(poolSize), m_SplitSize(splitSize), m_UseLocking(useLocking),
      m_CacheKey((reinterpret_cast<uintptr_t>(this) * 0x9E3779B97F4A7C15ull) ^ 0x5A3C000000000000ull)
{
    // Top bits neither all clear nor all set: a marked word is never a user-space address.
    m_CacheKey = (m_CacheKey & 0x0000FFFFFFFFFFFFull) | 0x5A3C000000000000ull;
    const size_t belowQuarter = m_PoolSize / 4 > 0 ? (m_PoolSize / 4 - 1) & ~size_t(15) : 0;
    m_LargestCachedBlock = useLocking ? std::min(ThreadCache::kLargestCachedSize, belowQuarter) : 0;
}

template <class SystemMemory> DynamicHeapAllocator<SystemMemory>::~DynamicHeapAllocator()
{
    std::lock_guard<std::mutex> registry(ThreadCache::GetRegistryMutex());
    AllocatorLock::AutoLock lock(m_Mutex);
    // Caches of threads still running are emptied and freed for another heap; their blocks go
    // with the pools.
    for (ThreadCache* cache = m_Caches; cache; cache = cache->nextInHeap)
    {
        for (ThreadCache::Bin& bin : cache->bins)
        {
            bin.head = nullptr;
            bin.SetCount(0);
        }
        for (ThreadCache::PoolSlot& slot : cache->pools)
            slot = ThreadCache::PoolSlot();
        cache->owner.store(nullptr, std::memory_order_relaxed);
    }
    m_Caches = nullptr;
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
    // Up to 16-byte alignment a small request's size class rounds within the 16 bytes of its
    // block, so the bin follows from the size alone.
    if (size <= m_LargestCachedBlock && align <= TLSFPool::kAlignment)
    {
        const size_t binIndex = (size + ThreadCache::kBinGranularity - 1) / ThreadCache::kBinGranularity;
        if (ThreadCache* cache = CurrentCache(); cache && cache->bins[binIndex].head)
            return AllocateFromCache(*cache, binIndex);
    }
    return AllocateUncached(size, align);
}

template <class SystemMemory> void* DynamicHeapAllocator<SystemMemory>::AllocateUncached(size_t size, size_t align)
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
        if (m_UseLocking)
            ResyncCacheLocked();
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
    SetLiveCount(record, LiveCount(record) + 1);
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
    record->list = nullptr;
    record->memory = static_cast<char*>(memory);
    record->size = bytes;
    record->pool = pool;
    SetLiveCount(record, 0);
    m_ReservedBytes += bytes;
    return record;
}

template <class SystemMemory> void DynamicHeapAllocator<SystemMemory>::DestroyPool(PoolList& list, PoolRecord* record)
{
    Unlink(list, record);
    m_ReservedBytes -= record->size;
    SystemMemory::Free(record->memory);
    // Caches may have remembered the pool's range.
    m_CacheEpoch.store(m_CacheEpoch.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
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

template <class SystemMemory> void DynamicHeapAllocator<SystemMemory>::Deallocate(void* ptr) { Free(ptr); }

template <class SystemMemory> bool DynamicHeapAllocator<SystemMemory>::DeallocateIfOwned(void* ptr)
{
    return Free(ptr);
}

template <class SystemMemory> bool DynamicHeapAllocator<SystemMemory>::Free(void* ptr)
{
    if (!ptr)
        return false;
    ThreadCache* cache = m_UseLocking ? CurrentCache() : nullptr;
    if (cache)
    {
        // Only pools the cache knows, which stay alive while the epoch holds.
        const int slot = cache->FindPoolSlot(ptr);
        if (slot >= 0)
        {
            if (IsCached(ptr))
                return true; // a second free
            const size_t blockSize = TLSFPool::GetUsedBlockSize(ptr);
            const ThreadCache::PoolSlot& pool = cache->pools[slot];
            if (blockSize != 0 && IsCacheableBlock(blockSize) &&
                LiveCount(static_cast<const PoolRecord*>(pool.record)) != pool.cached + 1)
            {
                if (cache->bins[blockSize / ThreadCache::kBinGranularity].Count() < BinLimit(blockSize))
                    CacheBlock(*cache, slot, ptr, blockSize);
                else
                    CacheOverflowingBlock(*cache, slot, ptr, blockSize);
                return true;
            }
        }
    }
    return FreeUncached(ptr);
}

template <class SystemMemory> bool DynamicHeapAllocator<SystemMemory>::FreeUncached(void* ptr)
{
    // A thread's first free gets it a cache (when it has a record left).
    if (m_UseLocking && !ThreadCache::Find(this, m_PreferredCacheRecord) &&
        ThreadCache::Find(nullptr, m_PreferredCacheRecord))
        AttachCache();
    DirectBlock* direct = nullptr;
    {
        OptionalLock lock(m_Mutex, m_UseLocking);
        ThreadCache* cache = m_UseLocking ? ResyncCacheLocked() : nullptr;
        if (PoolRecord* record = FindPool(ptr, nullptr))
        {
            // A second free of the same block, cached or not, must not disturb the counts.
            if (m_UseLocking && IsCached(ptr))
                return true;
            const size_t blockSize = TLSFPool::GetUsedBlockSize(ptr);
            if (blockSize == 0)
                return true;
            const int32_t live = LiveCount(record);
            if (CacheHoldsRestOfPool(cache, record, live - 1))
                FlushCacheLocked(*cache);
            else if (cache && IsCacheableBlock(blockSize) &&
                     cache->bins[blockSize / ThreadCache::kBinGranularity].Count() < BinLimit(blockSize))
            {
                // Cached unless it is the pool's last block.
                const int slot = FindOrAssignPoolSlot(*cache, record);
                if (slot >= 0 && live != cache->pools[slot].cached + 1)
                {
                    CacheBlock(*cache, slot, ptr, blockSize);
                    return true;
                }
            }
            FreeToPoolLocked(record, ptr);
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

template <class SystemMemory>
void* DynamicHeapAllocator<SystemMemory>::AllocateFromCache(ThreadCache& cache, size_t binIndex)
{
    ThreadCache::Bin& bin = cache.bins[binIndex];
    void* ptr = bin.head;
    bin.head = *static_cast<void**>(ptr);
    bin.SetCount(bin.Count() - 1);
    const uintptr_t mark = MarkWord(ptr).load(std::memory_order_relaxed);
    MarkWord(ptr).store(0, std::memory_order_relaxed);
    --cache.pools[mark & 15].cached;
    return ptr;
}

template <class SystemMemory>
void DynamicHeapAllocator<SystemMemory>::CacheBlock(ThreadCache& cache, int slot, void* ptr, size_t blockSize)
{
    ThreadCache::Bin& bin = cache.bins[blockSize / ThreadCache::kBinGranularity];
    *static_cast<void**>(ptr) = bin.head;
    MarkWord(ptr).store(MarkOf(ptr) | uintptr_t(slot), std::memory_order_relaxed);
    bin.head = ptr;
    bin.SetCount(bin.Count() + 1);
    ++cache.pools[slot].cached;
}

template <class SystemMemory> void DynamicHeapAllocator<SystemMemory>::AttachCache()
{
    std::lock_guard<std::mutex> registry(ThreadCache::GetRegistryMutex());
    AllocatorLock::AutoLock lock(m_Mutex);
    ThreadCache* cache = ThreadCache::Claim(this, m_PreferredCacheRecord, &FlushAtThreadExit,
                                            m_CacheEpoch.load(std::memory_order_relaxed));
    if (!cache)
        return;
    cache->nextInHeap = m_Caches;
    cache->previousInHeap = nullptr;
    if (m_Caches)
        m_Caches->previousInHeap = cache;
    m_Caches = cache;
}

template <class SystemMemory> DynamicHeapThreadCache* DynamicHeapAllocator<SystemMemory>::ResyncCacheLocked()
{
    ThreadCache* cache = ThreadCache::Find(this, m_PreferredCacheRecord);
    if (cache && cache->epoch != m_CacheEpoch.load(std::memory_order_relaxed))
    {
        FlushCacheLocked(*cache);
        cache->epoch = m_CacheEpoch.load(std::memory_order_relaxed);
    }
    return cache;
}

template <class SystemMemory>
void DynamicHeapAllocator<SystemMemory>::CacheOverflowingBlock(ThreadCache& cache, int slot, void* ptr,
                                                               size_t blockSize)
{
    ThreadCache::Bin& bin = cache.bins[blockSize / ThreadCache::kBinGranularity];
    {
        AllocatorLock::AutoLock lock(m_Mutex);
        FlushBinLocked(cache, bin, bin.Count() / 2);
    }
    CacheBlock(cache, slot, ptr, blockSize);
}

template <class SystemMemory>
int DynamicHeapAllocator<SystemMemory>::FindOrAssignPoolSlot(ThreadCache& cache, PoolRecord* record)
{
    int unused = -1;
    for (int i = 0; i < ThreadCache::kPoolSlotCount; ++i)
    {
        if (cache.pools[i].record == record)
            return i;
        if (unused < 0 && cache.pools[i].cached == 0)
            unused = i;
    }
    if (unused >= 0)
        cache.pools[unused] = {record->memory, record->memory + record->size, record, 0};
    return unused;
}

template <class SystemMemory> void DynamicHeapAllocator<SystemMemory>::FreeToPoolLocked(PoolRecord* record, void* ptr)
{
    const size_t blockSize = TLSFPool::GetBlockSize(ptr);
    if (!record->pool->Free(ptr))
        return;
    RegisterDeallocationStats(blockSize, 0);
    const int32_t live = LiveCount(record) - 1;
    SetLiveCount(record, live);
    if (live == 0)
        DestroyPool(*record->list, record);
}

template <class SystemMemory>
void DynamicHeapAllocator<SystemMemory>::FlushBinLocked(ThreadCache& cache, ThreadCache::Bin& bin, uint32_t count)
{
    for (uint32_t i = 0; i < count && bin.head; ++i)
    {
        void* ptr = bin.head;
        bin.head = *static_cast<void**>(ptr);
        bin.SetCount(bin.Count() - 1);
        ThreadCache::PoolSlot& slot = cache.pools[MarkWord(ptr).load(std::memory_order_relaxed) & 15];
        // Cleared first: a later block at this address must not look cached.
        MarkWord(ptr).store(0, std::memory_order_relaxed);
        --slot.cached;
        PoolRecord* record = static_cast<PoolRecord*>(slot.record);
        FreeToPoolLocked(record, ptr);
    }
}

template <class SystemMemory> void DynamicHeapAllocator<SystemMemory>::FlushCacheLocked(ThreadCache& cache)
{
    for (ThreadCache::Bin& bin : cache.bins)
        FlushBinLocked(cache, bin, bin.Count());
    for (ThreadCache::PoolSlot& slot : cache.pools)
        slot = ThreadCache::PoolSlot();
}

template <class SystemMemory>
bool DynamicHeapAllocator<SystemMemory>::CacheHoldsRestOfPool(const ThreadCache* cache, const PoolRecord* record,
                                                              int32_t live) const
{
    if (!cache || live == 0)
        return false;
    for (const ThreadCache::PoolSlot& slot : cache->pools)
    {
        if (slot.record == record)
            return slot.cached == live;
    }
    return false;
}

template <class SystemMemory> void DynamicHeapAllocator<SystemMemory>::FlushAtThreadExit(void* heap, ThreadCache& cache)
{
    DynamicHeapAllocator& self = *static_cast<DynamicHeapAllocator*>(heap);
    AllocatorLock::AutoLock lock(self.m_Mutex);
    self.FlushCacheLocked(cache);
    if (cache.previousInHeap)
        cache.previousInHeap->nextInHeap = cache.nextInHeap;
    else
        self.m_Caches = cache.nextInHeap;
    if (cache.nextInHeap)
        cache.nextInHeap->previousInHeap = cache.previousInHeap;
    cache.previousInHeap = nullptr;
    cache.nextInHeap = nullptr;
    cache.owner.store(nullptr, std::memory_order_relaxed);
}

template <class SystemMemory> uint64_t DynamicHeapAllocator<SystemMemory>::CachedBytesLocked() const
{
    uint64_t bytes = 0;
    for (const ThreadCache* cache = m_Caches; cache; cache = cache->nextInHeap)
        bytes += cache->GetCachedBytes();
    return bytes;
}

template <class SystemMemory> int32_t DynamicHeapAllocator<SystemMemory>::CachedCountLocked() const
{
    int32_t count = 0;
    for (const ThreadCache* cache = m_Caches; cache; cache = cache->nextInHeap)
        count += cache->GetCachedCount();
    return count;
}

template <class SystemMemory> uint64_t DynamicHeapAllocator<SystemMemory>::GetUsedBytes() const
{
    OptionalLock lock(m_Mutex, m_UseLocking);
    return m_UsedBytes - CachedBytesLocked();
}

template <class SystemMemory> uint64_t DynamicHeapAllocator<SystemMemory>::GetBookkeepingBytes() const
{
    OptionalLock lock(m_Mutex, m_UseLocking);
    return m_BookKeepingBytes + CachedBytesLocked();
}

template <class SystemMemory> int32_t DynamicHeapAllocator<SystemMemory>::GetAllocationCount() const
{
    OptionalLock lock(m_Mutex, m_UseLocking);
    return m_NumAllocations - CachedCountLocked();
}

template <class SystemMemory> void DynamicHeapAllocator<SystemMemory>::FrameMaintenance(bool)
{
    if (!m_UseLocking)
        return;
    AllocatorLock::AutoLock lock(m_Mutex);
    m_CacheEpoch.store(m_CacheEpoch.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (ThreadCache* cache = ThreadCache::Find(this, m_PreferredCacheRecord))
    {
        FlushCacheLocked(*cache);
        cache->epoch = m_CacheEpoch.load(std::memory_order_relaxed);
    }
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
    record->list = &list;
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
