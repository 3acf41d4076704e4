/*
 * Exercises the shared pool of temporary render textures through its whole cycle: a request
 * becomes a texture, a release makes it available again, and collections or a cleanup destroy it.
 * Each test takes the pool from GetRenderBufferManager and checks both the textures it returns and
 * its free and taken counts. The tests on derived sizes also need a current camera in the render
 * manager, which is set and cleared inside the test.
 */
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"

#include "Runtime/Graphics/RenderTexture/RenderTextureTestSupport.h"

namespace
{
using RenderBufferManagerTest = RenderTextureTest;

// Sets the two sides only; every other field keeps the descriptor's default.
RenderTextureDesc Desc(int32_t width, int32_t height)
{
    RenderTextureDesc desc;
    desc.width = width;
    desc.height = height;
    return desc;
}

TEST_F(RenderBufferManagerTest, DerivedSidesComeFromTheCurrentCamera)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    // No current camera is set yet, so a zero side has nothing to be derived from.
    RenderTextureDesc noCamera = Desc(0, 256);
    EXPECT_EQ(pool.GetTempBuffer(noCamera), nullptr);
    FixedCameraState camera(1024, 768);
    GetRenderManager()->SetCurrentCamera(&camera);
    struct Case
    {
        int32_t width, height, expectedWidth, expectedHeight;
    };
    // One non-positive side makes both sides come from the 1024x768 camera, so the 256 and the 128
    // are ignored. Zero takes the full size, -2 divides by two (512x384), and -4096 would give
    // 1024 / 4096 = 0, which is raised to 1.
    const Case cases[] = {{0, 256, 1024, 768}, {-2, -2, 512, 384}, {-4096, 128, 1, 768}};
    for (const Case& c : cases)
    {
        RenderTextureDesc desc = Desc(c.width, c.height);
        RenderTexture* texture = pool.GetTempBuffer(desc);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), c.expectedWidth);
        EXPECT_EQ(texture->GetHeight(), c.expectedHeight);
        EXPECT_EQ(desc.width, c.expectedWidth) << "the descriptor is normalised in place";
        pool.ReleaseTempBuffer(texture);
    }
    RenderTextureDesc cube = Desc(0, 0);
    cube.dimension = 4;
    EXPECT_EQ(pool.GetTempBuffer(cube), nullptr);
    // The camera is a local object, so the render manager must drop its pointer before the test
    // returns.
    GetRenderManager()->SetCurrentCamera(nullptr);
}

TEST_F(RenderBufferManagerTest, ImpossibleRequestsGiveNull)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTextureDesc notSquare = Desc(256, 128);
    notSquare.dimension = 4;
    RenderTextureDesc notPowerOfTwo = Desc(300, 300);
    notPowerOfTwo.dimension = 4;
    RenderTextureDesc noSamples = Desc(64, 64);
    noSamples.antiAliasing = 0;
    // The braces hold pointers because GetTempBuffer takes a non-const reference and may alter the
    // descriptor.
    for (RenderTextureDesc* desc : {&notSquare, &notPowerOfTwo, &noSamples})
        EXPECT_EQ(pool.GetTempBuffer(*desc), nullptr);
}

TEST_F(RenderBufferManagerTest, ATextureIsNamedHiddenAndReusedAfterRelease)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTextureDesc desc = Desc(64, 32);
    RenderTexture* first = pool.GetTempBuffer(desc);
    ASSERT_NE(first, nullptr);
    // The number in the name counts the textures the pool has made, so this expects a pool whose
    // counter starts afresh.
    EXPECT_STREQ(first->GetName(), "TempBuffer 1 64x32");
    EXPECT_EQ(first->GetHideFlags(), 61);
    EXPECT_TRUE(first->IsCreated());
    RenderTexture* second = pool.GetTempBuffer(desc);
    EXPECT_NE(second, first) << "a taken texture is not handed out twice";
    EXPECT_STREQ(second->GetName(), "TempBuffer 2 64x32");
    pool.ReleaseTempBuffer(first);
    // Changes a sampler setting while the texture lies in the free list, to show below that reuse
    // resets it.
    first->SetAnisoLevel(5);
    RenderTextureDesc otherShadowMode = desc;
    otherShadowMode.shadowSamplingMode = 0;
    // kRTMipMap is bit 0, and 0xD54 & 0x1 is 0, so this difference does not prevent a match.
    otherShadowMode.flags |= kRTMipMap;
    EXPECT_EQ(pool.GetTempBuffer(otherShadowMode), first) << "the mode and the unmatched flags are not compared";
    EXPECT_EQ(first->GetSettings().m_Aniso, 0);
    EXPECT_EQ(first->GetSettings().m_WrapU, 1);
    pool.ReleaseTempBuffer(first);
    // The first texture is free again at this point, so only the added flag can keep it from being
    // returned.
    RenderTextureDesc sRGB = desc;
    sRGB.flags |= kRTRandomWrite;
    EXPECT_NE(pool.GetTempBuffer(sRGB), first) << "bit 4 is in the matched mask 0xD54";
}

TEST_F(RenderBufferManagerTest, AReleasedTextureSurvivesFifteenCollectionsAndDiesAtTheSixteenth)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTextureDesc desc = Desc(64, 64);
    RenderTexture* texture = pool.GetTempBuffer(desc);
    // The id is kept because the pointer must not be used once the sixteenth collection has
    // destroyed the texture.
    const InstanceID id = texture->GetInstanceID();
    pool.ReleaseTempBuffer(texture);
    for (int32_t i = 0; i < 15; ++i)
        pool.GarbageCollect(15);
    EXPECT_NE(LookUpRegistered(id), nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 1);
    // Forgets the earlier device calls, so the count below covers the last collection alone.
    m_Device->ClearCalls();
    pool.GarbageCollect(15);
    EXPECT_EQ(LookUpRegistered(id), nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 0);
    EXPECT_EQ(Calls("DestroyRenderSurfacePlatform").size(), 2u);
}

TEST_F(RenderBufferManagerTest, ReleasingWhatThePoolDidNotHandOutIsAnError)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTexture& own = Make();
    RenderTextureDesc desc = Desc(16, 16);
    RenderTexture* pooled = pool.GetTempBuffer(desc);
    pool.ReleaseTempBuffer(pooled);
    LogCapture log;
    pool.ReleaseTempBuffer(&own);
    // The texture is already in the free list, so a second release counts as foreign; accepting it
    // would list one texture twice.
    pool.ReleaseTempBuffer(pooled);
    pool.ReleaseTempBuffer(nullptr);
    // Three releases but two messages, since the null one is silent.
    EXPECT_EQ(log.CountMessage("Attempting to release RenderTexture that were not gotten as a temp buffer"), 2u);
    EXPECT_EQ(log.GetEntries()[0].instanceID, own.GetInstanceID());
    EXPECT_EQ(pool.GetFreeCount(), 1);
}

TEST_F(RenderBufferManagerTest, DeferredCreationAndSizedRequests)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    // Request flag 0x2 asks for deferred creation. These request bits are not the descriptor's
    // creation flags, where kRTCreateLater is 0x20.
    RenderTexture* later = pool.GetTempBufferWithSize(32, 32, 1, 0, 0x2, 1, 1, 0);
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->IsCreated());
    EXPECT_NE(later->GetCreationFlags() & kRTCreateLater, 0u);
    RenderTexture* cube = pool.GetTempBufferWithSize(32, 32, 0, 0, 0x1, 1, 1, 0);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetDimension(), 4);
    EXPECT_EQ(cube->GetCreationFlags() & kRTSRGB, 0u) << "linear colour space asks for no sRGB";
    // Both textures are still taken here, and their pointers must not be used afterwards.
    pool.Cleanup();
    EXPECT_EQ(pool.GetTakenCount(), 0);
}
} // namespace
