#pragma once
// The engine's open-addressing hash set (see OpenAddressingHashTable.h for the probing and load
// rules). Buckets are {hash word, key}: 16 bytes for a pointer key. Pointer keys use the pointer
// hash, integer keys the Jenkins hash; the first bucket probed is (hash >> 4).
#include "Runtime/Utilities/EngineHashPolicy.h"
#include "Runtime/Utilities/OpenAddressingHashTable.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

template <typename Key> struct EngineHashSetBucket
{
    static constexpr bool kTrivialEntry = std::is_trivially_copyable_v<Key>;

    uint32_t hash;
    // A union: the key exists only while the bucket is live.
    union
    {
        Key key;
    };

    constexpr EngineHashSetBucket() : hash(core::kHashBucketEmpty) {}
    constexpr ~EngineHashSetBucket() {}

    static void MoveEntry(EngineHashSetBucket& to, EngineHashSetBucket& from)
    {
        new (&to.key) Key(std::move(from.key));
        DestroyEntry(from);
    }
    static void DestroyEntry(EngineHashSetBucket& bucket) { bucket.key.~Key(); }
};

template <typename Key, typename Policy = core::DefaultHashPolicy<Key, 4>> class EngineHashSet
{
    using Bucket = EngineHashSetBucket<Key>;
    using Table = core::OpenAddressingHashTable<Bucket, Key, Policy>;
    struct KeyProjection
    {
        static const Key& Get(Bucket& bucket) { return bucket.key; }
    };

  public:
    using bucket_type = Bucket;
    using iterator = core::HashBucketIterator<Bucket, KeyProjection>;

    EngineHashSet() : m_Table(kMemHashMap) {}
    explicit EngineHashSet(MemLabelId label) : m_Table(label) {}
    EngineHashSet(EngineHashSet&&) noexcept = default;
    EngineHashSet& operator=(EngineHashSet&& other) noexcept
    {
        EngineHashSet moved(std::move(other));
        m_Table.swap(moved.m_Table);
        return *this;
    }

    iterator begin() const { return iterator(m_Table.begin_bucket(), m_Table.end_bucket()); }
    iterator end() const { return at(m_Table.end_bucket()); }

    iterator find(const Key& key) const { return at(m_Table.find(key)); }
    bool contains(const Key& key) const { return m_Table.find(key) != m_Table.end_bucket(); }

    std::pair<iterator, bool> insert(const Key& key)
    {
        auto [bucket, inserted] = m_Table.insert_key(key);
        return {at(bucket), inserted};
    }

    size_t erase(const Key& key)
    {
        Bucket* bucket = m_Table.find(key);
        if (bucket == m_Table.end_bucket())
            return 0;
        m_Table.erase_bucket(bucket);
        return 1;
    }
    void erase(iterator it) { m_Table.erase_bucket(it.bucket()); }

    // Room for count entries without a rebuild.
    void reserve(size_t count) { m_Table.reserve(count); }
    void clear() { m_Table.clear(); }
    void clear_dealloc() { m_Table.clear_dealloc(); }

    size_t size() const { return m_Table.size(); }
    bool empty() const { return m_Table.size() == 0; }
    uint32_t bucket_count() const { return m_Table.bucket_count(); }
    // Empty buckets an insertion may still take before the next rebuild.
    int32_t free_slots() const { return m_Table.free_slots(); }
    MemLabelId get_memory_label() const { return m_Table.get_memory_label(); }

  private:
    iterator at(Bucket* live) const { return iterator(live, m_Table.end_bucket(), typename iterator::AtLiveBucket()); }

    Table m_Table;
};
