/*
 * Runs the scheduled culling over synthetic renderer lists and compares its packed output with a
 * plain serial walk, once without a queue and with queues of one and three workers. The fixture
 * owns the nodes, bounds and index arrays that the parameters and outputs point into, so a test
 * fills its lists first, then schedules, and completes the fence before it reads a result. A
 * separate case installs a custom callback and checks the range sizes it receives and that the
 * entries it drops are gone from the output.
 */
#include "Runtime/Culling/RendererCullingJobs.h"

#include "Runtime/Culling/CullingTestFixture.h"
#include "Runtime/Culling/RendererVisibility.h"
#include "Runtime/Geometry/CullingPlanes.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Primitives/Mutex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using CullingTest::TestRenderer;

// Worker count 0 runs without a queue (jobs run where they are scheduled).
class RendererCullingJobsTest : public testing::TestWithParam<int>
{
  protected:
    void SetUp() override
    {
        if (GetParam() > 0)
            m_Queue = std::make_unique<JobQueue>("Culling Test", "CullingWorker", GetParam());
        CullingTest::SetBoxFrustum(m_Parameters);
    }

    // `count` nodes in list `list`, spread over x in [-30, 30] and 7 layers.
    void FillList(int list, int count)
    {
        m_Nodes[list].assign(count, SceneNode());
        m_Bounds[list].resize(count);
        for (int i = 0; i < count; ++i)
        {
            // Eligibility rejects a node without a renderer, so all nodes share this one.
            m_Nodes[list][i].renderer = &m_Renderer;
            m_Nodes[list][i].layer = i % 7;
            // Shadow modes cycle from 0 to 3 in runs of three: nodes 9, 10 and 11 get mode 3 and
            // must not reach the output, and node 12 is back at mode 0.
            m_Nodes[list][i].flags = uint32_t((i / 3) % 4) << kSceneNodeShadowCastingShift;
            // 37 and 61 share no factor, so 61 successive nodes take each whole x from -30 to 30
            // once, in scattered order: node 1 lands at 7, node 2 at 74 % 61 - 30 = -17. Depth
            // runs from -1 to -90.
            m_Bounds[list][i] =
                AABB(Vector3f(float((i * 37) % 61) - 30.0f, 0.0f, -1.0f - float(i % 90)), Vector3f(0.5f, 0.5f, 0.5f));
        }
        m_Parameters.renderers[list] = {m_Nodes[list].data(), m_Bounds[list].data(), count};
        m_Indices[list].assign(count, -1);
        m_Outputs[list] = IndexList{m_Indices[list].data(), 0, count};
    }

    // The reference answer. Eligibility and distance use the same helpers as the jobs, while the
    // planes go through the unpacked test and nothing is split or compacted, so those are the
    // steps checked independently.
    std::vector<int32_t> BruteForce(int list) const
    {
        std::vector<int32_t> kept;
        for (int32_t i = 0; i < m_Parameters.renderers[list].count; ++i)
        {
            const SceneNode& node = m_Nodes[list][i];
            const AABB& box = m_Bounds[list][i];
            if (GetNodeShadowMode(node) != kNodeShadowsOnly && IsNodeEligible(node, m_Parameters) &&
                AABBIntersectsPlanes(box, m_Parameters.cullingPlanes, m_Parameters.cullingPlaneCount) &&
                IsWithinLayerDistance(node, box, m_Parameters))
                kept.push_back(i);
        }
        return kept;
    }

    // Only the first `size` slots are results; the slots behind them hold -1 or leftovers of the
    // filtering.
    std::vector<int32_t> Output(int list) const
    {
        return std::vector<int32_t>(m_Indices[list].begin(), m_Indices[list].begin() + m_Outputs[list].size);
    }

    std::unique_ptr<JobQueue> m_Queue;
    TestRenderer m_Renderer;
    SceneCullingParameters m_Parameters;
    std::vector<SceneNode> m_Nodes[kRendererListCount];
    std::vector<AABB> m_Bounds[kRendererListCount];
    std::vector<int32_t> m_Indices[kRendererListCount];
    IndexList m_Outputs[kRendererListCount];
};

// Shared by range jobs that may run the callback at the same time: the mutex guards the sizes and
// the flag, while `parameters` is set before scheduling and only read afterwards.
struct CallbackRecord
{
    Mutex mutex;
    std::vector<int32_t> rangeSizes;
    bool sawRejected = false;
    const SceneCullingParameters* parameters = nullptr;
};

// Records each range's survivors and drops the odd indices.
void RecordAndDropOdd(const SceneNode* nodes, const AABB* bounds, IndexList& list, void* userData)
{
    CallbackRecord& record = *static_cast<CallbackRecord*>(userData);
    bool rejected = false;
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const int32_t index = list.indices[i];
        rejected |= !AABBIntersectsPlanes(bounds[index], record.parameters->cullingPlanes, 6) ||
                    !IsNodeEligible(nodes[index], *record.parameters);
        if (index % 2 == 0)
            list.indices[kept++] = index;
    }
    // The list belongs to this range alone, so the loop above runs unlocked. The size is recorded
    // before it is overwritten, so it counts the entries that arrived, not those kept.
    Mutex::AutoLock lock(record.mutex);
    record.rangeSizes.push_back(list.size);
    record.sawRejected |= rejected;
    list.size = kept;
}

TEST_P(RendererCullingJobsTest, AllListsEmptyScheduleNothing)
{
    JobFence fence;
    ScheduleRendererCulling(fence, JobFence(), m_Parameters, m_Outputs, m_Queue.get());
    EXPECT_TRUE(fence.IsEmpty());
}

TEST_P(RendererCullingJobsTest, SurvivorsMatchTheTestsInListOrder)
{
    FillList(kRendererListStatic, 300);
    FillList(kRendererListDynamic, 2500);
    FillList(kRendererListCamera, 40);
    m_Parameters.cullingMask = ~(1u << 4);
    m_Parameters.layerCullMode = kLayerCullPlanar;
    for (float& distance : m_Parameters.layerFarCullDistances)
        distance = 100.0f;
    // Layer 2 gets a nearer cut than the other layers, so a mix-up of layers would change the
    // result. In planar mode 0 is a plane constant like any other and does not mean "no limit".
    m_Parameters.layerFarCullDistances[2] = 30.0f;

    JobFence fence;
    ScheduleRendererCulling(fence, JobFence(), m_Parameters, m_Outputs, m_Queue.get());
    CompleteFence(fence);
    for (int list : {kRendererListStatic, kRendererListDynamic, kRendererListCamera})
    {
        SCOPED_TRACE(list);
        EXPECT_EQ(Output(list), BruteForce(list));
        // Keeps two empty lists from passing as a match.
        EXPECT_GT(m_Outputs[list].size, 0);
    }
    EXPECT_EQ(m_Outputs[kRendererListIntermediate].size, 0);
}

TEST_P(RendererCullingJobsTest, RangesAndTheCustomCallbackLast)
{
    FillList(kRendererListDynamic, 1000);
    for (SceneNode& node : m_Nodes[kRendererListDynamic])
        node.flags = 0;
    CallbackRecord record;
    record.parameters = &m_Parameters;
    m_Parameters.customCull = RecordAndDropOdd;
    m_Parameters.customCullUserData = &record;
    // Every node visible: the callback sees whole ranges.
    for (AABB& box : m_Bounds[kRendererListDynamic])
        box.m_Center.x = 0.0f;

    JobFence fence;
    ScheduleRendererCulling(fence, JobFence(), m_Parameters, m_Outputs, m_Queue.get());
    CompleteFence(fence);

    // Ranges may finish in any order, so the sizes are sorted before the comparison.
    std::sort(record.rangeSizes.begin(), record.rangeSizes.end());
    const std::vector<int32_t> expected =
        GetParam() > 0 ? std::vector<int32_t>{250, 250, 250, 250} : std::vector<int32_t>{1000};
    EXPECT_EQ(record.rangeSizes, expected);
    EXPECT_FALSE(record.sawRejected);
    const std::vector<int32_t> output = Output(kRendererListDynamic);
    // The callback keeps the 500 even indices. With four ranges, index 250 is the first kept by
    // the second range and has to move from slot 250 to slot 125.
    ASSERT_EQ(output.size(), 500u);
    for (size_t i = 0; i < output.size(); ++i)
        EXPECT_EQ(output[i], int32_t(i * 2));
}

INSTANTIATE_TEST_SUITE_P(Workers, RendererCullingJobsTest, testing::Values(0, 1, 3));
} // namespace
