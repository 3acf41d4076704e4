#pragma once
// Find-or-create caches from a small fixed-size key to a device object, looked up on every draw
// (often from the render thread) while new entries appear only now and then. The table is
// sparsehash's dense_hashtable reached through an atomic pointer: a growing writer builds a second
// table and publishes it. Under LocklessGet readers take no lock and the replaced table waits for
// the end of the next frame; under LockedGet readers share a ReadWriteLock and the old table goes
// at once. Values are stored with release and read with acquire, so a reader that finds a value
// also sees what the writer made before storing it.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/ReadWriteLock.h"
#include "Runtime/GfxDevice/DelayedDeletor.h"
#include "Runtime/Primitives/Mutex.h"

#include <sparsehash/internal/densehashtable.h>
#include <xxhash.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

// A lock-free reader probes buckets that a writer may fill in place at the same time; it stops at
// the key or at an empty bucket, and a bucket's value is published by its atomic store. The thread
// checker is told to ignore the probe's plain reads.
#if defined(__SANITIZE_THREAD__)
#define VORUN_GFX_DOUBLE_CACHE_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VORUN_GFX_DOUBLE_CACHE_TSAN 1
#endif
#endif
#if defined(VORUN_GFX_DOUBLE_CACHE_TSAN)
extern "C" void AnnotateIgnoreReadsBegin(const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char* file, int line);
#define VORUN_GFX_DOUBLE_CACHE_PROBE_BEGIN() AnnotateIgnoreReadsBegin(__FILE__, __LINE__)
#define VORUN_GFX_DOUBLE_CACHE_PROBE_END() AnnotateIgnoreReadsEnd(__FILE__, __LINE__)
#else
#define VORUN_GFX_DOUBLE_CACHE_PROBE_BEGIN() ((void)0)
#define VORUN_GFX_DOUBLE_CACHE_PROBE_END() ((void)0)
#endif

enum class GfxDoubleCacheConcurrencyPolicy
{
    LocklessGet,
    LockedGet,
};

// XXH32 of every byte of the key: keys must have their padding zeroed.
template <typename Key> struct GfxGenericHash
{
    static constexpr uint32_t kSeed = 0x8f37154b;
    size_t operator()(const Key& key) const { return XXH32(&key, sizeof(Key), kSeed); }
};

template <typename Key> struct MemCmpEqualTo
{
    bool operator()(const Key& a, const Key& b) const { return std::memcmp(&a, &b, sizeof(Key)) == 0; }
};

// Empty key: every byte 0xFE; deleted key: every byte 0xFF.
template <typename Key> struct GfxDoubleCacheDefaultEmptyDeletedGenerator
{
    static Key EmptyKey()
    {
        Key key;
        std::memset(static_cast<void*>(&key), 0xFE, sizeof(Key));
        return key;
    }
    static Key DeletedKey()
    {
        Key key;
        std::memset(static_cast<void*>(&key), 0xFF, sizeof(Key));
        return key;
    }
};

// Allocations of the tables under the device label, 16-byte aligned.
template <typename T> struct GfxDoubleCacheAllocator
{
    using value_type = T;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    template <typename U> struct rebind
    {
        using other = GfxDoubleCacheAllocator<U>;
    };

    GfxDoubleCacheAllocator() = default;
    template <typename U> GfxDoubleCacheAllocator(const GfxDoubleCacheAllocator<U>&) {}

    T* allocate(size_t count) { return static_cast<T*>(VORUN_MALLOC_ALIGNED(kMemGfxDevice, count * sizeof(T), 16)); }
    void deallocate(T* pointer, size_t) { VORUN_FREE(kMemGfxDevice, pointer); }
    size_t max_size() const { return std::numeric_limits<size_t>::max() / sizeof(T); }
    template <typename U, typename... Args> void construct(U* pointer, Args&&... args)
    {
        ::new (static_cast<void*>(pointer)) U(std::forward<Args>(args)...);
    }
    template <typename U> void destroy(U* pointer) { pointer->~U(); }
    bool operator==(const GfxDoubleCacheAllocator&) const { return true; }
    bool operator!=(const GfxDoubleCacheAllocator&) const { return false; }
};

template <typename Key, typename Value, typename Hash = GfxGenericHash<Key>, typename Equal = MemCmpEqualTo<Key>,
          GfxDoubleCacheConcurrencyPolicy Policy = GfxDoubleCacheConcurrencyPolicy::LocklessGet,
          typename EmptyDeleted = GfxDoubleCacheDefaultEmptyDeletedGenerator<Key>>
class GfxDoubleCache
{
  public:
    using Pair = std::pair<const Key, Value>;
    struct SelectKey
    {
        using result_type = Key;
        const Key& operator()(const Pair& pair) const { return pair.first; }
    };
    struct SetKey
    {
        void operator()(Pair* pair, const Key& key) const { *const_cast<Key*>(&pair->first) = key; }
    };
    using Table = google::dense_hashtable<Pair, Key, Hash, SelectKey, SetKey, Equal, GfxDoubleCacheAllocator<Pair>>;
    static_assert(std::is_trivially_copyable_v<Value>, "values are published with atomic stores");

    static constexpr size_t kMinBuckets = 32;

    GfxDoubleCache() { m_Table.store(NewTable(kMinBuckets), std::memory_order_release); }
    ~GfxDoubleCache() { DeleteTable(m_Table.load(std::memory_order_relaxed)); }
    GfxDoubleCache(const GfxDoubleCache&) = delete;
    GfxDoubleCache& operator=(const GfxDoubleCache&) = delete;

    // Find-or-create: the value slot of the key; `create(key)` runs under the writer lock when
    // the key is new. Keys equal to the empty or deleted key are never stored: they give a slot
    // of a default value that is not in the table.
    template <typename Create> Value& Get(const Key& key, Create&& create)
    {
        // A reserved key never matches a stored bucket, so the hit path needs no test for it.
        if (Value* found = FindForReader(key))
            return *found;
        if (IsReservedKey(key))
        {
            m_ReservedSlot = Value();
            return m_ReservedSlot;
        }
        WriterLock lock(*this);
        return InsertLocked(key, create);
    }

    // The value of a key, or a default value when it is absent or still being created.
    Value Find(const Key& key) const
    {
        Value* found = const_cast<GfxDoubleCache*>(this)->FindForReader(key);
        return found != nullptr ? LoadValue(*found) : Value();
    }

    // Stores a value under a key, replacing one that is there.
    void Update(const Key& key, const Value& value)
    {
        if (IsReservedKey(key))
            return;
        WriterLock lock(*this);
        Table* table = m_Table.load(std::memory_order_acquire);
        auto found = table->find(key);
        if (found != table->end())
        {
            StoreValue(found->second, value);
            return;
        }
        auto copy = [&value](const Key&) { return value; };
        InsertLocked(key, copy);
    }

    void Remove(const Key& key)
    {
        if (IsReservedKey(key))
            return;
        WriterLock lock(*this);
        if (m_Table.load(std::memory_order_acquire)->erase(key) != 0)
            ++m_ErasedSinceCopy;
    }

    // Device shutdown: every value handed to `release`, then 32 empty buckets, under the writer lock.
    template <typename Release> void Clear(Release&& release)
    {
        WriterLock lock(*this);
        Table* table = m_Table.load(std::memory_order_acquire);
        for (auto it = table->begin(); it != table->end(); ++it)
            release(it->second);
        table->clear();
        m_ErasedSinceCopy = 0;
    }

    size_t GetBucketCount() const { return m_Table.load(std::memory_order_acquire)->bucket_count(); }
    size_t GetSize() const { return m_Table.load(std::memory_order_acquire)->size(); }

  private:
    class WriterLock
    {
      public:
        explicit WriterLock(GfxDoubleCache& cache) : m_Cache(cache)
        {
            if constexpr (Policy == GfxDoubleCacheConcurrencyPolicy::LocklessGet)
                m_Cache.m_WriteMutex.Lock();
            else
                m_Cache.m_Lock.WriteLock();
        }
        ~WriterLock()
        {
            if constexpr (Policy == GfxDoubleCacheConcurrencyPolicy::LocklessGet)
                m_Cache.m_WriteMutex.Unlock();
            else
                m_Cache.m_Lock.WriteUnlock();
        }
        WriterLock(const WriterLock&) = delete;
        WriterLock& operator=(const WriterLock&) = delete;

      private:
        GfxDoubleCache& m_Cache;
    };

    static bool IsReservedKey(const Key& key)
    {
        static const Key s_Empty = EmptyDeleted::EmptyKey();
        static const Key s_Deleted = EmptyDeleted::DeletedKey();
        const Equal equal;
        return equal(key, s_Empty) || equal(key, s_Deleted);
    }

    static Table* NewTable(size_t buckets)
    {
        Table* table =
            buckets == kMinBuckets ? VORUN_NEW(Table, kMemGfxDevice)() : VORUN_NEW(Table, kMemGfxDevice)(buckets / 2);
        table->set_empty_key(Pair(EmptyDeleted::EmptyKey(), Value()));
        table->set_deleted_key(EmptyDeleted::DeletedKey());
        // Never shrink in place: a lock-free reader may still be walking the bucket array.
        table->set_resizing_parameters(0.0f, 0.5f);
        return table;
    }

    static void DeleteTable(Table* table) { VORUN_DELETE(table, kMemGfxDevice); }

    static Value LoadValue(Value& slot) { return std::atomic_ref<Value>(slot).load(std::memory_order_acquire); }
    static void StoreValue(Value& slot, const Value& value)
    {
        std::atomic_ref<Value>(slot).store(value, std::memory_order_release);
    }

    // A present key with a null value is still being created: treat it as absent.
    Value* FindLockless(const Key& key)
    {
        Table* table = m_Table.load(std::memory_order_acquire);
        VORUN_GFX_DOUBLE_CACHE_PROBE_BEGIN();
        auto found = table->find(key);
        const bool absent = found == table->end();
        VORUN_GFX_DOUBLE_CACHE_PROBE_END();
        if (absent || LoadValue(found->second) == Value())
            return nullptr;
        return &found->second;
    }

    Value* FindForReader(const Key& key)
    {
        if constexpr (Policy == GfxDoubleCacheConcurrencyPolicy::LocklessGet)
            return FindLockless(key);
        else
        {
            ReadWriteLock::AutoReadLock lock(m_Lock);
            return FindLockless(key);
        }
    }

    static size_t BucketsFor(size_t elements)
    {
        size_t buckets = kMinBuckets;
        while (buckets / 2 <= elements)
            buckets *= 2;
        return buckets;
    }

    template <typename Create> Value& InsertLocked(const Key& key, Create& create)
    {
        Table* table = m_Table.load(std::memory_order_acquire);
        auto found = table->find(key);
        if (found != table->end())
        {
            if (found->second == Value())
                StoreValue(found->second, create(key));
            return found->second;
        }
        // The table counts erased buckets as used until it is copied.
        if (table->size() + m_ErasedSinceCopy + 1 <= table->bucket_count() / 2)
        {
            Value& slot = table->insert(Pair(key, Value())).first->second;
            StoreValue(slot, create(key));
            return slot;
        }
        Table* grown = VORUN_NEW(Table, kMemGfxDevice)(*table, BucketsFor(table->size() + 1));
        grown->set_resizing_parameters(0.0f, 0.5f);
        m_ErasedSinceCopy = 0;
        m_Table.store(grown, std::memory_order_release);
        if constexpr (Policy == GfxDoubleCacheConcurrencyPolicy::LocklessGet)
            DelayedDeletor<Table>::Queue(table, kMemGfxDevice);
        else
            DeleteTable(table);
        Value& slot = grown->insert(Pair(key, Value())).first->second;
        StoreValue(slot, create(key));
        return slot;
    }

    std::atomic<Table*> m_Table{nullptr};
    Mutex m_WriteMutex;
    ReadWriteLock m_Lock;
    size_t m_ErasedSinceCopy = 0;
    Value m_ReservedSlot{};
};
