/*
 * Runs the renderer update manager against a plain type-0 callback that refreshes matrices and
 * counts the renderers it touched. The callback is registered once for the suite, so the tests
 * share one manager and its frame counter. A test places renderers through the fixture, moves a
 * transform or advances the frame, then compares the count from one batch with the matrices the
 * renderers ended up with. One test goes without a batch and lets a getter trigger the update, and
 * the last covers the per-type scene callbacks.
 */
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"

#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Graphics/Renderer/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Counts refreshed renderers, not callback calls; atomic because batches on several job threads
// may add to it at once.
std::atomic<int> g_Updates{0};

// Type 0's update in these tests: the transform's matrix, with the previous-matrix rule of the
// renderer kinds.
void UpdatePlainRenderers(RendererUpdateJobData& data, const TransformAccess* accesses, const uint64_t*, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = accesses[i].hierarchy->transforms[accesses[i].index];
        auto* renderer = transform->GetGameObject().QueryComponent<PlainTestRenderer>();
        // Skipped before the count, so a changed transform without this renderer kind does not
        // show up in the expected numbers.
        if (renderer == nullptr)
            continue;
        g_Updates.fetch_add(1);
        const Matrix4x4f world =
            CalculateLocalToWorldMatrix(*accesses[i].hierarchy, static_cast<int32_t>(accesses[i].index));
        // The stamp lets the previous matrix shift once per frame. If x goes 1, 2, 3 with both
        // moves updated in the same frame, previous stays 1; without the check the second update
        // would make it 2.
        if (renderer->GetUpdateStamp() != data.frame)
        {
            // Stamp -1 means no update yet, so the new matrix serves as the previous one and shows
            // no motion. This has to precede SetWorldData, which replaces the matrix read here.
            renderer->SetPreviousWorldMatrix(renderer->GetUpdateStamp() == -1 ? world : renderer->GetWorldMatrix());
            renderer->SetUpdateStamp(data.frame);
        }
        // Zero-extent bounds centred on the position, so a test can read the transform's x back
        // from the bounds' centre.
        renderer->SetWorldData(world, 0, AABB(world.GetPosition(), Vector3f(0, 0, 0)));
    }
}

class RendererUpdateManagerTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        GetRendererUpdateManager().RegisterRendererType(
            0, 0, &UpdatePlainRenderers, &RendererUpdateManager::CreateDefaultJobDataForAll,
            &RendererUpdateManager::CreateDefaultJobDataForOne, &RendererUpdateManager::FreeDefaultJobData);
    }
    static void TearDownTestSuite() { GetRendererUpdateManager().UnregisterAll(); }

    int RunUpdateAll()
    {
        // Reset before each run, so the result covers this batch alone. It is read right after
        // UpdateAll and so depends on the jobs being done when that returns.
        g_Updates = 0;
        GetRendererUpdateManager().UpdateAll(GetRendererScene());
        return g_Updates.load();
    }
    PlainTestRenderer& MakeRendererAt(float x)
    {
        GameObject& gameObject = objects.MakeGameObject("r");
        gameObject.QueryTransform()->SetPosition(Vector3f(x, 0, 0));
        return objects.Add<PlainTestRenderer>(gameObject);
    }

    RendererTestObjects objects;
};

TEST_F(RendererUpdateManagerTest, OnlyChangedTransformsAreUpdated)
{
    PlainTestRenderer& a = MakeRendererAt(1);
    MakeRendererAt(2);
    EXPECT_EQ(RunUpdateAll(), 2);
    EXPECT_EQ(a.GetWorldMatrix().GetPosition().x, 1.0f);
    // Nothing moved: no callback.
    EXPECT_EQ(RunUpdateAll(), 0);
    a.GetGameObject().QueryTransform()->SetPosition(Vector3f(5, 0, 0));
    // Two renderers are in the scene and one moved, so 1 shows that the other was left alone.
    EXPECT_EQ(RunUpdateAll(), 1);
    EXPECT_EQ(a.GetWorldMatrix().GetPosition().x, 5.0f);
    // A renderer out of the scene is not updated by the batches.
    a.SetEnabled(false);
    a.GetGameObject().QueryTransform()->SetPosition(Vector3f(6, 0, 0));
    EXPECT_EQ(RunUpdateAll(), 0);
}

TEST_F(RendererUpdateManagerTest, SingleRendererUpdatesOnDemand)
{
    PlainTestRenderer& a = MakeRendererAt(1);
    RendererUpdateManager& manager = GetRendererUpdateManager();
    EXPECT_FALSE(manager.IsUpToDate(a));
    // Reading the bounds is what updates the renderer: no batch has run, yet the centre is already
    // 1 and the next check finds it up to date.
    EXPECT_EQ(a.GetWorldAABB().m_Center.x, 1.0f);
    EXPECT_TRUE(manager.IsUpToDate(a));
    // The batch finds nothing left to do.
    EXPECT_EQ(RunUpdateAll(), 0);

    // A renderer of a type nobody registered is never up to date and never updated.
    GameObject& other = objects.MakeGameObject("other");
    auto& unregistered = objects.Add<OtherTypeTestRenderer>(other);
    EXPECT_FALSE(manager.IsUpToDate(unregistered));
    manager.UpdateSingleRenderer(unregistered);
    // Still the initial stamp, so the request ended without an update.
    EXPECT_EQ(unregistered.GetUpdateStamp(), -1);
}

TEST_F(RendererUpdateManagerTest, PreviousMatricesCatchUpOncePerFrame)
{
    RendererUpdateManager& manager = GetRendererUpdateManager();
    PlainTestRenderer& a = MakeRendererAt(1);
    GameObject& other = objects.MakeGameObject("other");
    auto& entered = objects.Add<OtherTypeTestRenderer>(other);
    Matrix4x4f marker = Matrix4x4f::identity;
    // Off the diagonal, where identity holds 0, so a step that overwrote this previous matrix with
    // an unmoved one would lose the 42.
    marker.Get(1, 3) = 42.0f;
    entered.SetPreviousWorldMatrix(marker);

    RunUpdateAll();
    // First update: no motion.
    EXPECT_EQ(a.GetPreviousWorldMatrix().GetPosition().x, 1.0f);
    a.GetGameObject().QueryTransform()->SetPosition(Vector3f(2, 0, 0));
    manager.AdvanceFrame();
    // The stamp is now from an earlier frame, so the callback moves x = 1 into the previous matrix
    // before it stores 2.
    EXPECT_EQ(RunUpdateAll(), 1);
    EXPECT_EQ(a.GetPreviousWorldMatrix().GetPosition().x, 1.0f);
    EXPECT_EQ(a.GetWorldMatrix().GetPosition().x, 2.0f);
    // AdvanceFrame raises only the current frame; the batch is what brings the last frame level
    // with it.
    EXPECT_EQ(manager.GetLastFrame(), manager.GetCurrentFrame());

    // Not moved in the next frame: the catch-up makes the previous matrix the current one.
    manager.AdvanceFrame();
    EXPECT_EQ(RunUpdateAll(), 0);
    EXPECT_EQ(a.GetPreviousWorldMatrix().GetPosition().x, 2.0f);
    // A renderer that entered the scene (stamp -1) is skipped.
    EXPECT_EQ(entered.GetPreviousWorldMatrix().Get(1, 3), 42.0f);
}

TEST_F(RendererUpdateManagerTest, SceneUpdateCallbacksRunInSlotOrder)
{
    // Static, so the lambdas can use it without a capture and still convert to plain function
    // pointers; hence the clear before use.
    static std::vector<int> order;
    order.clear();
    RendererUpdateManager& manager = GetRendererUpdateManager();
    // Set for slot 2 before slot 0, so the expected {0, 2} cannot come from registration order.
    manager.SetSceneUpdateCallback(2, [](RendererScene&, int32_t) { order.push_back(2); });
    manager.SetSceneUpdateCallback(0, [](RendererScene&, int32_t frame) { order.push_back(frame * 0); });
    manager.RunSceneUpdateCallbacks(GetRendererScene());
    // The manager outlives this test, so the callbacks are taken out again.
    manager.SetSceneUpdateCallback(2, nullptr);
    manager.SetSceneUpdateCallback(0, nullptr);
    EXPECT_EQ(order, (std::vector<int>{0, 2}));
}
} // namespace
