/*
 * Checks render node preparation end to end, with a null job queue and with one and three workers.
 * The fixture collects scene nodes per list, Lists() turns them into visible index lists, and
 * PrepareRenderNodes builds the nodes into a local queue that the test reads back. Two build paths
 * meet here: type 5 renderers go through BuildRun inside the jobs, default ones through
 * PreparedRenderer::FillRenderNode after them. Builders and the projector source are global
 * registrations, so they are installed and removed around the tests that use them.
 */
#include "Runtime/Culling/RenderNodePreparation.h"

#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Graphics/LOD/CalculateLODFade.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace
{
// Type 5 renderers have a job builder; the others go through the default steps, which call
// FillRenderNode on the main thread.
constexpr uint32_t kJobBuiltType = 5;

class PreparedRenderer : public BaseRenderer
{
  public:
    explicit PreparedRenderer(uint32_t type = kRendererTypeDefault, int32_t materials = 0)
        : BaseRenderer(type), m_Materials(materials)
    {
        m_WorldData->worldMatrix.SetIdentity();
    }
    // A base node, its materials and a side record from the queue's frame pages.
    int32_t FillRenderNode(RenderNodeQueue& queue) override
    {
        // The node count before AddNode is the index of the node about to be added.
        const int32_t index = int32_t(queue.GetNodeCount());
        RenderNode& node = queue.AddNode();
        FillRenderNodeBase(*this, node, 0.0f);
        FillMaterials(*this, queue.GetFrameAllocator(), node);
        node.customData = queue.AllocateFrameData(64, 16);
        return index;
    }
    int32_t GetMaterialCount() const override { return m_Materials; }
    InstanceID GetMaterial(int32_t) const override { return kInstanceIDNone; }

  private:
    int32_t m_Materials;
};

struct JobBuilderLog
{
    // Jobs on several workers may enter BuildRun at the same time, so both containers below change
    // only under this lock.
    Mutex mutex;
    // The output position each job record started at.
    std::set<const RenderNodeJobRecord*> records;
    // One entry per record, in the order the jobs happened to arrive; sort before comparing.
    std::vector<int32_t> firstOutputs;
};
// Builders are plain function pointers whose only argument is the record, so the log reaches
// BuildRun through this global. While it is null, BuildRun skips the logging.
JobBuilderLog* g_Log = nullptr;

// Writes one node at the record's output position and advances it. The slot is reset first so that
// fields FillRenderNodeBase leaves alone hold their defaults.
void WriteNode(RenderNodeJobRecord& record, const SceneNode& sceneNode)
{
    RenderNode& node = record.nodes[record.outputPosition++];
    node = RenderNode();
    BaseRenderer::FillRenderNodeBase(*sceneNode.renderer, node, 0.0f);
}

void BuildRun(RenderNodeJobRecord& record)
{
    if (g_Log != nullptr)
    {
        Mutex::AutoLock lock(g_Log->mutex);
        // A record can come back for a further run of type 5 in its range, by then with an
        // advanced output position. The insert succeeds on the first visit only, so just the job's
        // starting position is logged.
        if (g_Log->records.insert(&record).second)
            g_Log->firstOutputs.push_back(record.outputPosition);
    }
    while (record.position < record.end)
    {
        const SceneNode& sceneNode = record.GetSceneNode(record.position);
        // The position stays on the renderer of the other type, which is where that type's builder
        // has to continue.
        if (sceneNode.renderer->GetRendererType() != kJobBuiltType)
            break;
        if ((sceneNode.flags & kSceneNodeRemovalPending) == 0)
            WriteNode(record, sceneNode);
        // Pending renderers are stepped over too: they yield no node, yet staying on one would
        // loop forever.
        ++record.position;
    }
}

class RenderNodePreparationTest : public testing::TestWithParam<int>
{
  protected:
    void SetUp() override
    {
        // For parameter 0 the pointer stays empty and the preparation is given a null JobQueue.
        if (GetParam() > 0)
            m_Queue = std::make_unique<JobQueue>("Preparation Test", "PrepareWorker", GetParam());
        RegisterRenderNodeBuilder(kJobBuiltType, BuildRun, BuildRun);
        g_Log = &m_Log;
    }
    void TearDown() override
    {
        // The registry outlives the fixture; null entries replace the test builders so that type 5
        // does not keep pointing at them.
        RegisterRenderNodeBuilder(kJobBuiltType, nullptr, nullptr);
        g_Log = nullptr;
    }

    // `count` renderers of `type` appended to list `list`, all visible.
    void AddRenderers(int list, int count, uint32_t type, int materials = 0)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Renderers.push_back(std::make_unique<PreparedRenderer>(type, materials));
            SceneNode node;
            node.renderer = m_Renderers.back().get();
            m_SceneNodes[list].push_back(node);
        }
    }
    // Rebuilds the visible lists with every scene node visible, in index order. The result points
    // into the fixture's vectors, so call it after the last AddRenderers: adding more may move the
    // arrays it refers to.
    const CulledRendererLists& Lists()
    {
        for (int list = 0; list < kRendererListCount; ++list)
        {
            m_Visible[list].resize(m_SceneNodes[list].size());
            for (size_t i = 0; i < m_Visible[list].size(); ++i)
                m_Visible[list][i] = int32_t(i);
            m_Lists.sceneNodes[list] = m_SceneNodes[list].data();
            m_Lists.visible[list] = {m_Visible[list].data(), int32_t(m_Visible[list].size()),
                                     int32_t(m_Visible[list].size())};
        }
        return m_Lists;
    }
    std::vector<const BaseRenderer*> NodeRenderers(const RenderNodeQueue& queue) const
    {
        std::vector<const BaseRenderer*> renderers;
        for (uint32_t i = 0; i < queue.GetNodeCount(); ++i)
            renderers.push_back(queue.GetNode(i).renderer);
        return renderers;
    }

    std::unique_ptr<JobQueue> m_Queue;
    JobBuilderLog m_Log;
    std::vector<std::unique_ptr<PreparedRenderer>> m_Renderers;
    std::vector<SceneNode> m_SceneNodes[kRendererListCount];
    std::vector<int32_t> m_Visible[kRendererListCount];
    CulledRendererLists m_Lists;
};

TEST_P(RenderNodePreparationTest, NothingVisible)
{
    RenderNodeQueue queue(kMemRenderer);
    EXPECT_EQ(ScheduleRenderNodePreparation(queue, Lists(), 3, nullptr, m_Queue.get()), nullptr);
    EXPECT_FALSE(FinishRenderNodePreparation(nullptr));
    EXPECT_EQ(queue.GetNodeCount(), 0u);
}

TEST_P(RenderNodePreparationTest, JobRangesAndPendingRemovalsLeaveNoGap)
{
    AddRenderers(kRendererListDynamic, 300, kJobBuiltType);
    std::set<const BaseRenderer*> expected;
    for (size_t i = 0; i < m_SceneNodes[kRendererListDynamic].size(); ++i)
    {
        // Positions 3, 10 and so on up to 297 are pending: 43 of 300, which leaves 257 nodes.
        if (i % 7 == 3)
            m_SceneNodes[kRendererListDynamic][i].flags |= kSceneNodeRemovalPending;
        else
            expected.insert(m_SceneNodes[kRendererListDynamic][i].renderer);
    }
    RenderNodeQueue queue(kMemRenderer);
    EXPECT_TRUE(PrepareRenderNodes(Lists(), 3, queue, m_Queue.get()));

    std::sort(m_Log.firstOutputs.begin(), m_Log.firstOutputs.end());
    // A job starts writing at its range's first position, so three ranges of 100 start at 0, 100
    // and 200. The first range has 14 pending renderers (3 to 94) and writes 86 nodes; slots 86 to
    // 99 would remain as a gap if finishing did not close it.
    const std::vector<int32_t> starts = GetParam() > 0 ? std::vector<int32_t>{0, 100, 200} : std::vector<int32_t>{0};
    EXPECT_EQ(m_Log.firstOutputs, starts);
    const std::vector<const BaseRenderer*> nodes = NodeRenderers(queue);
    EXPECT_EQ(queue.GetPreparedCount(), int32_t(expected.size()));
    EXPECT_EQ(std::set<const BaseRenderer*>(nodes.begin(), nodes.end()), expected);
    // The set comparison hides duplicates; the equal sizes rule them out.
    EXPECT_EQ(nodes.size(), expected.size());
}

TEST_P(RenderNodePreparationTest, DeferredNodesFollowTheJobNodesAcrossLists)
{
    // List 0 ends in a run of job-built renderers; list 1 starts with default ones.
    AddRenderers(kRendererListStatic, 150, kRendererTypeDefault);
    AddRenderers(kRendererListStatic, 60, kJobBuiltType);
    AddRenderers(kRendererListDynamic, 90, kRendererTypeDefault);
    AddRenderers(kRendererListDynamic, 40, kJobBuiltType);
    // Position 5 is among the 90 default renderers, so this takes away a deferred node and not a
    // job-built one.
    m_SceneNodes[kRendererListDynamic][5].flags |= kSceneNodeRemovalPending;

    RenderNodeQueue queue(kMemRenderer);
    EXPECT_TRUE(PrepareRenderNodes(Lists(), 3, queue, m_Queue.get()));
    const std::vector<const BaseRenderer*> nodes = NodeRenderers(queue);
    // 150 + 60 + 90 + 40 renderers less the pending one. The 60 + 40 job-built nodes fill 0 to 99,
    // and the 150 + 89 deferred ones follow.
    ASSERT_EQ(nodes.size(), 339u);
    for (size_t i = 0; i < 100; ++i)
        EXPECT_EQ(nodes[i]->GetRendererType(), kJobBuiltType) << i;
    // The deferred ones in list order: the jobs' ranges are in order and defer in order.
    std::vector<const BaseRenderer*> expectedDeferred;
    for (const SceneNode& node : m_SceneNodes[kRendererListStatic])
        if (node.renderer->GetRendererType() == kRendererTypeDefault)
            expectedDeferred.push_back(node.renderer);
    for (const SceneNode& node : m_SceneNodes[kRendererListDynamic])
        if (node.renderer->GetRendererType() == kRendererTypeDefault && (node.flags & kSceneNodeRemovalPending) == 0)
            expectedDeferred.push_back(node.renderer);
    EXPECT_EQ(std::vector<const BaseRenderer*>(nodes.begin() + 100, nodes.end()), expectedDeferred);
}

TEST_P(RenderNodePreparationTest, NoNodeProducedReturnsFalse)
{
    AddRenderers(kRendererListDynamic, 20, kJobBuiltType);
    for (SceneNode& node : m_SceneNodes[kRendererListDynamic])
        node.flags |= kSceneNodeRemovalPending;
    RenderNodeQueue queue(kMemRenderer);
    // No projector source is installed here, so the flag alone adds nothing. The node count stays
    // at its starting value of 0, which is what the false result reports.
    EXPECT_FALSE(PrepareRenderNodes(Lists(), kPrepareAppendProjectorNodes, queue, m_Queue.get()));
    EXPECT_EQ(queue.GetNodeCount(), 0u);
}

// A renderer whose side records find no page in the queue's allocator gets no node, and the
// renderers after it take its slot.
TEST_P(RenderNodePreparationTest, NoPageLeftWritesNoNode)
{
    AddRenderers(kRendererListDynamic, 3, kRendererTypeDefault, 2);
    RenderNodeQueue queue(kMemRenderer);
    PageAllocator& pages = queue.GetPageAllocator();
    // Uses up the page limit with small pages, so that the preparation's own page request fails.
    while (pages.GetPageCount() < PageAllocator::kMaxPages)
        ASSERT_NE(pages.AllocatePage(64), nullptr);
    LogCapture capture;
    EXPECT_FALSE(PrepareRenderNodes(Lists(), 3, queue, m_Queue.get()));
    EXPECT_EQ(queue.GetNodeCount(), 0u);
    EXPECT_TRUE(capture.Contains("RenderNodeQueue Page Allocator out of memory. Maximum allowed memory: 256.0 MB"));

    // With pages again, every renderer gets its node.
    queue.ReleaseNodes();
    EXPECT_TRUE(PrepareRenderNodes(Lists(), 3, queue, m_Queue.get()));
    ASSERT_EQ(queue.GetNodeCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(queue.GetNode(i).materialCount, 2u);
}

// Nodes of fading LOD groups get the camera's fade; a node whose manager or group the camera has
// no results for gets none.
TEST_P(RenderNodePreparationTest, NodesTakeTheLODFadeOfTheirGroup)
{
    AddRenderers(kRendererListDynamic, 4, kRendererTypeDefault);
    std::vector<SceneNode>& nodes = m_SceneNodes[kRendererListDynamic];
    const auto setLOD = [&](size_t i, uint32_t group, uint8_t mask, int16_t manager)
    {
        nodes[i].flags = (nodes[i].flags & ~uint32_t(kSceneNodeLODGroupMask)) | group;
        nodes[i].lodMask = mask;
        nodes[i].lodManagerIndex = manager;
    };
    // Node 0 has results. Node 1 names manager 3 where lodDataCount is 1, node 2 names group 7
    // where the camera holds two groups, and node 3 keeps a new node's defaults; these three must
    // end with fade 0.
    setLOD(0, 1, 0x1, 0);
    setLOD(1, 1, 0x1, 3);
    setLOD(2, 7, 0x1, 0);
    const uint8_t masks[2] = {0, 0x3};
    const float fades[2] = {0.0f, 0.3f};
    const CameraLODs lods{masks, fades, 2};
    // A copy, so that pointers to this test's locals do not stay in the fixture.
    CulledRendererLists lists = Lists();
    lists.lodData = &lods;
    lists.lodDataCount = 1;

    RenderNodeQueue queue(kMemRenderer);
    EXPECT_TRUE(PrepareRenderNodes(lists, 3, queue, m_Queue.get()));
    ASSERT_EQ(queue.GetNodeCount(), 4u);
    const float expected = CalculateLODFade(0x3, 0x1, 0.3f);
    // A zero here would make node 0 indistinguishable from the nodes without a fade.
    EXPECT_NE(expected, 0.0f);
    EXPECT_EQ(queue.GetNode(0).lodFade, expected);
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_EQ(queue.GetNode(i).lodFade, 0.0f) << i;
}

// Two projectors; the second touches nothing and appends no node.
int32_t CountTestProjectors() { return 2; }
// The slot at nodeCount already exists when this is called, so the node is written in place and
// not added. Two projectors are counted but one node is reported, so the final node count has to
// follow the return value.
int32_t AppendTestProjectorNodes(RenderNodeQueue& queue, PageAllocationCursor& cursor, int32_t nodeCount)
{
    EXPECT_GE(queue.GetNodeCount(), uint32_t(nodeCount) + 1);
    RenderNode& node = queue.GetNode(uint32_t(nodeCount));
    node = RenderNode();
    node.nodeKind = 1;
    node.customData = AllocateFromPageCursor(cursor, 32, 16);
    return 1;
}

TEST_P(RenderNodePreparationTest, ProjectorNodesComeLast)
{
    AddRenderers(kRendererListDynamic, 150, kJobBuiltType);
    AddRenderers(kRendererListDynamic, 20, kRendererTypeDefault);
    SetProjectorNodeSource({&CountTestProjectors, &AppendTestProjectorNodes});
    RenderNodeQueue queue(kMemRenderer);
    EXPECT_TRUE(PrepareRenderNodes(Lists(), kPrepareAppendProjectorNodes, queue, m_Queue.get()));
    // 150 job-built and 20 deferred nodes make 170 prepared ones; the projector's node at index
    // 170 counts as extra.
    ASSERT_EQ(queue.GetNodeCount(), 171u);
    EXPECT_EQ(queue.GetPreparedCount(), 170);
    EXPECT_EQ(queue.GetExtraCount(), 1);
    EXPECT_EQ(queue.GetNode(170).nodeKind, 1);
    EXPECT_NE(queue.GetNode(170).customData, nullptr);
    for (uint32_t i = 0; i < 170; ++i)
        EXPECT_NE(queue.GetNode(i).renderer, nullptr) << i;

    // Without the flag no projector is asked.
    RenderNodeQueue plain(kMemRenderer);
    EXPECT_TRUE(PrepareRenderNodes(Lists(), 0, plain, m_Queue.get()));
    EXPECT_EQ(plain.GetNodeCount(), 170u);
    EXPECT_EQ(plain.GetExtraCount(), 0);
    // The source is global; left installed, it would add a node in a test that passes the
    // projector flag and expects none.
    SetProjectorNodeSource({});
}

INSTANTIATE_TEST_SUITE_P(Workers, RenderNodePreparationTest, testing::Values(0, 1, 3));
} // namespace
