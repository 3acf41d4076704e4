#include "Runtime/Camera/CameraRenderingTestFixture.h"
#include "Runtime/Lighting/ShadowMapCache/ShadowMapCache.h"

namespace
{
class CameraShadowMapCacheTest : public CameraRenderingTest
{
  protected:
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
    first.GetShadowMapCache().Insert(7, Map(16));
    second.GetShadowMapCache().Insert(7, Map(32));
    EXPECT_EQ(&first.GetShadowMapCache(), &first.GetShadowMapCache());
    ASSERT_NE(first.GetShadowMapCache().Find(7), nullptr);
    EXPECT_NE(first.GetShadowMapCache().Find(7)->shadowMap, second.GetShadowMapCache().Find(7)->shadowMap);
    EXPECT_EQ(pool.GetTakenCount(), 2);

    // The end of the first camera's render hands its map back; the second keeps its own.
    first.ClearShadowMapCache();
    EXPECT_EQ(first.GetShadowMapCache().GetSize(), 0u);
    EXPECT_EQ(second.GetShadowMapCache().GetSize(), 1u);
    EXPECT_EQ(pool.GetTakenCount(), 1);
    second.ClearShadowMapCache();
    EXPECT_EQ(pool.GetTakenCount(), 0);
}

TEST_F(CameraShadowMapCacheTest, ReleasingRenderingResourcesAndDestroyingFreeTheCache)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    Camera& camera = MakeCamera();
    camera.ClearShadowMapCache();
    camera.GetShadowMapCache().Insert(1, Map(16));
    LogCapture log;
    // The release the rendering library installs for the camera's rendering resources.
    Camera::ReleaseRenderingState(camera);
    EXPECT_EQ(pool.GetTakenCount(), 0);
    EXPECT_EQ(camera.GetShadowMapCache().GetSize(), 0u);

    camera.GetShadowMapCache().Insert(2, Map(16));
    EXPECT_EQ(pool.GetTakenCount(), 1);
    DestroySingleObject(&camera);
    EXPECT_EQ(pool.GetTakenCount(), 0);
    EXPECT_EQ(log.GetCount(), 0u);
}
} // namespace
