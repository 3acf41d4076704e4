/*
 * Checks the sort keys field by field for one node and one material. The fixture builds a caster
 * with two entries, and its Sort helper returns their keys for a chosen depth; the tests then mask
 * out single fields or change the node's flags before sorting.
 */
#include "Runtime/Camera/RenderLoops/ShadowCasterSortEntry.h"

#include "Runtime/Camera/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// z' = 0.5 z (w = 1): the depth is half the caster's z.
Matrix4x4f HalfDepth()
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(2, 2) = 0.5f;
    return matrix;
}

// One node with one caster of two entries (sub-meshes 2 and 5) of one material.
class ShadowCasterSortEntryTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_Material = VORUN_NEW(SharedMaterialData, kMemTempAlloc)(MemLabelId(kMemTempAlloc));
        m_Material->stateHash = 77;
        RenderNode& node = m_Nodes.AddNode();
        // Wider than the 15-bit field on purpose, so the tests see the top bit cut off.
        node.batchingKey = 0x12345;
        m_Entries.resize(2);
        m_Entries[0].subMeshIndex = 2;
        m_Entries[1].subMeshIndex = 5;
        for (ShadowCasterEntry& entry : m_Entries)
            entry.material = m_Material;
    }
    void TearDown() override { m_Material->Release(); }

    RenderNode& Node() { return m_Nodes.GetNode(0); }

    // The keys of the two entries for a caster whose bounds centre is at z.
    std::vector<ShadowCasterSortEntry> Sort(float z, const Matrix4x4f& viewProjection = HalfDepth())
    {
        // The caster only points at these bounds. They have to outlive the call below, but the
        // returned entries don't refer to them.
        const AABB bounds(Vector3f(3.0f, 4.0f, z), Vector3f(1.0f, 1.0f, 1.0f));
        ShadowCasterGroup caster;
        caster.bounds = &bounds;
        caster.casterFirst = 0;
        caster.casterEnd = 2;
        // Starts with one slot counted as used, to show that entries are appended at count. The
        // unused slot is removed again before returning.
        std::vector<ShadowCasterSortEntry> out(3);
        size_t count = 1;
        AddShadowCasterSortEntries(caster, 6, m_Nodes, m_Entries.data(), viewProjection, count, out.data());
        EXPECT_EQ(count, 3u);
        out.erase(out.begin());
        return out;
    }

    RenderNodeQueue m_Nodes{MemLabelId(kMemTempAlloc)};
    std::vector<ShadowCasterEntry> m_Entries;
    SharedMaterialData* m_Material = nullptr;
};

TEST_F(ShadowCasterSortEntryTest, DepthIsQuantisedClampedAndNeverNegative)
{
    const struct
    {
        float z;
        uint64_t bits;
    } cases[] = {{0.0f, 0}, {1.0f, 8191}, {2.0f, 16383}, {5.0f, 16383}, {-1.0f, 0}};
    // Under HalfDepth, z 1 gives 0.5 * 16383 = 8191.5, cut to 8191. At z 5 the depth of 2.5 is
    // clamped to 1, and the negative depth becomes 0.
    for (const auto& c : cases)
        EXPECT_EQ(Sort(c.z)[0].key & 0xFFFF, c.bits) << c.z;
    Matrix4x4f degenerate = HalfDepth();
    // With the last row all zero, w is 0, and z is 0 at the origin. The division yields
    // not-a-number, which must end up as depth 0.
    degenerate.Get(3, 3) = 0.0f;
    degenerate.Get(2, 3) = 0.0f;
    const AABB origin(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    ShadowCasterGroup caster;
    caster.bounds = &origin;
    caster.casterEnd = 1;
    ShadowCasterSortEntry entry{};
    size_t count = 0;
    AddShadowCasterSortEntries(caster, 0, m_Nodes, m_Entries.data(), degenerate, count, &entry);
    EXPECT_EQ(entry.key & 0xFFFF, 0u);
}

TEST_F(ShadowCasterSortEntryTest, CastersOfOneMeshAndPassDifferOnlyInTheirDepthBits)
{
    // The depths 0.25 and 0.75 become 4095 and 12287, so the nearer caster sorts first.
    const std::vector<ShadowCasterSortEntry> near = Sort(0.5f);
    const std::vector<ShadowCasterSortEntry> far = Sort(1.5f);
    EXPECT_LT(near[0].key, far[0].key);
    EXPECT_EQ(near[0].key & ~uint64_t(0xFFFF), far[0].key & ~uint64_t(0xFFFF));
    EXPECT_EQ((near[0].key >> 16) & 0xFF, 2u);
    EXPECT_EQ((near[1].key >> 16) & 0xFF, 5u);
    EXPECT_EQ((near[0].key >> 24) & 0x7FFF, 0x2345u);
    EXPECT_EQ((near[0].key >> 39) & 1, 0u);
    EXPECT_EQ((near[0].key >> 40) & 0x7FFFFF, 77u);
    EXPECT_EQ(near[0].key >> 63, 0u);
    for (uint32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(near[i].casterIndex, 6u);
        EXPECT_EQ(near[i].casterEntryIndex, i);
    }
}

TEST_F(ShadowCasterSortEntryTest, StaticBatchesSortByTheirFirstSubMeshAndTheFlagsTakeTheirBits)
{
    Node().staticBatchSubMeshCount = 3;
    // Above 16383, so it can't be mistaken for a depth; z 1 would have given 8191.
    Node().firstSubMesh = 40000;
    Node().transformType = kRenderNodeOddNegativeScale;
    // Puts 2, two-sided casting, into the bits above the six of the renderer kind.
    Node().rendererType = 2u << 6;
    for (const ShadowCasterSortEntry& entry : Sort(1.0f))
    {
        EXPECT_EQ(entry.key & 0xFFFF, 40000u);
        // Sub-meshes 2 and 5 are left out of the keys of a statically batched node.
        EXPECT_EQ((entry.key >> 16) & 0xFF, 0u);
        EXPECT_EQ((entry.key >> 39) & 1, 1u);
        EXPECT_EQ(entry.key >> 63, 1u);
    }
}
} // namespace
