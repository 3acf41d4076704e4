/*
 * Checks that the destroy functions give back every block of a constant built from separate
 * allocations, and in the expected order. A RecordingAllocator keeps the requests in a list and
 * logs each release as the index of its request; the tests compare that log and the number of live
 * blocks with what they built.
 */
#include "Runtime/Animation/Vintral/ControllerConstant.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"

#include <gtest/gtest.h>

#include <vector>

namespace ConstantReleaseTests
{

using namespace vintral;

namespace
{
// Sets the count and the array in one step so that the two agree.
template <typename T> void Fill(OffsetPtr<T>& pointer, uint32_t& count, uint32_t n, memory::Allocator& allocator)
{
    count = n;
    pointer.Set(NewBlobArray<T>(allocator, n));
}
} // namespace

TEST(ConstantRelease, ABlendTreeBuiltPieceByPieceIsReleasedWhole)
{
    memory::RecordingAllocator allocator;
    BlendTreeConstant* tree = NewBlobRecord<BlendTreeConstant>(allocator);
    tree->m_NodeCount = 3;
    tree->m_NodeArray.Set(NewBlobArray<OffsetPtr<BlendTreeNodeConstant>>(allocator, 3));

    // A 2D node with two neighbour lists.
    BlendTreeNodeConstant* planar = NewBlobRecord<BlendTreeNodeConstant>(allocator);
    planar->m_ChildCount = 2;
    planar->m_ChildIndices.Set(NewBlobArray<uint32_t>(allocator, 2));
    Blend2dDataConstant* data2d = NewBlobRecord<Blend2dDataConstant>(allocator);
    Fill(data2d->m_ChildPositionArray, data2d->m_ChildPositionCount, 2, allocator);
    Fill(data2d->m_ChildMagnitudeArray, data2d->m_ChildMagnitudeCount, 2, allocator);
    Fill(data2d->m_ChildPairVectorArray, data2d->m_ChildPairVectorCount, 4, allocator);
    Fill(data2d->m_ChildPairAvgMagInvArray, data2d->m_ChildPairAvgMagInvCount, 4, allocator);
    Fill(data2d->m_ChildNeighborListArray, data2d->m_ChildNeighborListCount, 2, allocator);
    // The lists get lengths 1 and 2, each with a block of its own, so the release has to walk the
    // list array before freeing it.
    for (uint32_t i = 0; i < 2; ++i)
    {
        MotionNeighborList& list = data2d->m_ChildNeighborListArray[i];
        Fill(list.m_NeighborArray, list.m_NeighborCount, 1 + i, allocator);
    }
    planar->m_Blend2dData.Set(data2d);
    tree->m_NodeArray[0].Set(planar);

    // A 1D node with a direct record beside it.
    BlendTreeNodeConstant* linear = NewBlobRecord<BlendTreeNodeConstant>(allocator);
    Blend1dDataConstant* data1d = NewBlobRecord<Blend1dDataConstant>(allocator);
    Fill(data1d->m_ChildThresholdArray, data1d->m_ChildThresholdCount, 2, allocator);
    linear->m_Blend1dData.Set(data1d);
    // This node carries two kinds of data record at once, so the release must look at each pointer
    // by itself rather than pick one kind.
    BlendDirectDataConstant* direct = NewBlobRecord<BlendDirectDataConstant>(allocator);
    Fill(direct->m_ChildBlendEventIDArray, direct->m_ChildBlendEventIDCount, 2, allocator);
    linear->m_BlendDirectData.Set(direct);
    tree->m_NodeArray[1].Set(linear);

    // A leaf with nothing of its own.
    tree->m_NodeArray[2].Set(NewBlobRecord<BlendTreeNodeConstant>(allocator));

    // Saved before the destruction, because planar itself is freed by it.
    const void* firstChildIndices = planar->m_ChildIndices.Get();
    DestroyBlendTreeConstant(tree, allocator);
    // A null tree is accepted and releases nothing.
    DestroyBlendTreeConstant(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
    EXPECT_EQ(allocator.unknownReleases, 0);
    const std::vector<size_t>& r = allocator.releases;
    // Protects the r.size() - 2 below, which would wrap around on a log that is too short.
    ASSERT_GE(r.size(), 4u);
    auto block = [&](size_t i) { return allocator.requests[r[i]].block; };
    // Child indices open the first node, the node closes it; the node array and the tree go last.
    EXPECT_EQ(block(0), firstChildIndices);
    EXPECT_EQ(block(r.size() - 1), tree);
    // Request 1 is the node array, since the tree was allocated first as request 0.
    EXPECT_EQ(r[r.size() - 2], 1u);
}

TEST(ConstantRelease, TheControllerShellFreesItsTwoArraysAndItself)
{
    memory::RecordingAllocator allocator;
    ControllerConstant* constant = NewBlobRecord<ControllerConstant>(allocator);
    Fill(constant->m_LayerArray, constant->m_LayerCount, 2, allocator);
    Fill(constant->m_StateMachineArray, constant->m_StateMachineCount, 1, allocator);
    DestroyControllerConstantShell(constant, allocator);
    DestroyControllerConstantShell(nullptr, allocator);
    // The constant is request 0, the layer array 1 and the state machine array 2. The arrays go
    // first because the constant holds the pointers to them.
    EXPECT_EQ(allocator.releases, (std::vector<size_t>{1, 2, 0}));
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

} // namespace ConstantReleaseTests
