#include "Runtime/Allocator/DynamicHeapThreadCache.h"

#include <pthread.h>

namespace DynamicHeapThreadCacheDetail
{
[[gnu::tls_model("initial-exec")]] constinit thread_local Table t_Table;
} // namespace DynamicHeapThreadCacheDetail

namespace
{
// Hands the thread's caches back to their heaps when the thread ends. A thread-specific key's
// destructor runs after the thread's thread-local objects are gone (whose destructors may still
// free), and runs again when a destructor claims a cache during a later round; a thread-local
// object's destructor would run before those and, registered in that phase, never at all.
void FlushAtThreadEnd(void*)
{
    DynamicHeapThreadCacheDetail::Table& table = DynamicHeapThreadCacheDetail::t_Table;
    table.ended = true;
    std::lock_guard<std::mutex> lock(DynamicHeapThreadCache::GetRegistryMutex());
    for (DynamicHeapThreadCache& cache : table.caches)
    {
        if (void* heap = cache.owner.load(std::memory_order_relaxed))
            cache.flush(heap, cache);
    }
}

// The key, made once; false when the system has none left, and then no thread caches.
bool GetThreadEndKey(pthread_key_t& key)
{
    static pthread_key_t s_Key;
    static const bool s_Made = pthread_key_create(&s_Key, &FlushAtThreadEnd) == 0;
    key = s_Key;
    return s_Made;
}
} // namespace

std::mutex& DynamicHeapThreadCache::GetRegistryMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}

int DynamicHeapThreadCache::NextPreferredRecord()
{
    static constinit std::atomic<uint32_t> s_Next{0};
    return static_cast<int>(s_Next.fetch_add(1, std::memory_order_relaxed) % kCachesPerThread);
}

DynamicHeapThreadCache* DynamicHeapThreadCache::Claim(void* heap, int preferred, FlushFunction flush, uint64_t epoch)
{
    DynamicHeapThreadCacheDetail::Table& table = DynamicHeapThreadCacheDetail::t_Table;
    if (table.ended)
        return nullptr;
    DynamicHeapThreadCache* cache = Find(nullptr, preferred);
    if (!cache)
        return nullptr;
    if (!table.armed)
    {
        pthread_key_t key;
        if (!GetThreadEndKey(key) || pthread_setspecific(key, &table) != 0)
            return nullptr;
        table.armed = true;
    }
    cache->flush = flush;
    cache->epoch = epoch;
    cache->owner.store(heap, std::memory_order_relaxed);
    return cache;
}
