/*
 * Keeps a set of non-null addresses in shards, each a linear-probing hash table under its own spin
 * lock. Insert, Erase and Contains hash the address, lock the one shard it maps to and probe until
 * they meet the address or a zero slot. Insert grows a table before it passes half full, so a zero
 * slot is there to end each probe. Slot arrays come straight from the system heap.
 */
#include "Runtime/Allocator/SystemPointerSet.h"

#include "Platform/System/PlatformSystemHeap.h"
#include "Runtime/Primitives/ProcessorYield.h"

#include <thread>

namespace
{
// A power of two, and doubling keeps it one: capacity - 1 then works as the index mask.
constexpr uint32_t kInitialCapacity = 256;
} // namespace

void SystemPointerSet::Shard::Lock() const
{
    for (int spins = 0;; ++spins)
    {
        if (!locked.exchange(true, std::memory_order_acquire))
            return;
        // Waits on plain loads and retries the exchange only once the lock looks free, so waiters
        // don't keep writing to the shared cache line.
        while (locked.load(std::memory_order_relaxed))
        {
            if (spins < 64)
                YieldProcessor();
            else
                std::this_thread::yield();
            ++spins;
        }
    }
}

// The shift drops the low four bits: 0x1000 and 0x1008 get the same hash, yet stay separate
// members because slots hold and compare whole addresses.
uint64_t SystemPointerSet::Hash(uintptr_t value)
{
    // A full-avalanche mix: the top bits pick the shard, the low bits the slot.
    uint64_t x = static_cast<uint64_t>(value) >> 4;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

// Runs with the shard locked. On failure the old table is left untouched.
bool SystemPointerSet::Grow(Shard& shard)
{
    const uint32_t capacity = shard.capacity ? shard.capacity * 2 : kInitialCapacity;
    // Doubling 2^31 wraps to 0, which is refused here.
    if (capacity < shard.capacity)
        return false;
    uintptr_t* slots = static_cast<uintptr_t*>(Platform::SystemCalloc(capacity, sizeof(uintptr_t)));
    if (!slots)
        return false;
    const uint32_t mask = capacity - 1;
    for (uint32_t i = 0; i < shard.capacity; ++i)
    {
        const uintptr_t value = shard.slots[i];
        if (!value)
            continue;
        // Home slots depend on the mask, so each member is placed anew; members are distinct, so
        // no comparison is needed.
        uint32_t index = static_cast<uint32_t>(Hash(value)) & mask;
        while (slots[index])
            index = (index + 1) & mask;
        slots[index] = value;
    }
    Platform::SystemFree(shard.slots);
    shard.slots = slots;
    shard.capacity = capacity;
    return true;
}

// True only when the address was added; false covers null, a duplicate and a failed growth.
bool SystemPointerSet::Insert(const void* ptr)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(ptr);
    if (!value)
        return false;
    const uint64_t hash = Hash(value);
    Shard& shard = ShardFor(hash);
    shard.Lock();
    // With 256 slots the 128th member still fits (256 > 256 is false) and the 129th grows the
    // table. Capacity 0 grows here too, before the mask is taken.
    if ((shard.count + 1) * 2 > shard.capacity && !Grow(shard))
    {
        shard.Unlock();
        return false;
    }
    const uint32_t mask = shard.capacity - 1;
    uint32_t index = static_cast<uint32_t>(hash) & mask;
    while (shard.slots[index])
    {
        if (shard.slots[index] == value)
        {
            shard.Unlock();
            return false;
        }
        index = (index + 1) & mask;
    }
    shard.slots[index] = value;
    ++shard.count;
    shard.Unlock();
    return true;
}

bool SystemPointerSet::Erase(const void* ptr)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(ptr);
    if (!value)
        return false;
    const uint64_t hash = Hash(value);
    Shard& shard = ShardFor(hash);
    shard.Lock();
    // A shard with capacity 0 has no slots to probe, and its mask would be all ones.
    if (!shard.count)
    {
        shard.Unlock();
        return false;
    }
    const uint32_t mask = shard.capacity - 1;
    uint32_t index = static_cast<uint32_t>(hash) & mask;
    while (shard.slots[index] != value)
    {
        if (!shard.slots[index])
        {
            shard.Unlock();
            return false;
        }
        index = (index + 1) & mask;
    }
    // Backward-shift deletion: pull later members of the probe run into the hole when their home
    // slot does not lie (cyclically) between the hole and their current slot.
    uint32_t hole = index;
    uint32_t next = (hole + 1) & mask;
    while (shard.slots[next])
    {
        const uint32_t home = static_cast<uint32_t>(Hash(shard.slots[next])) & mask;
        const uint32_t distanceToHome = (next - home) & mask;
        const uint32_t distanceToHole = (next - hole) & mask;
        // With 8 slots, a hole at 6 and next at 0: a member with home 7 is 1 from home but 2 from
        // the hole, so it stays; one with home 6 is 2 from both and moves.
        if (distanceToHome >= distanceToHole)
        {
            shard.slots[hole] = shard.slots[next];
            hole = next;
        }
        next = (next + 1) & mask;
    }
    shard.slots[hole] = 0;
    --shard.count;
    shard.Unlock();
    return true;
}

bool SystemPointerSet::Contains(const void* ptr) const
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(ptr);
    if (!value)
        return false;
    const uint64_t hash = Hash(value);
    const Shard& shard = ShardFor(hash);
    shard.Lock();
    bool found = false;
    if (shard.count)
    {
        const uint32_t mask = shard.capacity - 1;
        for (uint32_t index = static_cast<uint32_t>(hash) & mask; shard.slots[index]; index = (index + 1) & mask)
            if (shard.slots[index] == value)
            {
                found = true;
                break;
            }
    }
    shard.Unlock();
    return found;
}

// Locks one shard at a time, so the sum is no snapshot while other threads insert or erase.
size_t SystemPointerSet::Size() const
{
    size_t total = 0;
    for (const Shard& shard : m_Shards)
    {
        shard.Lock();
        total += shard.count;
        shard.Unlock();
    }
    return total;
}

size_t SystemPointerSet::GetStorageBytes() const
{
    size_t total = 0;
    for (const Shard& shard : m_Shards)
    {
        shard.Lock();
        total += size_t(shard.capacity) * sizeof(uintptr_t);
        shard.Unlock();
    }
    return total;
}

void SystemPointerSet::Clear()
{
    for (Shard& shard : m_Shards)
    {
        shard.Lock();
        Platform::SystemFree(shard.slots);
        // Capacity must go to 0 with the array, so that the next Insert allocates a new one.
        shard.slots = nullptr;
        shard.capacity = 0;
        shard.count = 0;
        shard.Unlock();
    }
}
