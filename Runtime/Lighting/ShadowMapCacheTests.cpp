/*
 * Tests the shadow map cache against the real temporary buffer pool, using the pool's taken and
 * free counts to see which maps came back. Captured log messages stand in for a direct check on
 * double releases. The last test looks at the allocator behind the cache's nodes instead.
 */
#include "Runtime/Lighting/ShadowMapCache/ShadowMapCache.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureTestSupport.h"

namespace
{
class ShadowMapCacheTest : public RenderTextureTest
{
  protected:
    // Takes a square map from the pool and stores its size as the cascade count too, so a test can
    // tell which value the cache returned.
    CachedShadowData Map(int32_t size)
    {
        CachedShadowData data;
        data.shadowMap = GetRenderBufferManager().GetTempBufferWithSize(size, size, 1, 0, 0x2, 1, 1, 0);
        EXPECT_NE(data.shadowMap, nullptr);
        data.cascadeCount = size;
        return data;
    }
};

TEST_F(ShadowMapCacheTest, ClearingReturnsEveryMapToThePoolOnce)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    ShadowMapCache cache;
    cache.Insert(7, Map(16));
    cache.Insert(3, Map(32));
    EXPECT_EQ(pool.GetTakenCount(), 2);
    ASSERT_NE(cache.Find(3), nullptr);
    EXPECT_EQ(cache.Find(3)->cascadeCount, 32);
    EXPECT_EQ(cache.Find(5), nullptr);

    // Capturing starts right before the clear, so a message counted below comes from releasing the
    // maps.
    LogCapture log;
    cache.Clear();
    EXPECT_EQ(log.GetCount(), 0u) << "no map is released twice";
    EXPECT_EQ(pool.GetTakenCount(), 0);
    EXPECT_EQ(pool.GetFreeCount(), 2);
    EXPECT_EQ(cache.GetSize(), 0u);
    EXPECT_EQ(cache.Find(7), nullptr);
    // Clearing an empty cache must release nothing, hence still no message.
    cache.Clear();
    EXPECT_EQ(log.GetCount(), 0u);
}

// Mend: the value a second insert of the same light rejects gives its map back to the pool
// instead of leaving it taken for good.
TEST_F(ShadowMapCacheTest, ASecondValueForALightKeepsTheFirstAndReleasesItsMap)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    ShadowMapCache cache;
    const CachedShadowData first = Map(16);
    cache.Insert(7, first);
    cache.Insert(7, Map(32));
    EXPECT_EQ(cache.GetSize(), 1u);
    EXPECT_EQ(cache.Find(7)->shadowMap, first.shadowMap);
    EXPECT_EQ(cache.Find(7)->cascadeCount, 16);
    // Two maps were taken; the refused one of size 32 is back in the pool and the stored one of
    // size 16 is still out.
    EXPECT_EQ(pool.GetTakenCount(), 1);
    // The same map again is not released while the cache holds it.
    cache.Insert(7, first);
    EXPECT_EQ(pool.GetTakenCount(), 1);
    LogCapture log;
    cache.Clear();
    EXPECT_EQ(log.GetCount(), 0u);
    EXPECT_EQ(pool.GetTakenCount(), 0);
}

TEST_F(ShadowMapCacheTest, NodesLiveUnderTheShadowLabel)
{
    ShadowMapCache cache;
    const BaseAllocator* allocator = GetMemoryManager().GetAllocatorForLabel(MemLabelId(kMemShadow));
    ASSERT_NE(allocator, nullptr);
    // A count from before the inserts keeps other allocations under the label out of the result.
    // The map allocates one node per entry, so two lights add 2.
    const int32_t before = allocator->GetAllocationCount();
    cache.Insert(1, CachedShadowData());
    cache.Insert(2, CachedShadowData());
    EXPECT_EQ(allocator->GetAllocationCount(), before + 2);
    cache.Clear();
}
} // namespace
