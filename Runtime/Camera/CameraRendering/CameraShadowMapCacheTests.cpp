/*
 * Checks who holds the temporary shadow maps by comparing cache contents with the number of
 * buffers taken from the render buffer pool. One test keeps two cameras apart, the other follows a
 * cache through release, re-creation and the destruction of its camera. The taken count must come
 * back to zero at the end of both.
 */
#include "Runtime/Camera/CameraRendering/CameraRenderingTestFixture.h"
#include "Runtime/Camera/CameraRendering/CameraShadowMapCache.h"
#include "Runtime/Lighting/ShadowMapCache/ShadowMapCache.h"

namespace
{
class CameraShadowMapCacheTest : public CameraRenderingTest
{
  protected:
    // Borrows a square map from the pool, which raises the taken count by one. The cache it is
    // inserted into becomes responsible for giving it back.
    static CachedShadowData Map(int32_t size)
    {
        CachedShadowData data;
        data.shadowMap = GetRenderBufferManager().GetTempBufferWithSize(size, size, 1, 0, 0x2, 1, 1, 0);
        EXPECT_NE(data.shadowMap, nullptr);
        return data;
    }
};

TEST_F(CameraShadowMapCacheTest, EachCameraKeepsItsMapsUntilItsRenderEnds)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    Camera& first = MakeCamera();
    Camera& second = MakeCamera();
    // Both cameras use the same key 7, so a cache shared between cameras would show up as equal
    // maps below.
    CameraShadowMapCache::GetShadowMapCache(first).Insert(7, Map(16));
    CameraShadowMapCache::GetShadowMapCache(second).Insert(7, Map(32));
    // Two requests must give the same object, or maps inserted through one call would be lost to
    // the next.
    EXPECT_EQ(&CameraShadowMapCache::GetShadowMapCache(first), &CameraShadowMapCache::GetShadowMapCache(first));
    ASSERT_NE(CameraShadowMapCache::GetShadowMapCache(first).Find(7), nullptr);
    EXPECT_NE(CameraShadowMapCache::GetShadowMapCache(first).Find(7)->shadowMap,
              CameraShadowMapCache::GetShadowMapCache(second).Find(7)->shadowMap);
    EXPECT_EQ(pool.GetTakenCount(), 2);

    // The end of the first camera's render hands its map back; the second keeps its own.
    CameraShadowMapCache::ClearShadowMapCache(first);
    // Only the first camera's map goes back, so the taken count falls from 2 to 1.
    EXPECT_EQ(CameraShadowMapCache::GetShadowMapCache(first).GetSize(), 0u);
    EXPECT_EQ(CameraShadowMapCache::GetShadowMapCache(second).GetSize(), 1u);
    EXPECT_EQ(pool.GetTakenCount(), 1);
    CameraShadowMapCache::ClearShadowMapCache(second);
    EXPECT_EQ(pool.GetTakenCount(), 0);
}

TEST_F(CameraShadowMapCacheTest, ReleasingRenderingResourcesAndDestroyingFreeTheCache)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    Camera& camera = MakeCamera();
    // No cache exists yet, which covers the path where clearing finds no attachment.
    CameraShadowMapCache::ClearShadowMapCache(camera);
    CameraShadowMapCache::GetShadowMapCache(camera).Insert(1, Map(16));
    LogCapture log;
    // The camera lets go of its attachment: the cache returns its maps and a later use makes a new one.
    camera.SetAttachment(kCameraShadowMapCacheSlot, nullptr);
    EXPECT_EQ(pool.GetTakenCount(), 0);
    // The request after the release builds a new cache, so its size is 0 although a map was
    // inserted before.
    EXPECT_EQ(CameraShadowMapCache::GetShadowMapCache(camera).GetSize(), 0u);

    CameraShadowMapCache::GetShadowMapCache(camera).Insert(2, Map(16));
    EXPECT_EQ(pool.GetTakenCount(), 1);
    // Here the camera still holds a map, so its destruction alone has to bring the count from 1 to
    // 0.
    DestroySingleObject(&camera);
    EXPECT_EQ(pool.GetTakenCount(), 0);
    EXPECT_EQ(log.GetCount(), 0u);
}
} // namespace
