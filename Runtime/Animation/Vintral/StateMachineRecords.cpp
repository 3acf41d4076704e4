#include "Runtime/Animation/Vintral/StateMachineRecords.h"

#include <cstring>
#include <new>

namespace vintral
{
StateMachineRuntimeState* NewStateMachineRuntimeState(const StateMachineConstant& constant,
                                                      memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(StateMachineRuntimeState), alignof(StateMachineRuntimeState));
    if (memory == nullptr)
        return nullptr;
    StateMachineRuntimeState* state = new (memory) StateMachineRuntimeState();
    const uint32_t count = constant.m_MotionSetCount;
    if (count > 0)
    {
        void* weights = allocator.Allocate(sizeof(float) * size_t(count), alignof(float));
        if (weights == nullptr)
        {
            allocator.Deallocate(state);
            return nullptr;
        }
        std::memset(weights, 0, sizeof(float) * size_t(count));
        state->m_MotionSetAutoWeightArray.Set(static_cast<float*>(weights));
    }
    state->m_MotionSetCount = count;
    state->m_CurrentStateIndex = constant.m_DefaultState;
    return state;
}

void FreeStateMachineRuntimeState(StateMachineRuntimeState* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    if (!state->m_MotionSetAutoWeightArray.IsNull())
        allocator.Deallocate(state->m_MotionSetAutoWeightArray.Get());
    allocator.Deallocate(state);
}

int32_t FindStateIndexByID(const StateMachineConstant& constant, uint32_t id)
{
    for (uint32_t i = 0; i < constant.m_StateConstantCount; ++i)
    {
        const StateConstant& state = *constant.m_StateConstantArray[i];
        if (state.m_FullPathID == id || state.m_PathID == id || state.m_NameID == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet)
{
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    return index < 0 ? nullptr : state.m_BlendTreeConstantArray[uint32_t(index)].Get();
}

const TransitionConstant* GetActiveTransitionConstant(const StateMachineConstant& constant,
                                                      const StateMachineRuntimeState& state)
{
    if (state.m_TransitionIndex < 0)
        return nullptr;
    const uint32_t index = uint32_t(state.m_TransitionIndex);
    if (state.m_TransitionSourceStateIndex < 0)
        return constant.m_AnyStateTransitionConstantArray[index].Get();
    const StateConstant& source = *constant.m_StateConstantArray[uint32_t(state.m_TransitionSourceStateIndex)];
    return source.m_TransitionConstantArray[index].Get();
}
} // namespace vintral
