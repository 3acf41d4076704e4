/*
 * Checks how BuildCameraStacks cuts an ordered list of cameras into stacks. Neighbours with the
 * same viewport and target share a stack, disabled cameras are skipped, and each stack gathers
 * flags from its cameras. The tests change cameras and rebuild into the same array, so they also
 * rely on a rebuild replacing the earlier result.
 */
#include "Runtime/Camera/CameraRendering/CameraStack.h"

#include "Runtime/Camera/CameraRendering/CameraRenderingTestFixture.h"

namespace
{
using CameraStackTest = CameraRenderingTest;

// Copies the IDs into a std::vector so that a whole stack can be compared, order included, in one
// expectation.
std::vector<InstanceID> Ids(const CameraStack& stack) { return {stack.cameras.begin(), stack.cameras.end()}; }

TEST_F(CameraStackTest, CamerasOfOneViewportShareAStackUntilAnotherViewportComesBetween)
{
    Camera& a = MakeCamera(Vector3f(0, 0, 0), 0.0f);
    Camera& b = MakeCamera(Vector3f(0, 0, 0), 1.0f);
    Camera& c = MakeCamera(Vector3f(0, 0, 0), 2.0f);
    dynamic_array<CameraStack> stacks;
    BuildCameraStacks(GetRenderManager()->GetOnscreenCameras(), stacks);
    ASSERT_EQ(stacks.size(), 1u);
    EXPECT_EQ(Ids(stacks[0]), (std::vector<InstanceID>{a.GetInstanceID(), b.GetInstanceID(), c.GetInstanceID()}));

    // Only b changes, but the result is three stacks and not two: a and c still match, yet they
    // are no longer neighbours, and merging them would draw c before b.
    b.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 0.5f));
    BuildCameraStacks(GetRenderManager()->GetOnscreenCameras(), stacks);
    ASSERT_EQ(stacks.size(), 3u);
    EXPECT_EQ(Ids(stacks[1]), std::vector<InstanceID>{b.GetInstanceID()});
    EXPECT_EQ(stacks[1].key.viewport, Rectf(0.0f, 0.0f, 0.5f, 0.5f));

    // A disabled camera is left out and joins nothing: the two equal ones meet again.
    b.SetEnabled(false);
    // A list made by hand certainly contains the disabled camera, so it is BuildCameraStacks
    // itself that has to leave it out.
    std::list<InstanceID> all = {a.GetInstanceID(), b.GetInstanceID(), c.GetInstanceID()};
    BuildCameraStacks(all, stacks);
    ASSERT_EQ(stacks.size(), 1u);
    EXPECT_EQ(Ids(stacks[0]), (std::vector<InstanceID>{a.GetInstanceID(), c.GetInstanceID()}));
    a.SetEnabled(false);
    c.SetEnabled(false);
    BuildCameraStacks(all, stacks);
    EXPECT_TRUE(stacks.empty());
}

// One camera is enough to switch on needsIntermediate, hdr or deferred for the whole stack, while
// one deferred camera is enough to switch msaa off.
TEST_F(CameraStackTest, StackFlagsGatherTheirCamerasAndDeferredDropsMultisampling)
{
    Tier().useHDR = true;
    AntiAliasing() = 4;
    Camera& forward = MakeCamera(Vector3f(0, 0, 0), 0.0f);
    Camera& deferred = MakeCamera(Vector3f(0, 0, 0), 1.0f);
    // The forward camera asks for no HDR, so the stack's hdr flag below can only come from the
    // deferred one.
    forward.m_HDR = false;
    forward.m_ForceIntoRT = true;
    deferred.SetRenderingPath(3);
    dynamic_array<CameraStack> stacks;
    BuildCameraStacks(GetRenderManager()->GetOnscreenCameras(), stacks);
    ASSERT_EQ(stacks.size(), 1u);
    EXPECT_TRUE(stacks[0].needsIntermediate);
    EXPECT_TRUE(stacks[0].hdr);
    EXPECT_TRUE(stacks[0].deferred);
    EXPECT_FALSE(stacks[0].msaa);

    // With path 1 no camera is deferred, so the 4 quality samples count again. The tier still
    // allows HDR, but neither camera asks for it.
    deferred.SetRenderingPath(1);
    deferred.m_HDR = false;
    BuildCameraStacks(GetRenderManager()->GetOnscreenCameras(), stacks);
    EXPECT_TRUE(stacks[0].msaa);
    EXPECT_FALSE(stacks[0].hdr);
    EXPECT_FALSE(stacks[0].deferred);

    // HDR only where the tier allows it; multisampling only with more than one quality sample.
    deferred.m_HDR = true;
    Tier().useHDR = false;
    AntiAliasing() = 1;
    BuildCameraStacks(GetRenderManager()->GetOnscreenCameras(), stacks);
    EXPECT_FALSE(stacks[0].hdr);
    EXPECT_FALSE(stacks[0].msaa);
}

// Stacks are split by target texture ID: 500 stands alone, and the two neighbours with 501 share
// the second stack.
TEST_F(CameraStackTest, TargetTexturesSplitStacks)
{
    Camera& a = MakeCamera(Vector3f(0, 0, 0), 0.0f, 500);
    Camera& b = MakeCamera(Vector3f(0, 0, 0), 1.0f, 501);
    Camera& c = MakeCamera(Vector3f(0, 0, 0), 2.0f, 501);
    dynamic_array<CameraStack> stacks;
    BuildCameraStacks(GetRenderManager()->GetOffscreenCameras(), stacks);
    ASSERT_EQ(stacks.size(), 2u);
    EXPECT_EQ(Ids(stacks[1]), (std::vector<InstanceID>{b.GetInstanceID(), c.GetInstanceID()}));
    EXPECT_EQ(stacks[1].key.targetTexture, 501);
    // Writes the field directly, without the buffer and list handling of SetTargetTexture.
    for (Camera* camera : {&a, &b, &c})
        camera->m_TargetTexture = kInstanceIDNone;
}
} // namespace
