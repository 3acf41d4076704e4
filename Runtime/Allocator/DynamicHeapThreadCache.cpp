#include "Runtime/Allocator/DynamicHeapThreadCache.h"

namespace DynamicHeapThreadCacheDetail
{
[[gnu::tls_model("initial-exec")]] constinit thread_local Table t_Table;
} // namespace DynamicHeapThreadCacheDetail

namespace
{
// Hands the thread's caches back to their heaps when the thread ends. Touched when the thread
// first claims a cache, which registers its destructor; threads that never cache pay nothing.
struct ThreadExitFlush
{
    bool armed = false;
    ~ThreadExitFlush()
    {
        std::lock_guard<std::mutex> lock(DynamicHeapThreadCache::GetRegistryMutex());
        for (DynamicHeapThreadCache& cache : DynamicHeapThreadCacheDetail::t_Table.caches)
        {
            if (void* heap = cache.owner.load(std::memory_order_relaxed))
                cache.flush(heap, cache);
        }
    }
};
thread_local ThreadExitFlush t_ThreadExitFlush;
} // namespace

std::mutex& DynamicHeapThreadCache::GetRegistryMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}

DynamicHeapThreadCache* DynamicHeapThreadCache::Claim(void* heap, FlushFunction flush, uint64_t epoch)
{
    DynamicHeapThreadCache* cache = Find(nullptr);
    if (!cache)
        return nullptr;
    t_ThreadExitFlush.armed = true;
    cache->flush = flush;
    cache->epoch = epoch;
    cache->owner.store(heap, std::memory_order_relaxed);
    return cache;
}
