#pragma once
// The engine's open-addressing hash map (see OpenAddressingHashTable.h for the probing and load
// rules). Buckets are {hash word, key, value} laid out flat: 16 bytes for an int32 key and a
// pointer value. Integer keys use the Jenkins hash, pointer keys the pointer hash; the first
// bucket probed is (hash >> 3). An insertion keeps an existing entry unchanged.
#include "Runtime/Utilities/EngineHashPolicy.h"
#include "Runtime/Utilities/HashContainer.h"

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

namespace core
{
template <typename Bucket> struct HashMapBucketProjection
{
    static Bucket& Get(Bucket& bucket) { return bucket; }
};
} // namespace core

// Iteration yields the bucket: it->key, it->value. The key must not be changed through it.
template <typename Key, typename Value, typename Policy = core::DefaultHashPolicy<Key, 3>>
class EngineHashMap : public core::HashContainer<EngineHashMapBucket<Key, Value>, Key, Policy,
                                                 core::HashMapBucketProjection<EngineHashMapBucket<Key, Value>>>
{
    using Base = core::HashContainer<EngineHashMapBucket<Key, Value>, Key, Policy,
                                     core::HashMapBucketProjection<EngineHashMapBucket<Key, Value>>>;
    using Base::at;
    using Base::m_Table;

  public:
    using typename Base::iterator;

    EngineHashMap() : Base(kMemHashMap) {}
    explicit EngineHashMap(MemLabelId label) : Base(label) {}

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
};
