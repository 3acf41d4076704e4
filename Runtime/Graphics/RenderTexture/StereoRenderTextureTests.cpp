/*
 * Checks the one- and two-texture cases, the two misuse errors and the destructor, mostly through
 * the pool's counts of taken and free textures. Those counts are absolute, so they hold only when
 * a test starts with an empty pool.
 */
#include "Runtime/Graphics/RenderTexture/StereoRenderTexture.h"

#include "Runtime/Graphics/RenderTexture/RenderTextureTestSupport.h"

namespace
{
using StereoRenderTextureTest = RenderTextureTest;

TEST_F(StereoRenderTextureTest, OneTexturePerEyeOnlyForVRUsageOne)
{
    RenderTextureDesc desc;
    desc.width = desc.height = 64;
    StereoRenderTexture shared;
    EXPECT_TRUE(shared.IsNull());
    shared.Allocate(desc);
    ASSERT_FALSE(shared.IsNull());
    EXPECT_EQ(shared.GetEyeTexture(1), shared.GetEyeTexture(0));
    desc.vrUsage = 1;
    StereoRenderTexture pair;
    pair.Allocate(desc);
    EXPECT_NE(pair.GetEyeTexture(1), pair.GetEyeTexture(0));
    // One texture for the shared case plus two for the pair.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 3);
}

TEST_F(StereoRenderTextureTest, DoubleAllocationAndReleaseAreErrors)
{
    RenderTextureDesc desc;
    StereoRenderTexture stereo;
    stereo.Allocate(desc);
    RenderTexture* first = stereo.GetEyeTexture(0);
    LogCapture log;
    stereo.Allocate(desc);
    EXPECT_EQ(log.CountMessage("StereoRenderTexture already allocated."), 1u);
    EXPECT_EQ(stereo.GetEyeTexture(0), first);
    stereo.Release();
    stereo.Release();
    EXPECT_EQ(log.CountMessage("Can't release a temp StereoRenderTexture that is not allocated."), 1u);
    // The refused Allocate took nothing and the refused Release gave nothing back, so one texture
    // was returned once.
    EXPECT_EQ(GetRenderBufferManager().GetFreeCount(), 1);
}

TEST_F(StereoRenderTextureTest, DestructionGivesTheTexturesBack)
{
    {
        RenderTextureDesc desc;
        desc.vrUsage = 1;
        StereoRenderTexture stereo;
        // No Release follows: the end of this scope runs the destructor, which must return both.
        stereo.Allocate(desc);
    }
    EXPECT_EQ(GetRenderBufferManager().GetFreeCount(), 2);
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
}
} // namespace
