/*
 * Checks the records of a state machine through the functions that create, search and free them.
 * Blob constants are built in a chained allocator, while the runtime records come from a recording
 * allocator, whose request and release lists let the tests pin down sizes, alignments and the
 * order of freeing. A release entry is compared with the position of its request, so 0 means the
 * first block asked for. The last test covers the check that stops an update.
 */
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/StateMachineInput.h"
#include "Runtime/Animation/Vintral/StateMachineRecords.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <gtest/gtest.h>

using namespace vintral;

namespace
{
// Makes n records of one type plus the array that points at them, and writes the matching count in
// the same call so that count and array cannot disagree. The array and the records come from the
// allocator passed in, which therefore has to outlive the constant.
template <typename T>
void AddRecords(OffsetPtr<OffsetPtr<T>>& array, uint32_t& count, uint32_t n, memory::ChainedAllocator& allocator)
{
    count = n;
    array.Set(NewBlobArray<OffsetPtr<T>>(allocator, n));
    for (uint32_t i = 0; i < n; ++i)
        array[i].Set(NewBlobRecord<T>(allocator));
}

// Three states with ids (name, path, full path): (1, 2, 3), (4, 5, 1), (6, 7, 8); each state and
// the any-state list have two transitions.
struct Machine
{
    // Declared before the constant, so it is destroyed after it: members go in reverse order of
    // declaration.
    memory::ChainedAllocator allocator{kMemAnimation};
    StateMachineConstant constant;
    Machine()
    {
        AddRecords(constant.m_StateConstantArray, constant.m_StateConstantCount, 3, allocator);
        const uint32_t ids[3][3] = {{1, 2, 3}, {4, 5, 1}, {6, 7, 8}};
        for (uint32_t i = 0; i < 3; ++i)
        {
            StateConstant& state = *constant.m_StateConstantArray[i];
            state.m_NameID = ids[i][0];
            state.m_PathID = ids[i][1];
            state.m_FullPathID = ids[i][2];
            AddRecords(state.m_TransitionConstantArray, state.m_TransitionConstantCount, 2, allocator);
        }
        AddRecords(constant.m_AnyStateTransitionConstantArray, constant.m_AnyStateTransitionConstantCount, 2,
                   allocator);
        // The last state rather than state 0, so a runtime state that merely stayed zeroed would
        // not pass for one that took the default.
        constant.m_DefaultState = 2;
        constant.m_MotionSetCount = 3;
    }
};
} // namespace

// Each state is asked for by its name, path and full path ids. Id 9 belongs to no state, and a
// constant without states also yields -1.
TEST(StateMachineRecords, FindStateIndexByAnyOfItsIds)
{
    Machine m;
    struct Case
    {
        uint32_t id;
        int32_t index;
    };
    // Id 1 is state 0's name and state 1's full path: the lower index wins.
    for (const Case& test :
         {Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{4, 1}, Case{5, 1}, Case{7, 2}, Case{8, 2}, Case{9, -1}})
        EXPECT_EQ(FindStateIndexByID(m.constant, test.id), test.index) << test.id;
    StateMachineConstant empty;
    EXPECT_EQ(FindStateIndexByID(empty, 1), -1);
}

TEST(StateMachineRecords, ActiveTransition)
{
    Machine m;
    StateMachineRuntimeState state;
    // The transition index and source keep their initial -1, so being in a transition is not
    // enough to get a constant back.
    state.m_InTransition = true;
    EXPECT_EQ(GetActiveTransitionConstant(m.constant, state), nullptr) << "a jump requested by script";
    state.m_TransitionIndex = 1;
    state.m_TransitionSourceStateIndex = 2;
    EXPECT_EQ(GetActiveTransitionConstant(m.constant, state),
              m.constant.m_StateConstantArray[2]->m_TransitionConstantArray[1].Get());
    // The index stays 1 and only the source changes, which moves the lookup from state 2's list to
    // the any-state list.
    state.m_TransitionSourceStateIndex = -1;
    EXPECT_EQ(GetActiveTransitionConstant(m.constant, state), m.constant.m_AnyStateTransitionConstantArray[1].Get());
}

TEST(StateMachineRecords, RuntimeStateCreationAndRelease)
{
    Machine m;
    memory::RecordingAllocator allocator;
    StateMachineRuntimeState* state = NewStateMachineRuntimeState(m.constant, allocator);
    // One request for the record and one for the weights.
    ASSERT_EQ(allocator.requests.size(), 2u);
    EXPECT_EQ(allocator.requests[0].size, 120u);
    EXPECT_EQ(allocator.requests[0].alignment, 8u);
    // Three motion sets with one four-byte float each: 3 * 4 = 12 bytes.
    EXPECT_EQ(allocator.requests[1].size, 12u);
    EXPECT_EQ(state->m_CurrentStateIndex, 2u);
    EXPECT_EQ(state->m_MotionSetCount, 3u);
    EXPECT_EQ(state->m_MotionSetAutoWeightArray[2], 0.0f);
    EXPECT_EQ(state->m_TransitionIndex, -1);
    EXPECT_EQ(state->m_TransitionSourceStateIndex, -1);
    EXPECT_EQ(state->m_TransitionType, 1u);
    EXPECT_FALSE(state->m_InTransition);
    FreeStateMachineRuntimeState(state, allocator);
    // The weights, then the record.
    ASSERT_EQ(allocator.releases.size(), 2u);
    // Request 1 goes first because the pointer to the weights lives in the record, request 0, and
    // is needed until they are freed.
    EXPECT_EQ(allocator.releases[0], 1u);
    EXPECT_EQ(allocator.releases[1], 0u);
    FreeStateMachineRuntimeState(nullptr, allocator);

    // No states and no motion sets: the stored default, no weights.
    StateMachineConstant empty;
    // Index 5 lies outside the empty state list; creation copies it without a range check.
    empty.m_DefaultState = 5;
    StateMachineRuntimeState* bare = NewStateMachineRuntimeState(empty, allocator);
    EXPECT_EQ(bare->m_CurrentStateIndex, 5u);
    EXPECT_TRUE(bare->m_MotionSetAutoWeightArray.IsNull());
    FreeStateMachineRuntimeState(bare, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

// The index array stands between motion set and tree. Its values 1, -1, 0 differ from the motion
// set numbers, so using the motion set directly as a tree index would fail here.
TEST(StateMachineRecords, StateBlendTreeByMotionSet)
{
    memory::ChainedAllocator allocator(kMemAnimation);
    StateConstant state;
    AddRecords(state.m_BlendTreeConstantArray, state.m_BlendTreeConstantCount, 2, allocator);
    state.m_BlendTreeConstantIndexCount = 3;
    state.m_BlendTreeConstantIndexArray.Set(NewBlobArray<int32_t>(allocator, 3));
    state.m_BlendTreeConstantIndexArray[0] = 1;
    state.m_BlendTreeConstantIndexArray[1] = -1;
    state.m_BlendTreeConstantIndexArray[2] = 0;
    EXPECT_EQ(GetStateBlendTree(state, 0), state.m_BlendTreeConstantArray[1].Get());
    EXPECT_EQ(GetStateBlendTree(state, 1), nullptr);
    EXPECT_EQ(GetStateBlendTree(state, 2), state.m_BlendTreeConstantArray[0].Get());
}

namespace
{
// Gives the state blend trees of the node counts, one per motion set (0 = no tree).
void GiveTrees(StateConstant& state, std::initializer_list<uint32_t> nodeCounts, memory::ChainedAllocator& allocator)
{
    // A tree record is made for every entry, also for a count of 0, which keeps tree index and
    // motion set equal. For the counts 3, 0, 2 the index array becomes 0, -1, 2, and tree 1 exists
    // but is not referred to.
    const uint32_t n = uint32_t(nodeCounts.size());
    state.m_BlendTreeConstantIndexCount = n;
    state.m_BlendTreeConstantIndexArray.Set(NewBlobArray<int32_t>(allocator, n));
    AddRecords(state.m_BlendTreeConstantArray, state.m_BlendTreeConstantCount, n, allocator);
    uint32_t set = 0;
    for (uint32_t nodes : nodeCounts)
    {
        state.m_BlendTreeConstantIndexArray[set] = nodes == 0 ? -1 : int32_t(set);
        state.m_BlendTreeConstantArray[set]->m_NodeCount = nodes;
        ++set;
    }
}
} // namespace

// The maximum runs over the states and, within each, over the machine's motion sets. The fresh
// machine has no trees at all and gives 0.
TEST(StateMachineRecords, LargestTreeOverStatesAndMotionSets)
{
    Machine m;
    EXPECT_EQ(LargestBlendTreeNodeCount(m.constant), 0u);
    GiveTrees(*m.constant.m_StateConstantArray[0], {3, 0, 2}, m.allocator);
    GiveTrees(*m.constant.m_StateConstantArray[2], {0, 5, 0}, m.allocator);
    EXPECT_EQ(LargestBlendTreeNodeCount(m.constant), 5u);
    // A tree past the machine's motion sets is not reached.
    GiveTrees(*m.constant.m_StateConstantArray[1], {0, 0, 0, 9}, m.allocator);
    // The tree of 9 nodes belongs to motion set 3, while the machine has sets 0 to 2, so the
    // result remains 5.
    EXPECT_EQ(LargestBlendTreeNodeCount(m.constant), 5u);
    // With only motion set 0 left, the states offer 3, none and none; the 5 of state 2 sits in set
    // 1 and drops out.
    m.constant.m_MotionSetCount = 1;
    EXPECT_EQ(LargestBlendTreeNodeCount(m.constant), 3u);
}

TEST(StateMachineRecords, OutputStartsWithNothingToReport)
{
    Machine m;
    memory::RecordingAllocator allocator;
    StateMachineOutput* output = NewStateMachineOutput(m.constant, 4, allocator);
    ASSERT_NE(output, nullptr);
    // A single request, despite three motion sets and a blend capacity of 4: the mixer array is
    // not allocated with the output.
    ASSERT_EQ(allocator.requests.size(), 1u);
    EXPECT_EQ(allocator.requests[0].size, 32u);
    EXPECT_EQ(allocator.requests[0].alignment, 8u);
    EXPECT_EQ(output->m_StateStatus, 128u);
    EXPECT_EQ(output->m_StartStatus, 128u);
    EXPECT_EQ(output->m_InterruptionStatus, 128u);
    EXPECT_EQ(output->m_Mixers, nullptr);
    EXPECT_FALSE(output->m_IKOnFeet || output->m_DefaultPose || output->m_Interrupted || output->m_Completed);
    FreeStateMachineOutput(output, allocator);
    FreeStateMachineOutput(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(StateMachineRecords, WorkspaceHasOneLookupLeafListAndBuffersPerMotionSet)
{
    Machine m;
    // State 1 alone has trees, of 2 and 6 nodes. The 6 sets the buffer size for all three motion
    // sets, including the last, which has no tree.
    GiveTrees(*m.constant.m_StateConstantArray[1], {2, 6, 0}, m.allocator);
    memory::RecordingAllocator allocator;
    StateMachineWorkspace* workspace = NewStateMachineWorkspace(m.constant, 4, allocator);
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(allocator.requests[0].size, 32u);
    EXPECT_EQ(allocator.requests[0].alignment, 8u);
    EXPECT_EQ(workspace->m_BlendCapacity, 4);
    EXPECT_EQ(workspace->m_Parameters, nullptr);
    EXPECT_EQ(workspace->m_TriggerResets, nullptr);
    const MotionSetWorkspace& sets = *workspace->m_MotionSets;
    ASSERT_EQ(sets.m_Count, 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sets.m_Lookups[i]->m_Constant, nullptr);
        EXPECT_EQ(sets.m_Lookups[i]->m_Values, nullptr);
        // The leaf count is already the capacity passed in, 4, so index 3 below is the last leaf.
        EXPECT_EQ(sets.m_Leaves[i]->m_Count, 4u);
        EXPECT_EQ(sets.m_Leaves[i]->m_Leaves[3].m_ReciprocalDuration, 1.0f);
        // Every motion set's buffers hold the machine's largest tree.
        ASSERT_NE(sets.m_Buffers[i]->m_Pairs, nullptr);
        // Finds the request behind the pairs pointer to read its size: 6 nodes at 8 bytes each.
        for (const memory::RecordingAllocator::Request& r : allocator.requests)
            if (r.block == sets.m_Buffers[i]->m_Pairs)
            {
                EXPECT_EQ(r.size, 6u * 8u);
            }
    }
    // Both addresses are noted before the release and afterwards only compared with recorded
    // blocks, not dereferenced.
    const void* lastBuffers = sets.m_Buffers[2];
    const void* setsRecord = workspace->m_MotionSets;
    FreeStateMachineWorkspace(workspace, allocator);
    FreeStateMachineWorkspace(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
    // Counted from the end, the releases are the workspace, the motion-set record, three arrays
    // and, sixth, the last motion set's buffers. Owners go after what they point to, since their
    // pointers are needed to reach it.
    const size_t n = allocator.releases.size();
    EXPECT_EQ(allocator.releases[n - 1], 0u);
    EXPECT_EQ(allocator.requests[allocator.releases[n - 2]].block, setsRecord);
    EXPECT_EQ(allocator.requests[allocator.releases[n - 6]].block, lastBuffers);

    // Without motion sets the motion-set record still exists, but its count is 0 and its lookup
    // array is null.
    StateMachineConstant empty;
    StateMachineWorkspace* bare = NewStateMachineWorkspace(empty, 0, allocator);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->m_MotionSets->m_Count, 0u);
    EXPECT_EQ(bare->m_MotionSets->m_Lookups, nullptr);
    FreeStateMachineWorkspace(bare, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(StateMachineRecords, ParameterLookupKeepsItsConstant)
{
    // The constant comes from its own allocator, so request 0 of the recording one is the lookup
    // itself: two pointers, 16 bytes.
    memory::ChainedAllocator blob(kMemAnimation);
    ValueArrayConstant* constant = NewValueArrayConstant(kFloatType, 1, blob);
    memory::RecordingAllocator allocator;
    ParameterLookup* lookup = CreateParameterLookup(constant, allocator);
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(allocator.requests[0].size, 16u);
    EXPECT_EQ(allocator.requests[0].alignment, 8u);
    EXPECT_EQ(lookup->m_Constant, constant);
    EXPECT_EQ(lookup->m_Values, nullptr);
    DestroyParameterLookup(lookup, allocator);
    DestroyParameterLookup(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(StateMachineRecords, AFailedWorkspaceAllocationLeavesNothingBehind)
{
    Machine m;
    GiveTrees(*m.constant.m_StateConstantArray[1], {2, 6, 0}, m.allocator);
    // Fixes the constant and the capacity, leaving the allocator as the only argument, so that the
    // helper can supply its own.
    const auto create = [&](memory::Allocator& a) { return NewStateMachineWorkspace(m.constant, 4, a); };
    EXPECT_TRUE(memory::LeaksOnFailure(create, FreeStateMachineWorkspace).empty());
}

TEST(StateMachineRecords, AnUpdateStopsOnlyWhenItsContextReportsTheControllerInvalid)
{
    // Overrides the validity answer alone. The input holds a pointer to this object, so changing
    // the flag later is seen without setting the input again.
    struct Context final : ControllerBehaviourContext
    {
        bool valid = true;
        bool IsControllerValid() const override { return valid; }
    } context;
    StateMachineInput input;
    EXPECT_FALSE(IsStateMachineUpdateStopped(input)) << "without a context";
    input.m_BehaviourContext = &context;
    EXPECT_FALSE(IsStateMachineUpdateStopped(input));
    context.valid = false;
    EXPECT_TRUE(IsStateMachineUpdateStopped(input));
}
