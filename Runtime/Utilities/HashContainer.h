#pragma once
// What the engine's hash map and hash set share: lookup, erasure, capacity and iteration over an
// open-addressing table. Each container adds its own insertion.
#include "Runtime/Utilities/OpenAddressingHashTable.h"

#include <cstddef>
#include <utility>

namespace core
{
template <typename Bucket, typename Key, typename Policy, typename Projection> class HashContainer
{
  protected:
    using Table = OpenAddressingHashTable<Bucket, Key, Policy>;

  public:
    using bucket_type = Bucket;
    using iterator = HashBucketIterator<Bucket, Projection>;

    explicit HashContainer(MemLabelId label) : m_Table(label) {}
    HashContainer(HashContainer&&) noexcept = default;
    HashContainer& operator=(HashContainer&& other) noexcept
    {
        HashContainer moved(std::move(other));
        m_Table.swap(moved.m_Table);
        return *this;
    }

    iterator begin() const { return iterator(m_Table.begin_bucket(), m_Table.end_bucket()); }
    iterator end() const { return at(m_Table.end_bucket()); }

    iterator find(const Key& key) const { return at(m_Table.find(key)); }
    bool contains(const Key& key) const { return m_Table.find(key) != m_Table.end_bucket(); }
    void prefetch(const Key& key) const { m_Table.prefetch(key); }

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

  protected:
    iterator at(Bucket* live) const { return iterator(live, m_Table.end_bucket(), typename iterator::AtLiveBucket()); }

    Table m_Table;
};
} // namespace core
