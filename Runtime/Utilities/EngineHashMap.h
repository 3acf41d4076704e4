#pragma once
// The engine's open-addressing hash map (see OpenAddressingHashTable.h for the probing and load
// rules). Buckets are {hash word, key, value} laid out flat: 16 bytes for an int32 key and a
// pointer value. Integer keys use the Jenkins hash, pointer keys the pointer hash; the first
// bucket probed is (hash >> 3). An insertion keeps an existing entry unchanged.
#include "Runtime/Utilities/EngineHashPolicy.h"
#include "Runtime/Utilities/OpenAddressingHashTable.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

template <typename Key, typename Value> struct EngineHashMapBucket
{
    static constexpr bool kTrivialEntry = std::is_trivially_copyable_v<Key> && std::is_trivially_copyable_v<Value>;

    uint32_t hash;
    // Unions: key and value exist only while the bucket is live.
    union
    {
        Key key;
    };
    union
    {
        Value value;
    };

    constexpr EngineHashMapBucket() : hash(core::kHashBucketEmpty) {}
    constexpr ~EngineHashMapBucket() {}

    static void MoveEntry(EngineHashMapBucket& to, EngineHashMapBucket& from)
    {
        new (&to.key) Key(std::move(from.key));
        new (&to.value) Value(std::move(from.value));
        DestroyEntry(from);
    }
    static void DestroyEntry(EngineHashMapBucket& bucket)
    {
        bucket.key.~Key();
        bucket.value.~Value();
    }
};

template <typename Key, typename Value, typename Policy = core::DefaultHashPolicy<Key, 3>> class EngineHashMap
{
    using Bucket = EngineHashMapBucket<Key, Value>;
    using Table = core::OpenAddressingHashTable<Bucket, Key, Policy>;
    struct BucketProjection
    {
        static Bucket& Get(Bucket& bucket) { return bucket; }
    };

  public:
    using bucket_type = Bucket;
    // Yields the bucket: it->key, it->value. The key must not be changed through it.
    using iterator = core::HashBucketIterator<Bucket, BucketProjection>;

    EngineHashMap() : m_Table(kMemHashMap) {}
    explicit EngineHashMap(MemLabelId label) : m_Table(label) {}
    EngineHashMap(EngineHashMap&&) noexcept = default;
    EngineHashMap& operator=(EngineHashMap&& other) noexcept
    {
        EngineHashMap moved(std::move(other));
        m_Table.swap(moved.m_Table);
        return *this;
    }

    iterator begin() const { return iterator(m_Table.begin_bucket(), m_Table.end_bucket()); }
    iterator end() const { return at(m_Table.end_bucket()); }

    iterator find(const Key& key) const { return at(m_Table.find(key)); }
    bool contains(const Key& key) const { return m_Table.find(key) != m_Table.end_bucket(); }

    // An existing entry is returned unchanged with false.
    template <typename V> std::pair<iterator, bool> insert(const Key& key, V&& value)
    {
        auto [bucket, inserted] = m_Table.insert_key(key);
        if (inserted)
            new (&bucket->value) Value(std::forward<V>(value));
        return {at(bucket), inserted};
    }

    // Inserts a value-initialised entry when the key is absent.
    Value& operator[](const Key& key)
    {
        auto [bucket, inserted] = m_Table.insert_key(key);
        if (inserted)
            new (&bucket->value) Value();
        return bucket->value;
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
