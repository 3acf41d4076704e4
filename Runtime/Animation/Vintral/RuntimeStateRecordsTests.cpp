/*
 * Checks that the runtime states start with the right values and give back what they took from the
 * allocator. The controller test assembles a constant by hand, with its parts in a blob allocator,
 * and creates the state from it through a recording allocator that numbers requests and counts
 * live blocks. Destroying the state must bring that count back to 0.
 */
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"
#include "Runtime/Animation/Vintral/RuntimeStateRecords.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <gtest/gtest.h>

using namespace vintral;

TEST(RuntimeStateRecords, AvatarState)
{
    memory::RecordingAllocator allocator;
    AvatarRuntimeState* state = CreateAvatarRuntimeState(allocator);
    ASSERT_EQ(allocator.requests.size(), 1u);
    EXPECT_EQ(allocator.requests[0].size, 176u);
    EXPECT_EQ(allocator.requests[0].alignment, 16u);
    EXPECT_EQ(state->m_RightFootX.q, float4(0, 0, 0, 1));
    EXPECT_EQ(state->m_Pivot, float4(0, 0, 0, 0));
    EXPECT_EQ(state->m_PivotWeight, 0.5f);
    EXPECT_TRUE(state->m_FirstEval);
    EXPECT_FALSE(state->m_SkeletonPoseOutputReady);
    DestroyAvatarRuntimeState(state, allocator);
    DestroyAvatarRuntimeState(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

TEST(RuntimeStateRecords, ControllerStateFromItsConstant)
{
    memory::ChainedAllocator blob(kMemAnimation);
    ControllerConstant constant;
    constant.m_StateMachineCount = 2;
    constant.m_StateMachineArray.Set(NewBlobArray<OffsetPtr<StateMachineConstant>>(blob, 2));
    for (uint32_t i = 0; i < 2; ++i)
    {
        StateMachineConstant* machine = NewBlobRecord<StateMachineConstant>(blob);
        // The machines get default states 4 and 5, so the created machine 1 must start at index 5.
        machine->m_DefaultState = 4 + i;
        machine->m_MotionSetCount = 1;
        constant.m_StateMachineArray[i].Set(machine);
    }
    constant.m_LayerCount = 3;
    constant.m_LayerArray.Set(NewBlobArray<OffsetPtr<LayerConstant>>(blob, 3));
    for (uint32_t i = 0; i < 3; ++i)
    {
        constant.m_LayerArray[i].Set(NewBlobRecord<LayerConstant>(blob));
        // Gives the weights 0.25, 0.5 and 0.75, each exact as a float, so the later equality check
        // is sound.
        constant.m_LayerArray[i]->m_DefaultWeight = 0.25f * float(i + 1);
    }
    ValueArrayConstant* values = NewValueArrayConstant(kFloatType, 2, blob);
    constant.m_Values.Set(values);
    ValueArray* defaults = NewValueArray(*values, blob);
    defaults->m_FloatValues[1] = 3.5f;
    constant.m_DefaultValues.Set(defaults);

    // The lambda binds the constant, so the helper can call it with an allocator alone. Creation
    // makes several requests, and a failure in any of them has to leave nothing allocated.
    const auto create = [&](memory::Allocator& a) { return CreateControllerRuntimeState(constant, a); };
    EXPECT_TRUE(memory::LeaksOnFailure(create, DestroyControllerRuntimeState).empty());

    memory::RecordingAllocator allocator;
    ControllerRuntimeState* state = CreateControllerRuntimeState(constant, allocator);
    ASSERT_NE(state, nullptr);
    // The record is the first thing requested. That is why the release check at the end of this
    // part expects request 0 as the last one released.
    EXPECT_EQ(allocator.requests[0].size, 48u);
    EXPECT_EQ(state->m_StateMachineMemory[1]->m_CurrentStateIndex, 5u);
    EXPECT_EQ(state->m_LayerWeights[2], 0.75f);
    EXPECT_EQ(state->m_Values->m_FloatValues[1], 3.5f);
    EXPECT_EQ(state->m_FirstEval, 0);
    EXPECT_FALSE(state->m_InPlayback);
    DestroyControllerRuntimeState(state, allocator);
    DestroyControllerRuntimeState(nullptr, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
    // The record goes last.
    EXPECT_EQ(allocator.releases.back(), 0u);

    // With both counts 0 and no values, creation makes no arrays at all: the references stay null,
    // and the destroy function has to cope with that.
    ControllerConstant empty;
    ControllerRuntimeState* bare = CreateControllerRuntimeState(empty, allocator);
    EXPECT_TRUE(bare->m_StateMachineMemory.IsNull());
    EXPECT_TRUE(bare->m_Values.IsNull());
    DestroyControllerRuntimeState(bare, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}
