/*
 * Checks the double cache, the texture id map and the generic key hash through their public calls.
 * Each cache test builds its own cache and feeds it through a creator lambda. Tables that the
 * lockless policy outgrows go to a deletor list kept outside the cache, so the fixture empties
 * that list after its tests and the pending counts start from zero again.
 */
#include "Runtime/GfxDevice/GfxDoubleCache.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Two 32-bit fields leave no padding, so hashing and comparing the raw bytes sees nothing but the
// key's values.
struct SmallKey
{
    uint32_t a;
    uint32_t b;
};

using LocklessCache = GfxDoubleCache<SmallKey, intptr_t>;
using LockedCache = GfxDoubleCache<SmallKey, intptr_t, GfxGenericHash<SmallKey>, MemCmpEqualTo<SmallKey>,
                                   GfxDoubleCacheConcurrencyPolicy::LockedGet>;

class GfxDoubleCacheTest : public testing::Test
{
  protected:
    void TearDown() override
    {
        // A retired table takes two passes to go, as the growth test shows, so one call would
        // leave it pending for the next test.
        ExecuteDeferredMainThreadCallbacks();
        ExecuteDeferredMainThreadCallbacks();
    }
};

TEST_F(GfxDoubleCacheTest, TheSeventeenthInsertionGrowsTheTableTo64Buckets)
{
    LocklessCache cache;
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    int created = 0;
    auto create = [&created](const SmallKey& key)
    {
        ++created;
        return static_cast<intptr_t>(key.a + 1000);
    };
    // Sixteen keys fill half of the 32 buckets and leave the table alone; the seventeenth doubles
    // it.
    for (uint32_t i = 0; i < 16; ++i)
        cache.Get(SmallKey{i, 0}, create);
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    EXPECT_EQ(GetPendingDelayedDeletorCount(), 0u);
    cache.Get(SmallKey{16, 0}, create);
    EXPECT_EQ(cache.GetBucketCount(), 64u);
    EXPECT_EQ(GetPendingDelayedDeletorCount(), 1u);
    // The old table waits for the end of the next frame, among the engine's end-of-frame callbacks.
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(GetPendingDelayedDeletorCount(), 1u);
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(GetPendingDelayedDeletorCount(), 0u);
    // Reading the 17 keys back after the growth must hit: a key lost in the move would be created
    // again and push the count past 17.
    for (uint32_t i = 0; i <= 16; ++i)
        EXPECT_EQ(cache.Get(SmallKey{i, 0}, create), static_cast<intptr_t>(i + 1000));
    EXPECT_EQ(created, 17);
}

TEST_F(GfxDoubleCacheTest, ReservedKeysAreNeverStored)
{
    LocklessCache cache;
    SmallKey empty;
    // A key whose bytes are all 0xFE or all 0xFF is reserved: Get answers 0 and the size stays 0.
    std::memset(&empty, 0xFE, sizeof(empty));
    SmallKey deleted;
    std::memset(&deleted, 0xFF, sizeof(deleted));
    auto create = [](const SmallKey&) { return intptr_t(5); };
    EXPECT_EQ(cache.Get(empty, create), 0);
    EXPECT_EQ(cache.Get(deleted, create), 0);
    EXPECT_EQ(cache.GetSize(), 0u);
}

TEST_F(GfxDoubleCacheTest, LockedCachesReplaceTablesAtOnceAndClearToEmpty)
{
    LockedCache cache;
    for (uint32_t i = 0; i < 40; ++i)
        cache.Get(SmallKey{i, i}, [](const SmallKey& key) { return static_cast<intptr_t>(key.a); });
    // Growth past half full gives 64 buckets at the 17th key and 128 at the 33rd, where 40 keys
    // still fit.
    EXPECT_EQ(cache.GetBucketCount(), 128u);
    EXPECT_EQ(GetPendingDelayedDeletorCount(), 0u);
    int released = 0;
    cache.Clear([&released](intptr_t) { ++released; });
    EXPECT_EQ(released, 40);
    EXPECT_EQ(cache.GetSize(), 0u);
    EXPECT_EQ(cache.Find(SmallKey{3, 3}), 0);
}

// Threads asking the shared-reader policy for the same keys: each value is created once. The
// lock-free readers are shown by the texture-record test with a reader thread.
TEST_F(GfxDoubleCacheTest, ThreadsAskingForTheSameKeysCreateEachOnce)
{
    LockedCache cache;
    std::atomic<int> created{0};
    auto create = [&created](const SmallKey&)
    {
        created.fetch_add(1);
        return intptr_t(77);
    };
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                // Four threads times eight keys make 32 calls for 8 creations.
                for (uint32_t i = 0; i < 8; ++i)
                {
                    if (cache.Get(SmallKey{i, 7}, create) != 77)
                        wrong.fetch_add(1);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(created.load(), 8);
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(GfxDoubleCacheTest, TheTextureIdMapMapsIdsToNativeRecords)
{
    CreateTextureIdMap();
    TextureIdMap& map = *GetTextureIdMap();
    map.Update(TextureID(11), 0x1234);
    EXPECT_EQ(map.Find(TextureID(11)), 0x1234);
    map.Update(TextureID(11), 0x5678);
    EXPECT_EQ(map.Find(TextureID(11)), 0x5678);
    TextureIdMap::RemoveTexture(&map, TextureID(11));
    EXPECT_EQ(map.Find(TextureID(11)), 0);
    // Removing an id that was never added, or removing from a null map, must pass without effect.
    TextureIdMap::RemoveTexture(&map, TextureID(12));
    TextureIdMap::RemoveTexture(nullptr, TextureID(11));
    DestroyTextureIdMap();
    EXPECT_EQ(GetTextureIdMap(), nullptr);
}

TEST(GfxGenericHash, IsXXH32OfTheKeyBytesWithTheCacheSeed)
{
    const SmallKey key{1, 2};
    EXPECT_EQ(GfxGenericHash<SmallKey>()(key), XXH32(&key, sizeof(key), 0x8f37154b));
}
} // namespace
