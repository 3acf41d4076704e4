#pragma once
// A thread's cache of freed small blocks in front of one locked DynamicHeapAllocator, so that
// most of a thread's allocations and frees take neither the heap's lock nor any atomic
// read-modify-write. The heap decides what is cached, refills and flushes; this file holds the
// per-thread records and their lifetime. A thread keeps caches for a few heaps at once; further
// heaps go through their lock as before.
//
// A cache is used by its own thread only. Its counters are also read by the heap's reports (under
// the heap's lock), and the heap detaches the caches of every thread when it is destroyed.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

class DynamicHeapThreadCache
{
  public:
    // Bin i holds blocks of exactly i * kBinGranularity bytes.
    static constexpr size_t kBinGranularity = 16;
    static constexpr size_t kLargestCachedSize = 512;
    static constexpr int kBinCount = int(kLargestCachedSize / kBinGranularity) + 1;
    // The pools whose blocks the cache may hold; the index goes into the cached block's mark.
    static constexpr int kPoolSlotCount = 4;
    static constexpr int kCachesPerThread = 4;

    // Returns every cached block to `heap` and detaches the cache; run at thread exit.
    using FlushFunction = void (*)(void* heap, DynamicHeapThreadCache& cache);

    struct Bin
    {
        // Blocks linked through their first payload word.
        void* head = nullptr;
        // Written by the owning thread only (plain moves); read by the heap's reports too.
        std::atomic<uint32_t> count{0};

        uint32_t Count() const { return count.load(std::memory_order_relaxed); }
        void SetCount(uint32_t value) { count.store(value, std::memory_order_relaxed); }
    };
    struct PoolSlot
    {
        const char* start = nullptr;
        const char* end = nullptr;
        void* record = nullptr;
        // Blocks of this pool in the cache.
        int32_t cached = 0;
    };

    // The record a new heap prefers, handed out in turn: heaps used side by side on one thread
    // then mostly own different records, and each finds its own with one compare.
    static int NextPreferredRecord();
    // The calling thread's cache for `heap`, or null; the record `preferred` is looked at first.
    static DynamicHeapThreadCache* Find(const void* heap, int preferred);
    // A free record of the calling thread, `preferred` when it is free, made the cache of `heap`
    // (null when it has none left, or once the thread's end flush has run). `flush` runs when the
    // thread ends, after its thread-local objects are destroyed. Call with GetRegistryMutex held.
    static DynamicHeapThreadCache* Claim(void* heap, int preferred, FlushFunction flush, uint64_t epoch);
    // Guards attaching and detaching caches against a heap's destruction; taken before any
    // heap's lock.
    static std::mutex& GetRegistryMutex();

    // What the cache holds, for the heap's reports.
    uint64_t GetCachedBytes() const
    {
        uint64_t bytes = 0;
        for (int i = 1; i < kBinCount; ++i)
            bytes += uint64_t(bins[i].Count()) * uint64_t(i) * kBinGranularity;
        return bytes;
    }
    int32_t GetCachedCount() const
    {
        int32_t count = 0;
        for (const Bin& bin : bins)
            count += int32_t(bin.Count());
        return count;
    }

    // -1 when `ptr` lies in none of the cache's pools.
    int FindPoolSlot(const void* ptr) const
    {
        const char* address = static_cast<const char*>(ptr);
        for (int i = 0; i < kPoolSlotCount; ++i)
        {
            if (address >= pools[i].start && address < pools[i].end)
                return i;
        }
        return -1;
    }

    // The heap, or null while the record is free. Written under the registry mutex.
    std::atomic<void*> owner{nullptr};
    FlushFunction flush = nullptr;
    // The heap's cache epoch when the cache was last in step with it; a differing epoch means
    // pools went away or a flush was asked for.
    uint64_t epoch = 0;
    Bin bins[kBinCount];
    PoolSlot pools[kPoolSlotCount];
    // The heap's list of attached caches, under its lock.
    DynamicHeapThreadCache* previousInHeap = nullptr;
    DynamicHeapThreadCache* nextInHeap = nullptr;
};

namespace DynamicHeapThreadCacheDetail
{
struct Table
{
    DynamicHeapThreadCache caches[DynamicHeapThreadCache::kCachesPerThread];
    // The thread-end flush is registered for this thread.
    bool armed = false;
    // The thread-end flush has run: frees after it (by destructors that run later) go through
    // the heap's lock, since nothing would hand a cache claimed then back.
    bool ended = false;
};
// Constant-initialised and trivially destroyed, so reaching it costs no initialisation check;
// the thread-end flush hangs on a thread-specific key set when a cache is first claimed.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local Table t_Table;
} // namespace DynamicHeapThreadCacheDetail

inline DynamicHeapThreadCache* DynamicHeapThreadCache::Find(const void* heap, int preferred)
{
    DynamicHeapThreadCacheDetail::Table& table = DynamicHeapThreadCacheDetail::t_Table;
    if (table.caches[preferred].owner.load(std::memory_order_relaxed) == heap)
        return &table.caches[preferred];
    for (DynamicHeapThreadCache& cache : table.caches)
    {
        if (cache.owner.load(std::memory_order_relaxed) == heap)
            return &cache;
    }
    return nullptr;
}
