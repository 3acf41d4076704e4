#pragma once
// The open-addressing table behind EngineHashMap and EngineHashSet. Buckets hold a hash word
// (the key hash with its two low bits cleared; all ones = empty, all ones but bit 0 = deleted),
// the key and, in a map, the value. The bucket count is a power of two, at least 64; probing
// takes triangular steps; at most two thirds of the buckets are ever out of the empty state, so
// every probe ends. An empty table points at one shared, always-empty bucket.
//
// A Bucket type provides: `hash`, `key` (constructed only while the bucket is live), a constexpr
// default constructor that marks it empty, kTrivialEntry (entries move as bytes and need no
// destruction), and for other entries MoveEntry(to, from) (moves and destroys from) and
// DestroyEntry(bucket).
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace core
{
constexpr uint32_t kHashBucketEmpty = 0xFFFFFFFFu;
constexpr uint32_t kHashBucketDeleted = 0xFFFFFFFEu;
constexpr uint32_t kHashMinimumBucketCount = 64;

// Walks the live buckets; Projection::Get turns a bucket into what the iterator yields.
template <typename Bucket, typename Projection> class HashBucketIterator
{
  public:
    HashBucketIterator() = default;
    HashBucketIterator(Bucket* at, Bucket* end) : m_At(at), m_End(end) { skip_free(); }
    // For a bucket known to be live, or the end: lookups need no scan.
    struct AtLiveBucket
    {
    };
    HashBucketIterator(Bucket* at, Bucket* end, AtLiveBucket) : m_At(at), m_End(end) {}

    decltype(auto) operator*() const { return Projection::Get(*m_At); }
    auto operator->() const { return &Projection::Get(*m_At); }
    HashBucketIterator& operator++()
    {
        ++m_At;
        skip_free();
        return *this;
    }
    bool operator==(const HashBucketIterator& other) const { return m_At == other.m_At; }
    bool operator!=(const HashBucketIterator& other) const { return m_At != other.m_At; }
    Bucket* bucket() const { return m_At; }

  private:
    void skip_free()
    {
        while (m_At != m_End && m_At->hash >= kHashBucketDeleted)
            ++m_At;
    }

    Bucket* m_At = nullptr;
    Bucket* m_End = nullptr;
};

template <typename Bucket, typename Key, typename Policy> class OpenAddressingHashTable
{
  public:
    explicit OpenAddressingHashTable(MemLabelId label)
        : m_Buckets(&s_EmptyBucket), m_BucketMask(0), m_Count(0), m_FreeSlots(0), m_Label(label)
    {
    }
    OpenAddressingHashTable(const OpenAddressingHashTable&) = delete;
    OpenAddressingHashTable& operator=(const OpenAddressingHashTable&) = delete;
    OpenAddressingHashTable(OpenAddressingHashTable&& other) noexcept
        : m_Buckets(other.m_Buckets), m_BucketMask(other.m_BucketMask), m_Count(other.m_Count),
          m_FreeSlots(other.m_FreeSlots), m_Label(other.m_Label)
    {
        other.reset_to_empty();
    }
    ~OpenAddressingHashTable() { release(); }

    // Tables only trade buffers; the receiving one takes the label the buffer was allocated under.
    void swap(OpenAddressingHashTable& other) noexcept
    {
        std::swap(m_Buckets, other.m_Buckets);
        std::swap(m_BucketMask, other.m_BucketMask);
        std::swap(m_Count, other.m_Count);
        std::swap(m_FreeSlots, other.m_FreeSlots);
        std::swap(m_Label, other.m_Label);
    }

    static uint32_t HashWord(const Key& key) { return Policy::Hash(key) & ~3u; }

    Bucket* find(const Key& key) const
    {
        const uint32_t hash = HashWord(key);
        uint32_t index = (hash >> Policy::kStartShift) & m_BucketMask;
        for (uint32_t step = 1;; ++step)
        {
            Bucket& bucket = m_Buckets[index];
            if (bucket.hash == hash && Policy::Equal(bucket.key, key))
                return &bucket;
            if (bucket.hash == kHashBucketEmpty)
                return end_bucket();
            index = (index + step) & m_BucketMask;
        }
    }

    // Starts loading the key's first bucket, for a find that follows a little later.
    void prefetch(const Key& key) const
    {
        __builtin_prefetch(&m_Buckets[(HashWord(key) >> Policy::kStartShift) & m_BucketMask]);
    }

    // The bucket of the key and whether it is new. A new bucket has its key constructed; the
    // caller constructs the rest of the entry.
    std::pair<Bucket*, bool> insert_key(const Key& key)
    {
        const uint32_t hash = HashWord(key);
        uint32_t index = (hash >> Policy::kStartShift) & m_BucketMask;
        Bucket* firstDeleted = nullptr;
        Bucket* empty = nullptr;
        for (uint32_t step = 1;; ++step)
        {
            Bucket& bucket = m_Buckets[index];
            if (bucket.hash == hash && Policy::Equal(bucket.key, key))
                return {&bucket, false};
            if (bucket.hash == kHashBucketEmpty)
            {
                empty = &bucket;
                break;
            }
            if (bucket.hash == kHashBucketDeleted && firstDeleted == nullptr)
                firstDeleted = &bucket;
            index = (index + step) & m_BucketMask;
        }

        Bucket* target = firstDeleted;
        if (target == nullptr)
        {
            if (m_FreeSlots == 0)
            {
                rebuild(grown_bucket_count());
                target = find_empty(hash);
            }
            else
            {
                target = empty;
            }
            --m_FreeSlots;
        }
        new (&target->key) Key(key);
        target->hash = hash;
        ++m_Count;
        return {target, true};
    }

    // The budget of empty buckets is not restored until the next rebuild.
    void erase_bucket(Bucket* bucket)
    {
        destroy_entry(*bucket);
        bucket->hash = kHashBucketDeleted;
        --m_Count;
    }

    // Bucket count such that `count` entries fit without a rebuild.
    void reserve(size_t count)
    {
        uint32_t buckets = kHashMinimumBucketCount;
        while (static_cast<size_t>(buckets) * 2 / 3 < count)
            buckets *= 2;
        if (buckets > bucket_count())
            rebuild(buckets);
    }

    // Keeps the buckets for reuse.
    void clear()
    {
        if (m_Buckets == &s_EmptyBucket)
            return;
        for (uint32_t i = 0, n = bucket_count(); i < n; ++i)
        {
            if (m_Buckets[i].hash < kHashBucketDeleted)
                destroy_entry(m_Buckets[i]);
            m_Buckets[i].hash = kHashBucketEmpty;
        }
        m_Count = 0;
        m_FreeSlots = static_cast<int32_t>(bucket_count() * 2 / 3);
    }

    void clear_dealloc()
    {
        release();
        reset_to_empty();
    }

    Bucket* begin_bucket() const { return m_Buckets; }
    Bucket* end_bucket() const { return m_Buckets + bucket_count(); }
    size_t size() const { return static_cast<size_t>(m_Count); }
    uint32_t bucket_count() const { return m_BucketMask + 1; }
    int32_t free_slots() const { return m_FreeSlots; }
    MemLabelId get_memory_label() const { return m_Label; }

  private:
    uint32_t grown_bucket_count() const
    {
        if (m_Buckets == &s_EmptyBucket)
            return kHashMinimumBucketCount;
        // Deleted buckets also use up the budget. When they, not live entries, exhausted it,
        // purging them at the same size is enough; doubling would let a table with steady
        // insert/erase traffic grow without bound.
        const uint32_t count = bucket_count();
        if (static_cast<uint32_t>(m_Count) <= count / 3)
            return count;
        return count * 2;
    }

    Bucket* find_empty(uint32_t hash) const
    {
        uint32_t index = (hash >> Policy::kStartShift) & m_BucketMask;
        for (uint32_t step = 1; m_Buckets[index].hash != kHashBucketEmpty; ++step)
            index = (index + step) & m_BucketMask;
        return &m_Buckets[index];
    }

    void rebuild(uint32_t newCount)
    {
        Bucket* oldBuckets = m_Buckets;
        const uint32_t oldCount = bucket_count();

        m_Buckets = static_cast<Bucket*>(
            AllocateWithLabel(sizeof(Bucket) * newCount, alignof(Bucket), m_Label, kAllocateOptionNone, "", __LINE__));
        for (uint32_t i = 0; i < newCount; ++i)
            m_Buckets[i].hash = kHashBucketEmpty;
        m_BucketMask = newCount - 1;

        for (uint32_t i = 0; i < oldCount; ++i)
        {
            Bucket& from = oldBuckets[i];
            if (from.hash >= kHashBucketDeleted)
                continue;
            Bucket* to = find_empty(from.hash);
            to->hash = from.hash;
            move_entry(*to, from);
        }
        m_FreeSlots = static_cast<int32_t>(newCount * 2 / 3) - m_Count;

        if (oldBuckets != &s_EmptyBucket)
            FreeWithLabel(oldBuckets, m_Label);
    }

    static void move_entry(Bucket& to, Bucket& from)
    {
        if constexpr (Bucket::kTrivialEntry)
            std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(Bucket));
        else
            Bucket::MoveEntry(to, from);
    }

    static void destroy_entry(Bucket& bucket)
    {
        if constexpr (!Bucket::kTrivialEntry)
            Bucket::DestroyEntry(bucket);
    }

    void release()
    {
        if (m_Buckets == &s_EmptyBucket)
            return;
        if constexpr (!Bucket::kTrivialEntry)
        {
            for (uint32_t i = 0, n = bucket_count(); i < n; ++i)
            {
                if (m_Buckets[i].hash < kHashBucketDeleted)
                    destroy_entry(m_Buckets[i]);
            }
        }
        FreeWithLabel(m_Buckets, m_Label);
    }

    void reset_to_empty()
    {
        m_Buckets = &s_EmptyBucket;
        m_BucketMask = 0;
        m_Count = 0;
        m_FreeSlots = 0;
    }

    // Only ever read: an insertion rebuilds before it writes, because its budget is 0.
    static inline Bucket s_EmptyBucket{};

    Bucket* m_Buckets;
    uint32_t m_BucketMask;
    int32_t m_Count;
    int32_t m_FreeSlots;
    MemLabelId m_Label;
};
} // namespace core
