/*
 * Exercises RendererScene with renderers that log their visibility calls and can register again
 * when the scene refreshes them. The tests use a local scene or the fixture's, except the last,
 * which drives the engine's scene through its player-loop callback. Together they check that
 * handles and arrays stay in step, that locked changes wait, and that visibility calls follow the
 * frames.
 */
#include "Runtime/Camera/RendererScene/RendererScene.h"

#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A renderer that re-adds itself when the scene asks, and records its visibility calls.
class SceneTestRenderer : public BaseRenderer
{
  public:
    explicit SceneTestRenderer(RendererScene& scene, std::vector<std::string>& log, const char* name)
        : BaseRenderer(kRendererTypeMesh), m_Scene(scene), m_Log(log), m_Name(name)
    {
    }
    int32_t FillRenderNode(RenderNodeQueue&) override { return -1; }
    int32_t GetMaterialCount() const override { return 0; }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }
    void RendererBecameVisible() override { m_Log.push_back(m_Name + ":visible"); }
    void RendererBecameInvisible() override { m_Log.push_back(m_Name + ":invisible"); }

    // On a locked scene this stores -1; wanted then tells the later refresh to try again.
    void Add()
    {
        wanted = true;
        SetSceneHandle(m_Scene.AddRenderer(*this));
    }
    // The handle is used before it is reset. Resetting it even when the removal is only queued
    // lets the refresh callback add the renderer again.
    void Remove()
    {
        wanted = false;
        m_Scene.RemoveRenderer(GetSceneHandle());
        SetSceneHandle(-1);
    }
    bool wanted = false;

  private:
    RendererScene& m_Scene;
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

// The refresh function is a plain function pointer, so its lambda cannot capture the fixture and
// finds the scene here.
RendererScene* g_Scene = nullptr;

class RendererSceneTest : public testing::Test
{
  protected:
    RendererSceneTest()
    {
        g_Scene = &scene;
        SetRendererSceneRefreshFunction(
            [](BaseRenderer& renderer)
            {
                auto& test = static_cast<SceneTestRenderer&>(renderer);
                if (test.wanted && !test.IsInScene())
                    test.SetSceneHandle(g_Scene->AddRenderer(test));
            });
    }
    // Without this the function would stay installed while g_Scene points at a destroyed scene.
    ~RendererSceneTest() override { SetRendererSceneRefreshFunction(nullptr); }

    // Each renderer is held by unique_ptr, so the returned reference stays valid when the vector
    // grows.
    SceneTestRenderer& Make(const char* name)
    {
        renderers.push_back(std::make_unique<SceneTestRenderer>(scene, log, name));
        return *renderers.back();
    }

    RendererScene scene;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
};

TEST_F(RendererSceneTest, RemovalsKeepHandlesAndArraysInStep)
{
    struct Case
    {
        const char* name;
        int count;
        int removed;
        // The renderers left, by handle.
        std::vector<int> expected;
    };
    // Removing 1 from 0, 1, 2 moves the last node into slot 1, so handle 1 must then give renderer
    // 2.
    const Case cases[] = {
        {"the only node", 1, 0, {}},
        {"a middle node takes the last", 3, 1, {0, 2}},
        {"the last node", 3, 2, {0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RendererScene local;
        std::vector<std::unique_ptr<SceneTestRenderer>> made;
        for (int i = 0; i < c.count; ++i)
        {
            made.push_back(std::make_unique<SceneTestRenderer>(local, log, "r"));
            made.back()->Add();
            // The centre's x records which renderer the bounds belong to, so bounds that failed to
            // move with their node show up below.
            local.GetBounds()[made.back()->GetSceneHandle()] = AABB(Vector3f(float(i), 0, 0), Vector3f(1, 1, 1));
        }
        made[c.removed]->Remove();
        ASSERT_EQ(local.GetNodeCount(), c.expected.size());
        for (size_t handle = 0; handle < c.expected.size(); ++handle)
        {
            SceneTestRenderer& renderer = *made[c.expected[handle]];
            EXPECT_EQ(local.GetNodes()[handle].renderer, &renderer);
            EXPECT_EQ(renderer.GetSceneHandle(), int32_t(handle));
            EXPECT_EQ(local.GetBounds()[handle].m_Center.x, float(c.expected[handle]));
        }
    }
}

TEST_F(RendererSceneTest, InvalidHandlesAreReportedAndChangeNothing)
{
    Make("a").Add();
    // With one node in the table, 1 is the first handle past the end.
    for (int32_t handle : {-1, 1, 100})
    {
        LogCapture capture;
        EXPECT_EQ(scene.RemoveRenderer(handle), nullptr);
        EXPECT_EQ(capture.CountMessage("Invalid SceneHandle"), 1u) << handle;
        EXPECT_EQ(scene.GetNodeCount(), 1u);
    }
}

TEST_F(RendererSceneTest, ChangesWhileLockedApplyAfterwards)
{
    SceneTestRenderer& stays = Make("stays");
    SceneTestRenderer& readded = Make("readded");
    SceneTestRenderer& transient = Make("transient");
    stays.Add();
    readded.Add();
    scene.SetLocked(true);
    // Added and removed while locked: neither added nor left behind.
    transient.Add();
    EXPECT_EQ(transient.GetSceneHandle(), -1);
    // Its handle is -1, which Remove would pass on as an invalid handle, so the queued entry is
    // cancelled directly.
    transient.wanted = false;
    scene.RemovePendingAddition(transient);
    // Removed and re-added while locked: registered again afterwards.
    const int32_t oldHandle = readded.GetSceneHandle();
    // Queues the removal of handle 1; the Add further down finds it waiting and is queued to
    // follow it.
    readded.Remove();
    EXPECT_NE(scene.GetNodes()[oldHandle].flags & kSceneNodeRemovalPending, 0u);
    readded.Add();
    EXPECT_EQ(readded.GetSceneHandle(), -1);
    EXPECT_EQ(scene.GetNodeCount(), 2u);
    EXPECT_EQ(scene.GetPendingRemovalCount(), 1u);
    scene.SetLocked(false);
    // Skips the cancelled entry, removes node 1, then refreshes the re-added renderer, which gets
    // handle 1 again in a new node.
    scene.ApplyPendingChanges();

    ASSERT_EQ(scene.GetNodeCount(), 2u);
    EXPECT_EQ(scene.GetNodes()[stays.GetSceneHandle()].renderer, &stays);
    ASSERT_NE(readded.GetSceneHandle(), -1);
    EXPECT_EQ(scene.GetNodes()[readded.GetSceneHandle()].renderer, &readded);
    EXPECT_EQ(scene.GetNodes()[readded.GetSceneHandle()].flags & kSceneNodeRemovalPending, 0u);
    EXPECT_EQ(transient.GetSceneHandle(), -1);
    EXPECT_EQ(scene.GetPendingAdditionCount(), 0u);
    EXPECT_EQ(scene.GetPendingRemovalCount(), 0u);
}

// With no static nodes, dynamic indices equal handles. The byte of node 0 goes 1, 5 and then 2 as
// the first frame ends, 3 and then 2 in the second, and 2 to 0 in the third, when it turns
// invisible. Node 1 is not seen in the second frame, so its call comes one frame earlier.
TEST_F(RendererSceneTest, VisibilityNotificationsFollowTheFrames)
{
    SceneTestRenderer& a = Make("a");
    SceneTestRenderer& b = Make("b");
    a.Add();
    b.Add();
    const int32_t both[] = {0, 1};
    const int32_t onlyA[] = {0};
    // Two cameras see a in one frame: one became-visible.
    scene.NotifyVisible(nullptr, 0, both, 2);
    scene.NotifyVisible(nullptr, 0, onlyA, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:visible", "b:visible"}));
    scene.EndFrame();
    log.clear();
    // Seen again: nothing new; b not seen any more: invisible at the end of the frame.
    scene.NotifyVisible(nullptr, 0, onlyA, 1);
    EXPECT_TRUE(log.empty());
    scene.EndFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"b:invisible"}));
    log.clear();
    scene.EndFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"a:invisible"}));
    EXPECT_EQ(scene.GetVisibility()[0], 0u);
}

TEST_F(RendererSceneTest, RemovalsDuringVisibilityCallbacksAreDeferred)
{
    SceneTestRenderer& a = Make("a");
    SceneTestRenderer& b = Make("b");
    a.Add();
    b.Add();
    const int32_t both[] = {0, 1};
    scene.NotifyVisible(nullptr, 0, both, 2);
    scene.EndFrame();
    // In the invisible notification of the next frame, a leaves the scene.
    SetRendererSceneRefreshFunction(nullptr);
    // Takes by hand the kind of lock that EndFrame holds around its callbacks.
    scene.SetLocked(true);
    a.Remove();
    EXPECT_EQ(scene.GetNodeCount(), 2u);
    scene.SetLocked(false);
    // Notifies both nodes, then applies the queued removal of handle 0, which moves the other
    // renderer from 1 to 0.
    scene.EndFrame();
    EXPECT_EQ(scene.GetNodeCount(), 1u);
    EXPECT_EQ(scene.GetNodes()[0].renderer, &b);
    EXPECT_EQ(b.GetSceneHandle(), 0);
}

// "EarlyUpdate/RendererNotifyInvisible" on the engine's scene: a frame without rendering culls
// nothing, so it turns no renderer invisible.
TEST(RendererScenePlayerLoop, AFrameWithoutRenderingTurnsNoRendererInvisible)
{
    RendererScene& engineScene = GetRendererScene();
    std::vector<std::string> log;
    SceneTestRenderer renderer(engineScene, log, "r");
    renderer.Add();
    const PlayerLoopUpdateFunction notifyInvisible =
        GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateRendererNotifyInvisible];
    ASSERT_NE(notifyInvisible, nullptr);
    // A handle equals a dynamic index only while the engine's scene has no static nodes.
    const int32_t seen[] = {renderer.GetSceneHandle()};
    engineScene.NotifyVisible(nullptr, 0, seen, 1);
    // Closes the frame, which leaves the renderer's byte at 2, seen last frame.
    notifyInvisible();
    log.clear();

    // EndFrame is now skipped, so the byte stays 2 until rendering is back on.
    SetRenderingEnabledThisFrame(false);
    notifyInvisible();
    EXPECT_TRUE(log.empty());
    SetRenderingEnabledThisFrame(true);
    notifyInvisible();
    EXPECT_EQ(log, (std::vector<std::string>{"r:invisible"}));
    // The engine's scene outlives this local renderer and must not keep a pointer to it.
    renderer.Remove();
}
} // namespace
