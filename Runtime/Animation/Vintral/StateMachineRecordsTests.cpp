#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/StateMachineRecords.h"

#include <gtest/gtest.h>

using namespace vintral;

namespace
{
template <typename T>
void Add(OffsetPtr<OffsetPtr<T>>& array, uint32_t& count, uint32_t n, memory::ChainedAllocator& allocator)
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
    memory::ChainedAllocator allocator{kMemAnimation};
    StateMachineConstant constant;
    Machine()
    {
        Add(constant.m_StateConstantArray, constant.m_StateConstantCount, 3, allocator);
        const uint32_t ids[3][3] = {{1, 2, 3}, {4, 5, 1}, {6, 7, 8}};
        for (uint32_t i = 0; i < 3; ++i)
        {
            StateConstant& state = *constant.m_StateConstantArray[i];
            state.m_NameID = ids[i][0];
            state.m_PathID = ids[i][1];
            state.m_FullPathID = ids[i][2];
            Add(state.m_TransitionConstantArray, state.m_TransitionConstantCount, 2, allocator);
        }
        Add(constant.m_AnyStateTransitionConstantArray, constant.m_AnyStateTransitionConstantCount, 2, allocator);
        constant.m_DefaultState = 2;
        constant.m_MotionSetCount = 3;
    }
};
} // namespace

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
    state.m_InTransition = true;
    EXPECT_EQ(GetActiveTransitionConstant(m.constant, state), nullptr) << "a jump requested by script";
    state.m_TransitionIndex = 1;
    state.m_TransitionSourceStateIndex = 2;
    EXPECT_EQ(GetActiveTransitionConstant(m.constant, state),
              m.constant.m_StateConstantArray[2]->m_TransitionConstantArray[1].Get());
    state.m_TransitionSourceStateIndex = -1;
    EXPECT_EQ(GetActiveTransitionConstant(m.constant, state), m.constant.m_AnyStateTransitionConstantArray[1].Get());
}

TEST(StateMachineRecords, RuntimeStateCreationAndRelease)
{
    Machine m;
    memory::RecordingAllocator allocator;
    StateMachineRuntimeState* state = NewStateMachineRuntimeState(m.constant, allocator);
    ASSERT_EQ(allocator.requests.size(), 2u);
    EXPECT_EQ(allocator.requests[0].size, 120u);
    EXPECT_EQ(allocator.requests[0].alignment, 8u);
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
    EXPECT_EQ(allocator.releases[0], 1u);
    EXPECT_EQ(allocator.releases[1], 0u);
    FreeStateMachineRuntimeState(nullptr, allocator);

    // No states and no motion sets: the stored default, no weights.
    StateMachineConstant empty;
    empty.m_DefaultState = 5;
    StateMachineRuntimeState* bare = NewStateMachineRuntimeState(empty, allocator);
    EXPECT_EQ(bare->m_CurrentStateIndex, 5u);
    EXPECT_TRUE(bare->m_MotionSetAutoWeightArray.IsNull());
    FreeStateMachineRuntimeState(bare, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(StateMachineRecords, StateBlendTreeByMotionSet)
{
    memory::ChainedAllocator allocator(kMemAnimation);
    StateConstant state;
    Add(state.m_BlendTreeConstantArray, state.m_BlendTreeConstantCount, 2, allocator);
    state.m_BlendTreeConstantIndexCount = 3;
    state.m_BlendTreeConstantIndexArray.Set(NewBlobArray<int32_t>(allocator, 3));
    state.m_BlendTreeConstantIndexArray[0] = 1;
    state.m_BlendTreeConstantIndexArray[1] = -1;
    state.m_BlendTreeConstantIndexArray[2] = 0;
    EXPECT_EQ(GetStateBlendTree(state, 0), state.m_BlendTreeConstantArray[1].Get());
    EXPECT_EQ(GetStateBlendTree(state, 1), nullptr);
    EXPECT_EQ(GetStateBlendTree(state, 2), state.m_BlendTreeConstantArray[0].Get());
}
