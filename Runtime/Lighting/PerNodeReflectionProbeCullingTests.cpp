/*
 * Checks the per-node probe slices of CullPerNodeReflectionProbes against hand-written lists and
 * against a one-by-one recomputation. The fixture gathers nodes and probes, Run schedules the
 * culling and completes its fence, and Slice then cuts one node's entries out of the shared index
 * array. The tests run once per worker count of the instantiation at the end, so the same
 * expectations hold with and without a job queue of the fixture's own.
 */
#include "Runtime/Lighting/PerNodeReflectionProbeCulling.h"

#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class PerNodeReflectionProbesTest : public testing::TestWithParam<int>
{
  protected:
    void SetUp() override
    {
        // With parameter 0 the queue stays null, and Run passes that null on as the jobQueue
        // argument.
        if (GetParam() > 0)
            m_Queue = std::make_unique<JobQueue>("Node Probes Test", "NodeProbeWorker", GetParam());
    }

    // A node whose probe bounds are a unit box at `center`, blending probes, with the search index.
    RenderNode& AddNode(const Vector3f& center, int16_t searchIndex = -1)
    {
        RenderNode& node = m_Nodes.AddNode();
        node.worldBounds = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        node.probes.probeBounds = node.worldBounds;
        node.probes.probeSearchIndex[0] = searchIndex;
        node.probes.probeSearchIndex[1] = -1;
        // The usage is stored shifted within the renderer flags, so a test can turn probe use off
        // by clearing the flags.
        node.rendererFlags = ReflectionProbeManager::kUsageBlendProbes << kRendererReflectionProbeShift;
        return node;
    }
    // A visible probe of manager index `index` with a box of half size `extent` at `center`.
    void AddProbe(int32_t index, const Vector3f& center, float extent)
    {
        VisibleProbeEntry& entry = m_Probes.emplace_back();
        entry = VisibleProbeEntry();
        entry.index = index;
        entry.box = AABB(center, Vector3f(extent, extent, extent));
        entry.visible = 1;
    }
    void Run()
    {
        // The slices may be read after the fence is complete, so Slice must follow Run.
        CullPerNodeReflectionProbes(m_Nodes, m_Probes, m_Out, m_Queue.get());
        CompleteFence(m_Out.probesFence);
    }
    std::vector<int32_t> Slice(uint32_t node) const
    {
        // The end is the next node's offset, which is why the offsets hold one entry more than
        // there are nodes. The values are used unmasked, as probe offsets carry no flag bits here.
        return std::vector<int32_t>(m_Out.probeIndices.begin() + m_Out.probeOffsets[node],
                                    m_Out.probeIndices.begin() + m_Out.probeOffsets[node + 1]);
    }

    std::unique_ptr<JobQueue> m_Queue;
    RenderNodeQueue m_Nodes{kMemRenderer};
    dynamic_array<VisibleProbeEntry> m_Probes{kMemTempAlloc};
    PerNodeLighting m_Out;
};

TEST_P(PerNodeReflectionProbesTest, NothingScheduledWithoutProbesOrNodes)
{
    AddNode(Vector3f(0, 0, 0));
    Run();
    EXPECT_TRUE(m_Out.probesFence.IsEmpty());
    EXPECT_TRUE(m_Out.probeOffsets.empty());

    RenderNodeQueue empty(kMemRenderer);
    AddProbe(0, Vector3f(0, 0, 0), 4.0f);
    // Now the probes are there but the queue is empty; the other half of the rule must also leave
    // the fence and the indices empty.
    CullPerNodeReflectionProbes(empty, m_Probes, m_Out, m_Queue.get());
    EXPECT_TRUE(m_Out.probesFence.IsEmpty());
    EXPECT_TRUE(m_Out.probeIndices.empty());
}

// Probes (slot: manager index, box): 0: 10 at the origin, half size 2; 1: 11 at x = 3, half size 2;
// 2: 12 far away at x = 50.
TEST_P(PerNodeReflectionProbesTest, IndexMatchElseOverlap)
{
    // The expected lists hold slots in m_Probes, not manager indices: search index 12 must give
    // slot 2. A node at x = 1.5 spans 1 to 2, so it meets slot 0 (-2 to 2) and slot 1 (1 to 5). At
    // x = -2.5 it spans -3 to -2 and shares just a face with slot 0.
    AddProbe(10, Vector3f(0, 0, 0), 2.0f);
    AddProbe(11, Vector3f(3, 0, 0), 2.0f);
    AddProbe(12, Vector3f(50, 0, 0), 1.0f);
    struct Case
    {
        const char* name;
        Vector3f center;
        int16_t searchIndex;
        bool usesProbes;
        std::vector<int32_t> expected;
    };
    const std::vector<Case> cases = {
        {"overlaps two, in probe order", Vector3f(1.5f, 0, 0), -1, true, {0, 1}},
        {"index match takes only that probe", Vector3f(1.5f, 0, 0), 12, true, {2}},
        {"unmatched index falls back to overlap", Vector3f(1.5f, 0, 0), 99, true, {0, 1}},
        {"touching box overlaps", Vector3f(-2.5f, 0, 0), -1, true, {0}},
        {"overlaps none", Vector3f(20, 0, 0), -1, true, {}},
        {"usage off takes no probe", Vector3f(1.5f, 0, 0), 10, false, {}},
    };
    for (const Case& c : cases)
    {
        RenderNode& node = AddNode(c.center, c.searchIndex);
        // This case names the existing index 10 and overlaps two boxes, so its empty result can
        // come from the cleared usage alone.
        if (!c.usesProbes)
            node.rendererFlags = 0;
    }
    Run();
    ASSERT_EQ(m_Out.probeOffsets.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Slice(uint32_t(i)), cases[i].expected) << cases[i].name;
    // The last offset is the total, so no index lies outside the node slices.
    EXPECT_EQ(m_Out.probeOffsets.back(), uint32_t(m_Out.probeIndices.size()));
}

TEST_P(PerNodeReflectionProbesTest, ManyNodesSplitIntoJobsAgreeWithOneByOne)
{
    // 3000 nodes x 4 probes: six jobs' worth of tests.
    for (int32_t p = 0; p < 4; ++p)
        AddProbe(p, Vector3f(float(p) * 10.0f, 0, 0), 3.0f);
    // Node 7 names probe 2 and must take it although its box meets probe 1. Node 14 names index 4,
    // which no probe has, so it falls back to overlap.
    for (int32_t n = 0; n < 3000; ++n)
        AddNode(Vector3f(float(n % 45), 0, 0), n % 7 == 0 ? int16_t(n % 5) : int16_t(-1));
    Run();
    ASSERT_EQ(m_Out.probeOffsets.size(), 3001u);
    for (uint32_t n = 0; n < 3000; ++n)
    {
        const RenderNode& node = m_Nodes.GetNode(n);
        std::vector<int32_t> expected;
        const int16_t index = node.probes.probeSearchIndex[0];
        if (index >= 0 && index < 4)
            expected.push_back(index);
        else
        {
            for (int32_t p = 0; p < 4; ++p)
            {
                // Node faces lie at half units and probe faces at whole ones, so no boxes merely
                // touch and the volume test is unambiguous.
                if (ReflectionProbeManager::IntersectionVolume(node.probes.probeBounds, m_Probes[size_t(p)].box) > 0)
                    expected.push_back(p);
            }
        }
        ASSERT_EQ(Slice(n), expected) << "node " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Workers, PerNodeReflectionProbesTest, testing::Values(0, 3));
} // namespace
