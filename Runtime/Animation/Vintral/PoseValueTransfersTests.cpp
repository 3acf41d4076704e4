/*
 * Runs the pose transfers on a four-node chain whose defaults, values and untouched outputs have
 * different x positions. TransferFixture builds the skeleton, poses, values and bindings and
 * releases them, so each case starts from fresh data. The tests then change single bindings or
 * indices and read the result through Xs or straight from the value arrays. The last part stores a
 * pose and fills it back.
 */
#include "Runtime/Animation/Vintral/PoseValueTransfers.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vintral;
using memory::RecordingAllocator;

namespace
{
// A chain 0 <- 1 <- 2 <- 3; values for three positions, rotations and scales. Node n binds
// value n - 1 (node 0 is unbound), and its binding index is n.
struct TransferFixture
{
    // Declared first because the initializers below allocate from it, and members are initialized
    // in declaration order. It is also destroyed last, after the destructor body has handed the
    // blocks back.
    RecordingAllocator allocator;
    Skeleton* skeleton = MakeSkeleton(4, 0, allocator);
    SkeletonPose* defaults = NewSkeletonPose(*skeleton, allocator);
    SkeletonPose* out = NewSkeletonPose(*skeleton, allocator);
    ValueArrayConstant* constant;
    ValueArray* values;
    NodeValueBinding bindings[4];
    int32_t nodeToBinding[4] = {0, 1, 2, 3};

    TransferFixture()
    {
        for (uint32_t n = 0; n < 4; ++n)
        {
            // Node 0 gets parent -1 and becomes the root.
            skeleton->m_Node[n].m_ParentId = int32_t(n) - 1;
            // An x of -1 marks a default, since bound values have x of 1 to 3 and untouched
            // outputs 0. The z tells which node the default came from.
            defaults->m_X[n].t = float3(-1, -1, float(n));
        }
        constant = NewValueArrayConstant(kLastType, 9, allocator);
        // Three values of each kind: entry 4, for example, is of kind 4 / 3 = 1, a quaternion,
        // with index 4 % 3 = 1 within its kind. The entries must be filled in before the value
        // array is made from them.
        for (uint32_t i = 0; i < 9; ++i)
        {
            const uint32_t kinds[3] = {kPositionType, kQuaternionType, kScaleType};
            constant->m_ValueArray[i].m_Type = kinds[i / 3];
            constant->m_ValueArray[i].m_Index = i % 3;
        }
        values = NewValueArray(*constant, allocator);
        for (uint32_t v = 0; v < 3; ++v)
        {
            values->m_PositionValues[v] = float3(float(v + 1), 0, 0);
            values->m_ScaleValues[v] = float3(2, 2, 2);
        }
        for (int32_t n = 1; n < 4; ++n)
            bindings[n] = NodeValueBinding{n - 1, n - 1, n - 1};
    }
    // Releases in the reverse order of creation.
    ~TransferFixture()
    {
        FreeValueArray(values, allocator);
        FreeValueArrayConstant(constant, allocator);
        FreeSkeletonPose(out, allocator);
        FreeSkeletonPose(defaults, allocator);
        FreeSkeleton(skeleton, allocator);
    }
    // The x of each node's output position, 0 where untouched.
    std::vector<float> Xs() const
    {
        std::vector<float> xs;
        for (uint32_t n = 0; n < 4; ++n)
            xs.push_back(out->m_X[n].t.x);
        return xs;
    }
};
} // namespace

TEST(PoseValueTransfers, PoseFromValuesWithDefaultsExclusionsAndAFirstNode)
{
    TransferFixture f;
    // Only the scale of node 2 loses its binding; its position must still come from the values.
    f.bindings[2].m_ScaleIndex = -1;
    FillPoseFromValues(4, *f.defaults, *f.values, f.bindings, *f.out, nullptr, 0);
    EXPECT_EQ(f.Xs(), (std::vector<float>{-1, 1, 2, 3}));
    EXPECT_EQ(f.out->m_X[0].t, float4(-1, -1, 0, 0)) << "unbound node from the default pose";
    EXPECT_EQ(f.out->m_X[2].s, float4(1, 1, 1, 0)) << "unbound part from the default pose";
    EXPECT_EQ(f.out->m_X[3].s, float4(2, 2, 2, 0));

    TransferFixture g;
    // The entry 0 for node 2 excludes it, as any entry but -1 does. Node 0 lies before the first
    // node, so it stays at 0 instead of taking the default's -1.
    const int32_t exclusion[4] = {-1, -1, 0, -1};
    FillPoseFromValues(4, *g.defaults, *g.values, g.bindings, *g.out, exclusion, 1);
    EXPECT_EQ(g.Xs(), (std::vector<float>{0, 1, 0, 3}));
}

// From node 3 with stop node 1, only nodes 2 and 3 are written. A stop node of -1 lets the walk
// reach the root, whose unbound position comes out as the default's -1. Equal node and stop node
// write nothing.
TEST(PoseValueTransfers, ChainsStopBelowTheStopNode)
{
    struct Case
    {
        int32_t node, stop;
        std::vector<float> xs;
    };
    for (const Case& c :
         {Case{3, -1, {-1, 1, 2, 3}}, Case{3, 1, {0, 0, 2, 3}}, Case{2, 2, {0, 0, 0, 0}}, Case{1, -1, {-1, 1, 0, 0}}})
    {
        TransferFixture f;
        FillPoseFromValuesAlongChain(*f.skeleton, *f.defaults, *f.values, f.bindings, f.nodeToBinding, *f.out, c.node,
                                     c.stop);
        EXPECT_EQ(f.Xs(), c.xs) << c.node << " to " << c.stop;
    }
    // A node without a binding index is left alone.
    TransferFixture f;
    // The missing index skips node 2 alone; the walk still reaches nodes 1 and 0 above it.
    f.nodeToBinding[2] = -1;
    FillPoseFromValuesAlongChain(*f.skeleton, *f.defaults, *f.values, f.bindings, f.nodeToBinding, *f.out, 3, -1);
    EXPECT_EQ(f.Xs(), (std::vector<float>{-1, 1, 0, 3}));
}

TEST(PoseValueTransfers, StoringWritesOnlyBoundParts)
{
    TransferFixture f;
    for (uint32_t n = 0; n < 4; ++n)
        f.out->m_X[n].t = float3(10.0f * float(n), 0, 0);
    // Value 0 must keep the fixture's 1 because node 1 no longer names it. The rotation of node 1
    // is still bound, so the pose's identity is stored in quaternion 0.
    f.bindings[1].m_PositionIndex = -1;
    StorePoseInValues(4, *f.out, f.bindings, *f.values);
    EXPECT_EQ(f.values->m_PositionValues[0].x, 1.0f) << "node 1's position is not bound";
    EXPECT_EQ(f.values->m_PositionValues[1].x, 20.0f);
    EXPECT_EQ(f.values->m_PositionValues[2].x, 30.0f);
    EXPECT_EQ(f.values->m_QuaternionValues[0], kQuaternionIdentity);

    TransferFixture g;
    for (uint32_t n = 0; n < 4; ++n)
        g.out->m_X[n].t = float3(10.0f * float(n), 0, 0);
    // Only node 3 lies below the stop node, so value 1, bound to node 2, keeps its initial 2.
    StorePoseInValuesAlongChain(*g.skeleton, *g.out, g.bindings, g.nodeToBinding, *g.values, 3, 2);
    EXPECT_EQ(g.values->m_PositionValues[1].x, 2.0f) << "the stop node is not stored";
    EXPECT_EQ(g.values->m_PositionValues[2].x, 30.0f);

    // Stored, then filled back: the same pose.
    TransferFixture h;
    // A different rotation for each node would expose a mix-up of indices.
    for (uint32_t n = 1; n < 4; ++n)
        h.out->m_X[n].q = QuatNormalize(float4(float(n), 1, 0, 1));
    StorePoseInValues(4, *h.out, h.bindings, *h.values);
    SkeletonPose* back = NewSkeletonPose(*h.skeleton, h.allocator);
    // Node 0 is unbound, so its rotation comes from the default argument. Passing the stored pose
    // itself there makes all four nodes comparable, and since values are only copied, they must
    // match exactly.
    FillPoseFromValues(4, *h.out, *h.values, h.bindings, *back, nullptr, 0);
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(back->m_X[n].q, h.out->m_X[n].q) << n;
    FreeSkeletonPose(back, h.allocator);
}
