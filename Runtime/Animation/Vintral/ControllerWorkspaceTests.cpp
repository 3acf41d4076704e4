/*
 * Checks how the controller workspace and the layer scratch record are allocated, initialized,
 * sized and released. A recording allocator logs the requests and the order of the releases, so
 * the tests can compare block sizes, alignments and the teardown sequence as well as field values.
 * The Controller fixture builds its input in a chained allocator of its own, which keeps those
 * blocks out of the recorded log. The last test hands the create and destroy functions to a helper
 * and expects it to report no leaks.
 */
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/ControllerWorkspace.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ControllerWorkspaceTests
{

using namespace vintral;

namespace
{
// Searches in request order, so the first request that returned the address decides. A block that
// was not requested from this allocator gives 0, which fails an expectation of a positive size.
size_t RequestSize(const memory::RecordingAllocator& allocator, const void* block)
{
    for (const memory::RecordingAllocator::Request& r : allocator.requests)
        if (r.block == block)
            return r.size;
    return 0;
}

// Two state machines: the first with 2 motion sets and one state whose trees have 3 and 7
// nodes, the second with 4 motion sets and no states. Parameters: float, bool, trigger, int,
// trigger.
struct Controller
{
    // Backs the records reached from constant; declared first, it is destroyed last.
    memory::ChainedAllocator blob{kMemAnimation};
    ControllerConstant constant;
    Controller()
    {
        constant.m_StateMachineCount = 2;
        constant.m_StateMachineArray.Set(NewBlobArray<OffsetPtr<StateMachineConstant>>(blob, 2));
        // The array holds only offset pointers, so each machine needs its own record before it is
        // dereferenced below.
        for (uint32_t i = 0; i < 2; ++i)
            constant.m_StateMachineArray[i].Set(NewBlobRecord<StateMachineConstant>(blob));
        StateMachineConstant& first = *constant.m_StateMachineArray[0];
        first.m_MotionSetCount = 2;
        first.m_StateConstantCount = 1;
        first.m_StateConstantArray.Set(NewBlobArray<OffsetPtr<StateConstant>>(blob, 1));
        StateConstant* state = NewBlobRecord<StateConstant>(blob);
        first.m_StateConstantArray[0].Set(state);
        state->m_BlendTreeConstantIndexCount = 2;
        state->m_BlendTreeConstantIndexArray.Set(NewBlobArray<int32_t>(blob, 2));
        state->m_BlendTreeConstantCount = 2;
        state->m_BlendTreeConstantArray.Set(NewBlobArray<OffsetPtr<BlendTreeConstant>>(blob, 2));
        for (uint32_t set = 0; set < 2; ++set)
        {
            // Motion set i uses tree i, so the leaf count of the second set can be traced to the
            // 7-node tree.
            state->m_BlendTreeConstantIndexArray[set] = int32_t(set);
            BlendTreeConstant* tree = NewBlobRecord<BlendTreeConstant>(blob);
            tree->m_NodeCount = set == 0 ? 3 : 7;
            state->m_BlendTreeConstantArray[set].Set(tree);
        }
        // This machine has the larger motion set count but no tree, so sizes that follow the sets
        // and sizes that follow the trees can be told apart.
        constant.m_StateMachineArray[1]->m_MotionSetCount = 4;

        // The creation call takes a single type, so the mixed types are written entry by entry
        // afterwards.
        ValueArrayConstant* values = NewValueArrayConstant(kFloatType, 5, blob);
        const uint32_t types[5] = {kFloatType, kBoolType, kTriggerType, kIntType, kTriggerType};
        for (uint32_t i = 0; i < 5; ++i)
            values->m_ValueArray[i].m_Type = types[i];
        constant.m_Values.Set(values);
    }
};
} // namespace

TEST(ControllerWorkspace, LayerScratchHasOneClearedJumpPerLayer)
{
    // Zero layers covers the case without a jump array; three layers give an array of 3 * 24 = 72
    // bytes.
    for (uint32_t layers : {0u, 3u})
    {
        memory::RecordingAllocator allocator;
        LayerScratch* scratch = CreateLayerScratch(layers, allocator);
        ASSERT_NE(scratch, nullptr);
        EXPECT_EQ(allocator.requests[0].size, 32u);
        EXPECT_EQ(allocator.requests[0].alignment, 8u);
        EXPECT_EQ(scratch->m_SpeedMultiplier, 1.0f);
        // The OR is 0 only when both words are 0.
        EXPECT_EQ(scratch->m_Words[0] | scratch->m_Words[1], 0u);
        EXPECT_EQ(scratch->m_Jumps != nullptr, layers > 0);
        if (layers > 0)
        {
            EXPECT_EQ(allocator.requests[1].size, layers * 24u);
            EXPECT_EQ(allocator.requests[1].alignment, 4u);
            // Index 2 is the last of the three jumps, so clearing only the start of the array
            // would not pass.
            EXPECT_EQ(scratch->m_Jumps[2].m_StateID, 0u);
            EXPECT_FALSE(scratch->m_Jumps[2].m_FixedTimeFlag);
        }
        DestroyLayerScratch(scratch, allocator);
        DestroyLayerScratch(nullptr, allocator);
        EXPECT_EQ(allocator.LiveCount(), 0u);
    }
}

TEST(ControllerWorkspace, EachStateMachineGetsAWorkspaceAndAnOutputSizedByItsLargestTree)
{
    Controller c;
    memory::RecordingAllocator allocator;
    ControllerWorkspace* workspace = CreateControllerWorkspace(c.constant, allocator);
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(allocator.requests[0].size, 40u);
    EXPECT_EQ(allocator.requests[0].alignment, 8u);
    ASSERT_EQ(workspace->m_StateMachineCount, 2u);
    // The larger of 3 and 7 nodes, not their sum of 10.
    EXPECT_EQ(workspace->m_Workspaces[0]->m_BlendCapacity, 7);
    EXPECT_EQ(workspace->m_Workspaces[1]->m_BlendCapacity, 0);
    EXPECT_EQ(workspace->m_Workspaces[0]->m_MotionSets->m_Leaves[1]->m_Count, 7u);
    EXPECT_EQ(workspace->m_Workspaces[1]->m_MotionSets->m_Count, 4u);
    EXPECT_EQ(workspace->m_Outputs[1]->m_StateStatus, 128u);
    // Four integers of 4 bytes: the largest motion set count, max(2, 4), rather than the total of
    // 6.
    EXPECT_EQ(RequestSize(allocator, workspace->m_MotionSetIntegers), 4u * 4u);
    // Three bytes match the one bool and the two triggers; triggers alone would give 2.
    EXPECT_EQ(RequestSize(allocator, workspace->m_TriggerResets), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(workspace->m_TriggerResets[i], 0u);

    // The addresses are collected while the workspace still exists, because its fields cannot be
    // read after the destroy call. The list is in the expected release order: the pointer arrays
    // go after the records they lead to, and the workspace itself goes last.
    std::vector<const void*> expected = {workspace->m_Outputs[1],
                                         workspace->m_Workspaces[1],
                                         workspace->m_MotionSetIntegers,
                                         workspace->m_TriggerResets,
                                         workspace->m_Workspaces,
                                         workspace->m_Outputs,
                                         workspace};
    const void* firstOutput = workspace->m_Outputs[0];
    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerWorkspace(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
    // A release entry is an index into requests, so the first one leads back to the block freed
    // first.
    EXPECT_EQ(allocator.requests[allocator.releases[0]].block, firstOutput);
    // The last machine's workspace record, then the controller's own blocks.
    std::vector<const void*> released;
    // Blocks nested inside the machines' workspaces are filtered out, so their release order is
    // not fixed by this test.
    for (size_t i : allocator.releases)
        if (std::find(expected.begin(), expected.end(), allocator.requests[i].block) != expected.end())
            released.push_back(allocator.requests[i].block);
    EXPECT_EQ(released, expected);
}

TEST(ControllerWorkspace, NoStateMachinesGiveEmptyArrays)
{
    ControllerConstant empty;
    memory::RecordingAllocator allocator;
    ControllerWorkspace* workspace = CreateControllerWorkspace(empty, allocator);
    ASSERT_NE(workspace, nullptr);
    // The single request is the workspace record; the empty arrays stay null instead of becoming
    // zero-size blocks.
    EXPECT_EQ(allocator.requests.size(), 1u);
    EXPECT_EQ(workspace->m_StateMachineCount, 0u);
    EXPECT_EQ(workspace->m_Workspaces, nullptr);
    EXPECT_EQ(workspace->m_Outputs, nullptr);
    EXPECT_EQ(workspace->m_MotionSetIntegers, nullptr);
    EXPECT_EQ(workspace->m_TriggerResets, nullptr);
    DestroyControllerWorkspace(workspace, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(ControllerWorkspace, AFailedAllocationLeavesNothingBehind)
{
    Controller c;
    // Captures the constant so that the helper gets a function of the allocator alone.
    const auto workspace = [&](memory::Allocator& a) { return CreateControllerWorkspace(c.constant, a); };
    EXPECT_TRUE(memory::LeaksOnFailure(workspace, DestroyControllerWorkspace).empty());
    // Three layers make the scratch need its second block, the jump array, as well.
    const auto scratch = [](memory::Allocator& a) { return CreateLayerScratch(3, a); };
    EXPECT_TRUE(memory::LeaksOnFailure(scratch, DestroyLayerScratch).empty());
}

} // namespace ControllerWorkspaceTests
