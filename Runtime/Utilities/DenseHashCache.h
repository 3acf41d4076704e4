#pragma once
// An open-addressing table of 48-byte entries keyed by a 64-bit hash (spatial caches keyed by
// CityHash64 of a grid cell). The entry stores a 32-bit tag taken from the key's upper half, so
// most probes compare one word and stop at the first empty slot. Load stays at most two thirds.
// No lock: the owner serialises access.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace DenseHashCacheDetail
{
constexpr uint32_t kEmptyTag = 0xFFFFFFFFu;
constexpr uint32_t kDeletedTag = 0xFFFFFFFEu;
constexpr uint32_t kFirstCapacity = 64;
// The low two tag bits are cleared, so no key's tag can be taken for empty or deleted.
constexpr uint32_t TagOfKey(int64_t key) { return static_cast<uint32_t>(static_cast<uint64_t>(key) >> 32) & ~3u; }
// The one-entry table every cache points at before its first insertion. Only its address is
// used: the first insertion grows away from it and lookups on it stop before reading it.
alignas(16) extern const unsigned char kSharedEmptyTable[48];
} // namespace DenseHashCacheDetail

template <typename Value> class DenseHashCache
{
  public:
    static_assert(sizeof(Value) == 32 && std::is_trivially_copyable_v<Value>, "entries are 48 bytes, copied raw");

    struct Entry
    {
        uint32_t tag;
        int64_t key;
        Value value;
    };
    static_assert(sizeof(Entry) == 48 && offsetof(Entry, key) == 8 && offsetof(Entry, value) == 16);

    explicit DenseHashCache(MemLabelId label = kMemHashMap) : m_Label(label) {}
    ~DenseHashCache()
    {
        if (!UsesSharedEmptyTable())
            FreeWithLabel(m_Entries, m_Label);
    }
    DenseHashCache(const DenseHashCache&) = delete;
    DenseHashCache& operator=(const DenseHashCache&) = delete;

    // (entry, true) when the key was added with `value`; (existing entry, false) when it was
    // already there, left unchanged.
    std::pair<Entry*, bool> Insert(int64_t key, const Value& value)
    {
        if (m_InsertionsLeft <= 0)
            Grow();
        const uint32_t tag = DenseHashCacheDetail::TagOfKey(key);
        Entry* firstDeleted = nullptr;
        uint32_t index = StartIndex(key);
        for (uint32_t step = 1;; ++step)
        {
            Entry& entry = m_Entries[index];
            if (entry.tag == DenseHashCacheDetail::kEmptyTag)
            {
                Entry* target = firstDeleted ? firstDeleted : &entry;
                if (!firstDeleted)
                    --m_InsertionsLeft;
                target->tag = tag;
                target->key = key;
                target->value = value;
                ++m_Count;
                return {target, true};
            }
            if (entry.tag == tag && entry.key == key)
                return {&entry, false};
            if (entry.tag == DenseHashCacheDetail::kDeletedTag && !firstDeleted)
                firstDeleted = &entry;
            index = (index + step) & CapacityMinusOne();
        }
    }

    // The entry of `key`, or end().
    Entry* Find(int64_t key)
    {
        if (UsesSharedEmptyTable())
            return end();
        const uint32_t tag = DenseHashCacheDetail::TagOfKey(key);
        uint32_t index = StartIndex(key);
        for (uint32_t step = 1;; ++step)
        {
            Entry& entry = m_Entries[index];
            if (entry.tag == DenseHashCacheDetail::kEmptyTag)
                return end();
            if (entry.tag == tag && entry.key == key)
                return &entry;
            index = (index + step) & CapacityMinusOne();
        }
    }

    // Just past the last entry.
    Entry* end() { return m_Entries + CapacityMinusOne() + 1; }

    uint32_t GetCapacity() const { return CapacityMinusOne() + 1; }
    int32_t GetCount() const { return m_Count; }

  private:
    // The mask is kept in units of 16, as in the stored layout: (capacity - 1) * 16.
    uint32_t CapacityMinusOne() const { return m_CapacityMask >> 4; }
    uint32_t StartIndex(int64_t key) const { return ((static_cast<uint64_t>(key) >> 32) / 16) & CapacityMinusOne(); }
    bool UsesSharedEmptyTable() const
    {
        return static_cast<const void*>(m_Entries) == static_cast<const void*>(DenseHashCacheDetail::kSharedEmptyTable);
    }

    void Grow()
    {
        Entry* oldEntries = m_Entries;
        const uint32_t oldCapacity = GetCapacity();
        const bool wasShared = UsesSharedEmptyTable();
        const uint32_t capacity = wasShared ? DenseHashCacheDetail::kFirstCapacity : oldCapacity * 2;

        m_Entries = static_cast<Entry*>(VORUN_MALLOC_ALIGNED(m_Label, sizeof(Entry) * capacity, 16));
        for (uint32_t i = 0; i < capacity; ++i)
            m_Entries[i].tag = DenseHashCacheDetail::kEmptyTag;
        m_CapacityMask = (capacity - 1) * 16;

        if (!wasShared)
        {
            for (uint32_t i = 0; i < oldCapacity; ++i)
            {
                const Entry& old = oldEntries[i];
                if (old.tag < DenseHashCacheDetail::kDeletedTag)
                    m_Entries[FreeSlotFor(old.key)] = old;
            }
            FreeWithLabel(oldEntries, m_Label);
        }
        m_InsertionsLeft = static_cast<int32_t>(capacity * 2 / 3) - m_Count;
    }

    // Rehashing: keys are unique, so the first empty slot on the path is the one.
    uint32_t FreeSlotFor(int64_t key) const
    {
        uint32_t index = StartIndex(key);
        for (uint32_t step = 1; m_Entries[index].tag != DenseHashCacheDetail::kEmptyTag; ++step)
            index = (index + step) & CapacityMinusOne();
        return index;
    }

    Entry* m_Entries = reinterpret_cast<Entry*>(const_cast<unsigned char*>(DenseHashCacheDetail::kSharedEmptyTable));
    uint32_t m_CapacityMask = 0;
    int32_t m_Count = 0;
    int32_t m_InsertionsLeft = 0;
    MemLabelId m_Label;
};
