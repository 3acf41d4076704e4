/*
 * Checks how renderer callbacks are split into ranges, collected and delivered. The parameterised
 * fixture builds one visible list by hand, runs the collection with a null queue, one or three
 * workers, and compares the results with lists computed by a plain loop. Two separate tests cover
 * delivery: the scene lock around RendererWillRender and the order of the before-render calls.
 * Callback registrations and the renderer scene are global, so what a test adds to them is taken
 * out again.
 */
#include "Runtime/Culling/RendererCallbackCollection.h"

#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CameraRenderData.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/CullingTestFixture.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobRange.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class TypedRenderer : public CullingTest::TestRenderer
{
  public:
    explicit TypedRenderer(uint32_t type) : TestRenderer(type) {}
    void RendererWillRender() override
    {
        ++willRenderCalls;
        // Under the scene lock AddRenderer is expected to return -1; addedHandle starts at 0, so a
        // -1 also shows that the call happened.
        if (addFromHandler != nullptr)
            addedHandle = GetRendererScene().AddRenderer(*addFromHandler);
    }
    int willRenderCalls = 0;
    BaseRenderer* addFromHandler = nullptr;
    int32_t addedHandle = 0;
};

// Only its presence in the list matters: the collection looks at the list's entry count and does
// not invoke it.
void ParticleBeforeRender() {}

CallbackListStorage& ParticleList()
{
    return GlobalCallbacks::Get()
        .numbered[uint32_t(GlobalCallbacks::kRendererTypeBeforeRender) + uint32_t(kRendererTypeParticle)];
}

// Worker count 0 runs without a queue.
class RendererCallbackCollectionTest : public testing::TestWithParam<int>
{
  protected:
    void SetUp() override
    {
        if (GetParam() > 0)
            m_Queue = std::make_unique<JobQueue>("Callback Test", "CallbackWorker", GetParam());
    }
    void TearDown() override { UnregisterCallback(ParticleList(), &ParticleBeforeRender); }

    // List 0: `count` renderers, every third a particle renderer, every seventh wanting
    // "OnWillRenderObject"; all visible but every fifth.
    void Fill(int count)
    {
        m_Renderers.clear();
        m_Nodes.assign(count, SceneNode());
        for (int i = 0; i < count; ++i)
        {
            m_Renderers.push_back(
                std::make_unique<TypedRenderer>(i % 3 == 0 ? kRendererTypeParticle : kRendererTypeMesh));
            m_Nodes[i].renderer = m_Renderers.back().get();
            m_Nodes[i].willRender = i % 7 == 0 ? 1 : 0;
        }
        m_Results.sceneCullingParameters.renderers[0].nodes = m_Nodes.data();
        m_Results.sceneCullingParameters.renderers[0].count = count;
        // Supplies the index array that the loop below writes into, so it has to come first.
        m_Results.AllocateVisibleLists();
        IndexList& visible = m_Results.visible[0];
        for (int i = 0; i < count; ++i)
        {
            // Of 1200 renderers this leaves 960 visible.
            if (i % 5 != 0)
                visible.indices[visible.size++] = i;
        }
    }

    void Collect()
    {
        JobFence fence;
        // The visible lists are already filled by hand, so no culling fence is passed.
        ScheduleRendererCallbackCollection(fence, m_Results, m_Queue.get());
        // The closing job writes the results, so they may be read only after this.
        CompleteFence(fence);
    }

    std::unique_ptr<JobQueue> m_Queue;
    std::vector<std::unique_ptr<TypedRenderer>> m_Renderers;
    std::vector<SceneNode> m_Nodes;
    CullResults m_Results;
};

TEST_P(RendererCallbackCollectionTest, RangesOfFiveHundredWithWorkersOneWithout)
{
    JobRange ranges[kMaxJobsPerSplit];
    // 1200 renderers at 500 per job need 3 ranges, evened out to 400 each; without workers one
    // range takes them all.
    const int32_t count = SplitRendererCallbackRanges(ranges, 1200, GetParam());
    if (GetParam() > 0)
    {
        ASSERT_EQ(count, 3);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(ranges[i].startIndex, uint32_t(i * 400));
            EXPECT_EQ(ranges[i].itemCount, 400u);
        }
    }
    else
    {
        ASSERT_EQ(count, 1);
        EXPECT_EQ(ranges[0].itemCount, 1200u);
    }
    EXPECT_EQ(SplitRendererCallbackRanges(ranges, 0, GetParam()), 0);
}

TEST_P(RendererCallbackCollectionTest, VisibleRenderersThatAskAreCollectedInListOrder)
{
    Fill(1200);
    // Nothing asks: both outputs stay empty (stale entries are cleared).
    for (SceneNode& node : m_Nodes)
        node.willRender = 0;
    // A stale entry that only the clearing at scheduling can remove, as no node asks now.
    m_Results.willRenderObject.push_back(m_Renderers[1].get());
    Collect();
    EXPECT_TRUE(m_Results.willRenderObject.empty());
    for (const auto& list : m_Results.rendererTypeCallbacks)
        EXPECT_TRUE(list.empty());

    // Filled again because the loop above took away the willRender marks.
    Fill(1200);
    ASSERT_TRUE(RegisterCallback(ParticleList(), &ParticleBeforeRender));
    // Equality, not a bit test: no other type may have a callback registered at this point.
    EXPECT_EQ(GetRendererTypesWithCallbacks(), 1u << kRendererTypeParticle);
    Collect();
    std::vector<BaseRenderer*> expectedWill, expectedParticles;
    for (int i = 0; i < 1200; ++i)
    {
        // Mirrors Fill: 21 belongs in both lists, 14 only in the first, 9 only in the second, and
        // 105 in neither, because multiples of 5 are not visible.
        if (i % 5 == 0)
            continue;
        if (i % 7 == 0)
            expectedWill.push_back(m_Renderers[i].get());
        if (i % 3 == 0)
            expectedParticles.push_back(m_Renderers[i].get());
    }
    EXPECT_EQ(std::vector<BaseRenderer*>(m_Results.willRenderObject.begin(), m_Results.willRenderObject.end()),
              expectedWill);
    const auto& particles = m_Results.rendererTypeCallbacks[kRendererTypeParticle];
    EXPECT_EQ(std::vector<BaseRenderer*>(particles.begin(), particles.end()), expectedParticles);
    // Mesh renderers are visible too, but their type has no callback.
    EXPECT_TRUE(m_Results.rendererTypeCallbacks[kRendererTypeMesh].empty());

    // The serial grouping gives the same per-type lists.
    dynamic_array<BaseRenderer*> grouped[kRendererTypeCount];
    CollectRendererTypesWithCallbacks(m_Results.visible, m_Results.sceneCullingParameters, grouped);
    EXPECT_EQ(std::vector<BaseRenderer*>(grouped[kRendererTypeParticle].begin(), grouped[kRendererTypeParticle].end()),
              expectedParticles);
}

INSTANTIATE_TEST_SUITE_P(Workers, RendererCallbackCollectionTest, testing::Values(0, 1, 3));

TEST(SendWillRenderObject, SentUnderTheSceneLockSoAdditionsWait)
{
    RendererScene& scene = GetRendererScene();
    TypedRenderer sender(kRendererTypeMesh);
    TypedRenderer added(kRendererTypeMesh);
    sender.addFromHandler = &added;
    CullResults results;
    results.willRenderObject.push_back(&sender);
    // The same renderer twice: sending does not filter duplicates, so two calls are expected.
    results.willRenderObject.push_back(&sender);
    const uint32_t nodes = scene.GetNodeCount();
    SendWillRenderObject(results);
    EXPECT_EQ(sender.willRenderCalls, 2);
    EXPECT_EQ(sender.addedHandle, -1);
    EXPECT_FALSE(scene.IsLocked());
    // Unlocking alone does not merge the addition, so the node count is unchanged.
    EXPECT_EQ(scene.GetNodeCount(), nodes);
    // `added` is a local, so it has to leave the scene's pending additions before it is destroyed.
    scene.RemovePendingAddition(added);
}
} // namespace

namespace
{
// One (count, first renderer) pair per call, in call order. Global because the callback is a plain
// function pointer without user data.
std::vector<std::pair<int32_t, BaseRenderer*>> g_BeforeRender;

void RecordBeforeRender(BaseRenderer* const* renderers, int32_t count, const CameraRenderData& camera)
{
    // Reading renderers[0] relies on empty lists being skipped by InvokeRendererTypeBeforeRender.
    g_BeforeRender.emplace_back(count, renderers[0]);
    EXPECT_EQ(camera.cameraType, 4);
}

TEST(RendererTypeBeforeRender, OnceForEachTypeWithVisibleRenderersInTypeOrder)
{
    CullingTest::TestRenderer mesh(kRendererTypeMesh), particle(kRendererTypeParticle);
    dynamic_array<BaseRenderer*> lists[kRendererTypeCount];
    lists[kRendererTypeParticle].push_back(&particle);
    // The particle list is filled first, yet the mesh call has to come first: the order follows
    // the type number.
    lists[kRendererTypeMesh].push_back(&mesh);
    lists[kRendererTypeMesh].push_back(&mesh);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // The default type gets a callback but has no renderers, so no call may be recorded for it.
    const uint32_t kinds[] = {kRendererTypeDefault, kRendererTypeMesh, kRendererTypeParticle};
    for (uint32_t type : kinds)
        RegisterCallback(callbacks.numbered[GlobalCallbacks::kRendererTypeBeforeRender + type], &RecordBeforeRender);
    CameraRenderData camera;
    camera.cameraType = 4;
    g_BeforeRender.clear();
    InvokeRendererTypeBeforeRender(lists, camera);
    // These lists are global and outlive the test; a recorder left behind would be called by later
    // invocations.
    for (uint32_t type : kinds)
        UnregisterCallback(callbacks.numbered[GlobalCallbacks::kRendererTypeBeforeRender + type], &RecordBeforeRender);
    const std::vector<std::pair<int32_t, BaseRenderer*>> expected = {{2, &mesh}, {1, &particle}};
    EXPECT_EQ(g_BeforeRender, expected);
}
} // namespace
