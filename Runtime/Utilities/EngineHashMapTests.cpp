/*
 * Checks the hash map and set against their exact probing and load rules, not just their lookups.
 * ExpectedBucketOrder simulates a 64-bucket table independently, and since iteration walks the
 * buckets in order, comparing the two sequences reveals where each key landed. Other tests follow
 * the free-slot budget: a table accepts two thirds of its bucket count, rounded down, and erasing
 * gives nothing back. The rest cover entry lifetime, moves and allocation under the container's
 * label.
 */
#include "Runtime/TestSupport/TrackedLabel.h"
#include "Runtime/Utilities/EngineHashMap.h"
#include "Runtime/Utilities/EngineHashSet.h"
#include "Runtime/Utilities/EngineString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Keys hash to themselves, so probe positions can be worked out by hand.
template <unsigned Shift> struct IdentityHashPolicy
{
    // The containers read the shift from the policy, so the map and set tests below can start
    // probing from different hash bits.
    static constexpr unsigned kStartShift = Shift;
    static uint32_t Hash(uint32_t key) { return key; }
    static bool Equal(uint32_t a, uint32_t b) { return a == b; }
};

// Where the rules place each key in a fresh 64-bucket table, inserted in order: start at
// (hash >> shift) & 63, then step 1, 2, 3 ... past occupied buckets.
template <typename Key, typename HashFn>
std::vector<Key> ExpectedBucketOrder(const std::vector<Key>& keys, unsigned shift, HashFn hash)
{
    // Runs parallel to keys: entry n is the bucket given to keys[n].
    std::vector<int> slotOfKey;
    std::vector<bool> used(64, false);
    for (const Key& key : keys)
    {
        // The mask mirrors the stored hash word, whose two low bits are cleared. With the shifts
        // of 3 and 4 used here those bits fall away anyway, so the start bucket is the same.
        uint32_t index = ((hash(key) & ~3u) >> shift) & 63;
        // The step grows on each collision, so the offsets from the start are 1, 3, 6, 10 and so
        // on, wrapping at 64. The loop ends on a free bucket, so callers must pass fewer keys than
        // the table holds without growing.
        for (uint32_t step = 1; used[index]; ++step)
            index = (index + step) & 63;
        used[index] = true;
        slotOfKey.push_back(static_cast<int>(index));
    }
    std::vector<Key> order(keys);
    std::sort(order.begin(), order.end(),
              [&](const Key& a, const Key& b)
              {
                  // Finds a key's bucket through its position in keys, which requires the keys to
                  // be distinct.
                  auto slot = [&](const Key& k)
                  { return slotOfKey[std::find(keys.begin(), keys.end(), k) - keys.begin()]; };
                  return slot(a) < slot(b);
              });
    return order;
}

TEST(EngineHashMap, BucketsAreFlat)
{
    using MapBucket = EngineHashMap<int32_t, void*>::bucket_type;
    // With 8-byte pointers: 4 bytes of hash, 4 of key and 8 of value, without padding. The set's
    // bucket also reaches 16, but there 4 bytes of padding precede the pointer.
    static_assert(sizeof(MapBucket) == 16);
    static_assert(offsetof(MapBucket, key) == 4);
    static_assert(offsetof(MapBucket, value) == 8);
    static_assert(sizeof(EngineHashSet<void*>::bucket_type) == 16);
}

TEST(EngineHashMap, HashesAreJenkinsForIntegersAndAMultiplyForPointers)
{
    // Fixed results guard the placement of keys: changing a hash would also change iteration
    // order.
    EXPECT_EQ(0x6B4ED927u, core::JenkinsIntegerHash(0));
    EXPECT_EQ(0xB48681B6u, core::JenkinsIntegerHash(1));
    EXPECT_EQ(0xB6523C53u, core::JenkinsIntegerHash(12345));
    EXPECT_EQ(0xFE64C182u, core::JenkinsIntegerHash(0xFFFFFFFFu));
    EXPECT_EQ(0xF93DBAD8u, core::PointerHash(reinterpret_cast<void*>(uintptr_t(0x7F0012345678))));

    // The stored hash word has its two low bits cleared.
    EngineHashMap<int32_t, void*> map;
    map.insert(0, nullptr);
    EXPECT_EQ(0x6B4ED924u, map.find(0)->hash);
}

TEST(EngineHashMap, LookupsWorkBeforeTheFirstAllocation)
{
    EngineHashMap<int32_t, void*> map;
    // An unallocated container reports one bucket, so lookups need no special case. Its budget of
    // zero makes the first insertion build a real table.
    EXPECT_EQ(1u, map.bucket_count());
    EXPECT_EQ(0, map.free_slots());
    EXPECT_TRUE(map.find(5) == map.end());
    EXPECT_EQ(0u, map.erase(5));
    EXPECT_TRUE(map.begin() == map.end());
    EXPECT_EQ(MemLabelId(kMemHashMap), map.get_memory_label());

    EngineHashSet<int*> set;
    EXPECT_FALSE(set.contains(nullptr));
    set.clear();
    EXPECT_EQ(1u, set.bucket_count());
}

TEST(EngineHashMap, ProbingFollowsTriangularStepsFromTheStartBucket)
{
    // Many keys share start buckets (with shift 3: buckets 0, 1, 2 and 63), so their probes collide.
    std::vector<uint32_t> keys;
    // Even i gives i * 512 + 504, which starts at bucket 63 with shift 3; odd i starts at i % 3.
    // The first keys are 504 in bucket 63, 520 in bucket 1, and 1528, which finds 63 taken and
    // wraps to 0. Then 1536 tries 0 and 1 and lands in 3. With shift 4 the starts are 31, 32 and
    // 33.
    for (uint32_t i = 0; i < 14; ++i)
        keys.push_back(i * 512 + (i % 3) * 8 + (i % 2 ? 0 : 63 * 8 - (i % 3) * 8));
    // The two shifts need different container types, so the branches fill a map for 3 and a set
    // for 4.
    for (unsigned shift : {3u, 4u})
    {
        std::vector<uint32_t> order;
        if (shift == 3)
        {
            EngineHashMap<uint32_t, int, IdentityHashPolicy<3>> map;
            for (uint32_t key : keys)
                map.insert(key, 0);
            for (auto& bucket : map)
                order.push_back(bucket.key);
        }
        else
        {
            EngineHashSet<uint32_t, IdentityHashPolicy<4>> set;
            for (uint32_t key : keys)
                set.insert(key);
            for (uint32_t key : set)
                order.push_back(key);
        }
        EXPECT_EQ(ExpectedBucketOrder(keys, shift, [](uint32_t k) { return k; }), order) << "shift " << shift;
    }
}

TEST(EngineHashMap, DefaultPoliciesPlaceKeysByTheirHashes)
{
    std::vector<int32_t> ids;
    // Runs from -100 to 173, so negative keys are covered too. 40 keys stay within the budget of
    // 42, which keeps the table at the 64 buckets the simulation assumes.
    for (int32_t i = 0; i < 40; ++i)
        ids.push_back(i * 7 - 100);
    EngineHashMap<int32_t, void*> map;
    for (int32_t id : ids)
        map.insert(id, nullptr);
    std::vector<int32_t> mapOrder;
    for (auto& bucket : map)
        mapOrder.push_back(bucket.key);
    EXPECT_EQ(ExpectedBucketOrder(ids, 3, [](int32_t k) { return core::JenkinsIntegerHash(uint32_t(k)); }), mapOrder);

    std::vector<int> storage(40);
    std::vector<int*> pointers;
    for (int& value : storage)
        pointers.push_back(&value);
    EngineHashSet<int*> set;
    for (int* p : pointers)
        set.insert(p);
    std::vector<int*> setOrder;
    for (int* p : set)
        setOrder.push_back(p);
    // The addresses differ between runs, so the expected order is computed from the actual
    // pointers.
    EXPECT_EQ(ExpectedBucketOrder(pointers, 4, [](int* p) { return core::PointerHash(p); }), setOrder);
}

TEST(EngineHashMap, RebuildsWhenTheFreeSlotBudgetRunsOut)
{
    EngineHashMap<int32_t, int32_t> map;
    map.insert(0, 0);
    EXPECT_EQ(64u, map.bucket_count());
    EXPECT_EQ(41, map.free_slots()); // floor(2 x 64 / 3) = 42, one taken
    for (int32_t i = 1; i < 42; ++i)
        map.insert(i, i);
    EXPECT_EQ(64u, map.bucket_count());
    EXPECT_EQ(0, map.free_slots());
    // The 43rd entry finds the budget at zero and doubles the table.
    map.insert(42, 42);
    EXPECT_EQ(128u, map.bucket_count());
    // 128 buckets allow floor(256 / 3) = 85 entries, less the 42 carried over and the new one.
    EXPECT_EQ(85 - 42 - 1, map.free_slots());
    for (int32_t i = 0; i <= 42; ++i)
    {
        auto it = map.find(i);
        ASSERT_TRUE(it != map.end());
        EXPECT_EQ(i, it->value);
    }
}

TEST(EngineHashMap, IntegerMapsGrowByDoublingAndDropRemovedBucketsOnTheWay)
{
    // Buckets of an int32 map are 12 bytes: hash word, key, value.
    static_assert(sizeof(EngineHashMap<int32_t, int32_t>::bucket_type) == 12);

    struct Case
    {
        int32_t inserted;
        uint32_t buckets;
        int32_t freeSlots;
    };
    // floor(2/3 x buckets) places, less the live entries.
    const Case cases[] = {{1, 64, 41}, {42, 64, 0}, {43, 128, 42}, {85, 128, 0}, {86, 256, 84}};
    for (const Case& c : cases)
    {
        EngineHashMap<int32_t, int32_t> map;
        for (int32_t key = 0; key < c.inserted; ++key)
            map.insert(key * 7919, key);
        EXPECT_EQ(c.buckets, map.bucket_count()) << c.inserted;
        EXPECT_EQ(c.freeSlots, map.free_slots()) << c.inserted;
        EXPECT_EQ(size_t(c.inserted), map.size());
    }

    // Removed buckets keep using up the budget until a growth re-places only the live entries.
    EngineHashMap<int32_t, int32_t> map;
    for (int32_t key = 0; key < 42; ++key)
        map.insert(key, key);
    for (int32_t key = 0; key < 10; ++key)
        map.erase(key);
    // Ten entries are gone, but their buckets still count against the budget.
    EXPECT_EQ(0, map.free_slots());
    map.insert(1000, 1000);
    EXPECT_EQ(128u, map.bucket_count());
    // The new table holds 32 surviving entries plus key 1000; the ten removed buckets are not
    // carried over.
    EXPECT_EQ(85 - 33, map.free_slots());
    size_t visited = 0;
    for (auto& bucket : map)
        visited += bucket.key >= 10 ? 1 : 0;
    EXPECT_EQ(33u, visited);
}

TEST(EngineHashMap, FindAfterEraseMissesAlthoughTheBucketStillHoldsTheKey)
{
    EngineHashMap<int32_t, int32_t> map;
    map.insert(77, 1);
    // Taken before the erase, since find can no longer reach the bucket afterwards.
    auto* bucket = map.find(77).bucket();
    map.erase(77);
    // The key's bytes remain, so a match on the key alone would bring the entry back. The hash
    // word is what marks it as gone.
    EXPECT_EQ(77, bucket->key);
    EXPECT_EQ(core::kHashBucketDeleted, bucket->hash);
    EXPECT_TRUE(map.find(77) == map.end());
    EXPECT_EQ(0u, map.size());
}

TEST(EngineHashMap, EraseMarksDeletedAndInsertionReusesIt)
{
    EngineHashMap<int32_t, int32_t> map;
    for (int32_t i = 0; i < 10; ++i)
        map.insert(i, i);
    // 42 places less ten entries: 32.
    const int32_t budget = map.free_slots();
    EXPECT_EQ(1u, map.erase(3));
    EXPECT_EQ(0u, map.erase(3));
    EXPECT_EQ(9u, map.size());
    EXPECT_EQ(budget, map.free_slots());
    EXPECT_TRUE(map.find(3) == map.end());

    // The deleted bucket is on the key's own probe path: reused without spending the budget.
    EXPECT_TRUE(map.insert(3, 33).second);
    EXPECT_EQ(budget, map.free_slots());
    EXPECT_EQ(33, map.find(3)->value);

    // An existing entry is kept unchanged.
    auto [it, inserted] = map.insert(3, 99);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(33, it->value);
    map[4] = 44;
    EXPECT_EQ(44, map.find(4)->value);
    // Looking up a missing key with operator[] inserts it with value 0, which is why the size
    // below is 11 and not 10.
    EXPECT_EQ(0, map[1000]);
    EXPECT_EQ(11u, map.size());
}

TEST(EngineHashMap, SteadyInsertEraseTrafficDoesNotGrowTheTable)
{
    EngineHashMap<int32_t, void*> map;
    // A sliding window: at most 11 entries are live at once while 100000 pass through. Removed
    // buckets have to be reused or dropped without doubling, or the table would keep growing.
    for (int32_t id = 0; id < 100000; ++id)
    {
        map.insert(id, nullptr);
        if (id >= 10)
            map.erase(id - 10);
    }
    EXPECT_EQ(10u, map.size());
    EXPECT_EQ(64u, map.bucket_count());
    for (int32_t id = 100000 - 10; id < 100000; ++id)
        EXPECT_TRUE(map.contains(id));
}

TEST(EngineHashMap, ReserveAndClear)
{
    EngineHashMap<int32_t, int32_t> map;
    map.reserve(1000);
    // 1024 buckets allow 682 entries, too few for 1000, so the next power of two is used; it
    // allows 1365.
    EXPECT_EQ(2048u, map.bucket_count());
    for (int32_t i = 0; i < 1000; ++i)
        map.insert(i, i);
    EXPECT_EQ(2048u, map.bucket_count());
    map.clear();
    EXPECT_EQ(0u, map.size());
    // clear keeps the 2048 buckets and restores the full budget, while clear_dealloc below returns
    // to the single unallocated bucket.
    EXPECT_EQ(1365, map.free_slots());
    EXPECT_FALSE(map.contains(5));
    map.clear_dealloc();
    EXPECT_EQ(1u, map.bucket_count());
    map.insert(1, 1);
    EXPECT_EQ(64u, map.bucket_count());
}

TEST(EngineHashMap, NonTrivialValuesSurviveRebuildsAndAreReleased)
{
    EngineHashMap<int32_t, EngineString> map(kMemTypeTree);
    // Reaching 500 entries takes several rebuilds, each moving the strings to new buckets through
    // MoveEntry, which also destroys the old ones.
    for (int32_t i = 0; i < 500; ++i)
        map.insert(i, EngineString(("value number " + std::to_string(i) + " on the heap").c_str()));
    for (int32_t i = 0; i < 500; i += 2)
        map.erase(i);
    for (int32_t i = 1; i < 500; i += 2)
        EXPECT_EQ("value number " + std::to_string(i) + " on the heap", map.find(i)->value.to_std_string());
    map[7].append("!");
    EXPECT_EQ("value number 7 on the heap!", map.find(7)->value.to_std_string());

    EngineHashMap<int32_t, EngineString> moved(std::move(map));
    EXPECT_EQ(250u, moved.size());
    EXPECT_EQ(0u, map.size());
    // A moved-from map must still answer lookups, so it is left empty but usable.
    EXPECT_FALSE(map.contains(7));
}

TEST(EngineHashSet, InsertFindErase)
{
    int objects[100];
    EngineHashSet<int*> set;
    for (int& object : objects)
        EXPECT_TRUE(set.insert(&object).second);
    EXPECT_FALSE(set.insert(&objects[5]).second);
    EXPECT_EQ(100u, set.size());
    // 128 buckets allow 85 keys, so the 100 pointers need 256.
    EXPECT_EQ(256u, set.bucket_count());
    // Removes indices 0, 3, up to 99, which is 34 keys; 66 remain for the checks below.
    for (int i = 0; i < 100; i += 3)
        set.erase(&objects[i]);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(i % 3 != 0, set.contains(&objects[i])) << i;
    EXPECT_EQ(&objects[1], *set.find(&objects[1]));
    size_t visited = 0;
    for (int* p : set)
        visited += p != nullptr;
    EXPECT_EQ(set.size(), visited);
}

TEST(EngineHashMap, TablesAreAllocatedUnderTheContainersLabel)
{
    TrackedLabel label;
    {
        EngineHashMap<int32_t, void*> map(label);
        EXPECT_EQ(0, label.allocations());
        map.insert(1, nullptr);
        EXPECT_EQ(1, label.live_blocks());
        EXPECT_EQ(64u * 16, label.live_bytes());
        // Brings the count to 43, one past the budget of 64 buckets. A single live block
        // afterwards shows the old table was freed.
        for (int32_t i = 2; i <= 43; ++i)
            map.insert(i, nullptr);
        EXPECT_EQ(1, label.live_blocks());
        EXPECT_EQ(128u * 16, label.live_bytes());
        map.clear_dealloc();
        EXPECT_EQ(0, label.live_blocks());

        EngineHashSet<void*> set(label);
        set.insert(&set);
        // The map has already released its table, so these 1024 bytes are the set's alone.
        EXPECT_EQ(64u * 16, label.live_bytes());
    }
    EXPECT_EQ(0, label.live_blocks());
}

} // namespace
