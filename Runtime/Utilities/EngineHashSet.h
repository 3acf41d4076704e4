#pragma once
// The engine's open-addressing hash set (see OpenAddressingHashTable.h for the probing and load
// rules). Buckets are {hash word, key}: 16 bytes for a pointer key. Pointer keys use the pointer
// hash, integer keys the Jenkins hash; the first bucket probed is (hash >> 4).
#include "Runtime/Utilities/EngineHashPolicy.h"
#include "Runtime/Utilities/HashContainer.h"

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

namespace core
{
template <typename Bucket> struct HashSetKeyProjection
{
    static const auto& Get(Bucket& bucket) { return bucket.key; }
};
} // namespace core

template <typename Key, typename Policy = core::DefaultHashPolicy<Key, 4>>
class EngineHashSet : public core::HashContainer<EngineHashSetBucket<Key>, Key, Policy,
                                                 core::HashSetKeyProjection<EngineHashSetBucket<Key>>>
{
    using Base = core::HashContainer<EngineHashSetBucket<Key>, Key, Policy,
                                     core::HashSetKeyProjection<EngineHashSetBucket<Key>>>;
    using Base::at;
    using Base::m_Table;

  public:
    using typename Base::iterator;

    EngineHashSet() : Base(kMemHashMap) {}
    explicit EngineHashSet(MemLabelId label) : Base(label) {}

    std::pair<iterator, bool> insert(const Key& key)
    {
        auto [bucket, inserted] = m_Table.insert_key(key);
        return {at(bucket), inserted};
    }
};
