#pragma once
// A set of block addresses for allocators that hand out plain system-heap blocks and must answer
// "is this mine?" for any pointer without reading the memory behind it. Every new and delete of
// the program passes through one of these, so it is sharded: the address picks one of 64 shards,
// each an open-addressing table (linear probing, backward-shift deletion, at most half full)
// behind its own spin lock. Tables grow from the system heap directly, never through the memory
// manager or operator new, so the set can be used from inside operator new.
//
// Thread-safe. Null is never stored.
#include <atomic>
#include <cstddef>
#include <cstdint>

class SystemPointerSet
{
  public:
    static constexpr int kShardCount = 64;

    SystemPointerSet() = default;
    ~SystemPointerSet() { Clear(); }
    SystemPointerSet(const SystemPointerSet&) = delete;
    SystemPointerSet& operator=(const SystemPointerSet&) = delete;

    // False when the pointer was already there or the table could not grow (then it is not stored).
    bool Insert(const void* ptr);
    // Whether the pointer was there.
    bool Erase(const void* ptr);
    bool Contains(const void* ptr) const;
    size_t Size() const;
    // Bytes of table storage held.
    size_t GetStorageBytes() const;
    // Drops every entry and the storage. Not to be called while other threads use the set.
    void Clear();

  private:
    struct alignas(64) Shard
    {
        mutable std::atomic<bool> locked{false};
        uintptr_t* slots = nullptr;
        uint32_t capacity = 0; // a power of two, or 0 before the first insert
        uint32_t count = 0;

        void Lock() const;
        void Unlock() const { locked.store(false, std::memory_order_release); }
    };

    static uint64_t Hash(uintptr_t value);
    Shard& ShardFor(uint64_t hash) const { return m_Shards[hash >> 58]; }
    static bool Grow(Shard& shard);

    mutable Shard m_Shards[kShardCount];
};
