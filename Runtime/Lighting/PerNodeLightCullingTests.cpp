/*
 * Runs the per-node light culling on small hand-made scenes and checks the slices, their order and
 * the off-screen bit, then compares a larger scene with a plain count over all pairs. A test adds
 * nodes and lights, calls Run, which also completes the fence, and only then reads slices. Each
 * test is repeated with different worker counts, so the results must not depend on how the nodes
 * are split into jobs.
 */
#include "Runtime/Lighting/PerNodeLightCulling.h"

#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/LightDataTestSupport.h"
#include "Runtime/Lighting/SharedLightData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The parameter is the number of workers. With 0 no queue is made and a null pointer is passed on.
class PerNodeLightsTest : public testing::TestWithParam<int>
{
  protected:
    void SetUp() override
    {
        if (GetParam() > 0)
            m_Queue = std::make_unique<JobQueue>("Node Lights Test", "NodeLightWorker", GetParam());
    }
    void TearDown() override
    {
        // The fixture keeps the reference that came with each light's creation, and drops it here.
        for (SharedLightData* light : m_Data)
            light->Release();
    }

    // A unit box node at `center` on `layer`, no lightmap.
    RenderNode& AddNode(const Vector3f& center, int32_t layer = 0)
    {
        RenderNode& node = m_Nodes.AddNode();
        node.worldMatrix.SetTranslate(center);
        // The world box, the local box and the matrix have to agree, because a point light is
        // tested against both boxes.
        node.worldBounds = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        node.localBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
        node.lightmapIndex = 0xFFFF;
        node.layer = layer;
        return node;
    }

    // A light record of `group`; directional records take no position.
    VisibleLight& AddLight(int32_t group, int32_t type, const Vector3f& position, float range, float weight = 1.0f)
    {
        SharedLightData* data = LightTestSupport::MakeLightData(type, position, range);
        m_Data.push_back(data);
        // The start of the next group is the end of this one, so the record goes in behind its
        // group's last. Raising the count afterwards shifts the starts of all later groups by one
        // and keeps them in step with the array.
        size_t at = m_Lights.GetGroupStart(group + 1);
        m_Lights.lights.insert(m_Lights.lights.begin() + at, VisibleLight());
        ++m_Lights.counts[group];
        VisibleLight& record = m_Lights.lights[at];
        record.light = data;
        record.type = type;
        record.cullingMask = ~0u;
        record.intensityWeight = weight;
        record.positionAndRange = Vector4f(position.x, position.y, position.z, range);
        record.worldBounds = AABB(position, Vector3f(range, range, range));
        // The reference holds only until the next insertion, which can move the records, so a test
        // has to finish setting up one light before it adds another.
        return record;
    }

    // Reads the end from the next node's offset, which works for the last node because the array
    // has one entry more than there are nodes. The off-screen bit is masked off on both sides, as
    // either offset may carry it.
    std::vector<LightImportance> Slice(uint32_t node) const
    {
        const uint32_t first = m_Out.lightOffsets[node] & ~kNodeLitByOffScreenLight;
        const uint32_t end = m_Out.lightOffsets[node + 1] & ~kNodeLitByOffScreenLight;
        return std::vector<LightImportance>(m_Out.lightEntries.begin() + first, m_Out.lightEntries.begin() + end);
    }

    void Run(int32_t path = 1)
    {
        CullPerNodeLights(path, m_Nodes, m_Lights, m_Out, m_Queue.get());
        // The output arrays are filled by the combining step, so they may be read only after this.
        CompleteFence(m_Out.lightsFence);
    }

    std::unique_ptr<JobQueue> m_Queue;
    RenderNodeQueue m_Nodes{kMemRenderer};
    VisibleLights m_Lights;
    std::vector<SharedLightData*> m_Data;
    PerNodeLighting m_Out;
};

TEST_P(PerNodeLightsTest, NothingToDo)
{
    AddNode(Vector3f(0, 0, 0));
    Run();
    // There is a node but no light, so the call returns before scheduling and leaves the fence and
    // arrays as they were.
    EXPECT_TRUE(m_Out.lightsFence.IsEmpty());
    EXPECT_TRUE(m_Out.lightOffsets.empty());
    EXPECT_TRUE(m_Out.lightEntries.empty());
}

TEST_P(PerNodeLightsTest, SlicesMasksImportanceAndOffScreenBit)
{
    AddNode(Vector3f(0, 0, 0));
    AddNode(Vector3f(0, 0, 0), 5);
    AddNode(Vector3f(20, 0, 0));
    // Lightmapped, and the special no-lightmap value.
    AddNode(Vector3f(0, 0, 0)).lightmapIndex = 3;
    AddNode(Vector3f(0, 0, 0)).lightmapIndex = 0xFFFE;
    VisibleLight& sun = AddLight(kVisibleDirectionalLights, kLightDirectional, Vector3f(0, 0, 0), 1.0f, 0.5f);
    // All lights but the off-screen one leave out layer 5, which is the layer of node 1; the
    // off-screen light is too far away from that node to matter.
    sun.cullingMask = ~(1u << 5);
    sun.bakeKind = 1;
    VisibleLight& point = AddLight(kVisiblePointLights, kLightPoint, Vector3f(2, 0, 0), 4.0f, 1.0f);
    point.cullingMask = ~(1u << 5);
    point.renderMode = 2;
    // Its weight is a tenth of the other point light's at the same distance, so it can come first
    // only through its render mode.
    VisibleLight& important = AddLight(kVisiblePointLights, kLightPoint, Vector3f(-2, 0, 0), 4.0f, 0.1f);
    important.cullingMask = ~(1u << 5);
    important.renderMode = 1;
    // Reaches node 2 alone: 3 above its centre with range 4, but 20 away from the nodes at the
    // origin.
    VisibleLight& offScreen = AddLight(kOffScreenPointLights, kLightPoint, Vector3f(20, 3, 0), 4.0f);
    offScreen.offScreen = 1;
    Run();

    // Five nodes plus the closing offset.
    ASSERT_EQ(m_Out.lightOffsets.size(), 6u);
    // Node 0: the important point (+1000), the sun, then the other point (-1000).
    const std::vector<LightImportance> first = Slice(0);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(m_Lights.lights[size_t(first[0].lightIndex)].renderMode, 1);
    EXPECT_EQ(first[1].lightIndex, 0);
    EXPECT_FLOAT_EQ(first[1].importance, 0.5f);
    EXPECT_EQ(m_Lights.lights[size_t(first[2].lightIndex)].renderMode, 2);
    // 1 / (1 + 25 d^2 / r^2) with d = 2, r = 4, then the bias.
    EXPECT_FLOAT_EQ(first[0].importance, 0.1f / (1.0f + 25.0f * 4.0f / 16.0f) + 1000.0f);
    EXPECT_EQ(m_Out.lightOffsets[0] & kNodeLitByOffScreenLight, 0u);
    // Node 1: its layer is masked out by every light.
    EXPECT_TRUE(Slice(1).empty());
    // An empty slice starts where the next one starts.
    EXPECT_EQ(m_Out.lightOffsets[1], m_Out.lightOffsets[2] & ~kNodeLitByOffScreenLight);
    // Node 2: the sun and, of the points, only the off-screen one.
    ASSERT_EQ(Slice(2).size(), 2u);
    EXPECT_NE(m_Out.lightOffsets[2] & kNodeLitByOffScreenLight, 0u);
    // A lightmapped node skips the sun of bake kind 1; 0xFFFE counts as not lightmapped.
    EXPECT_EQ(Slice(3).size(), 2u);
    EXPECT_EQ(Slice(4).size(), 3u);
    // The closing offset is the entry count itself, without the off-screen bit.
    EXPECT_EQ(m_Out.lightOffsets[5], uint32_t(m_Out.lightEntries.size()));
}

TEST_P(PerNodeLightsTest, DeferredLightsOnlyTheNodesThatNeedIt)
{
    AddNode(Vector3f(0, 0, 0));
    // Light probe use is what makes this node need lights; node 0 has no lightmap and no probes.
    AddNode(Vector3f(0, 0, 0)).rendererFlags = kLightProbeUsageBlendProbes << kRendererLightProbeShift;
    AddLight(kVisibleDirectionalLights, kLightDirectional, Vector3f(0, 0, 0), 1.0f);
    Run(3);
    // The skipped node still has offsets, so its slice can be read and is empty.
    EXPECT_TRUE(Slice(0).empty());
    EXPECT_EQ(Slice(1).size(), 1u);
}

TEST_P(PerNodeLightsTest, ManyNodesAndLightsAgreeWithOneByOne)
{
    // A grid of 20 by 20 nodes, 2 units apart, spread over layers 0 to 2. Each light below leaves
    // out one of these layers.
    for (int i = 0; i < 400; ++i)
        AddNode(Vector3f(float(i % 20) * 2.0f, float(i / 20) * 2.0f, 0.0f), i % 3);
    for (int i = 0; i < 12; ++i)
        AddLight(i % 2 == 0 ? kVisiblePointLights : kOffScreenPointLights, kLightPoint,
                 Vector3f(float(i) * 3.0f, float(i) * 3.0f, 1.0f), 5.0f, 1.0f + float(i))
            .cullingMask = ~(1u << (i % 3));
    Run();
    ASSERT_EQ(m_Out.lightOffsets.size(), 401u);
    for (uint32_t n = 0; n < 400; ++n)
    {
        const RenderNode& node = m_Nodes.GetNode(n);
        size_t expected = 0;
        for (const VisibleLight& light : m_Lights.lights)
        {
            // The world box test alone gives the right count here, since the nodes are only moved,
            // never rotated, and both boxes cover the same space.
            if (((light.cullingMask >> node.layer) & 1) != 0 &&
                SphereIntersectsAABB(node.worldBounds, light.positionAndRange))
                ++expected;
        }
        const std::vector<LightImportance> slice = Slice(n);
        ASSERT_EQ(slice.size(), expected) << n;
        // Equal neighbours are allowed, as the sort promises no order between lights of the same
        // importance.
        for (size_t i = 1; i < slice.size(); ++i)
            EXPECT_GE(slice[i - 1].importance, slice[i].importance);
    }
}

INSTANTIATE_TEST_SUITE_P(Workers, PerNodeLightsTest, testing::Values(0, 1, 3));
} // namespace
