/*
 * Builds and releases the evaluation states piece by piece through the caller's allocator. A
 * controller state is made record first, then state machines, layer weights and values, with one
 * flag that stops the sequence at the first failed allocation. A half-built state goes through the
 * same destroy function as a finished one, so it must be fit for release after each step.
 */
#include "Runtime/Animation/Vintral/RuntimeStateRecords.h"

#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

#include <cstring>
#include <new>

namespace vintral
{
AvatarRuntimeState* CreateAvatarRuntimeState(memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(AvatarRuntimeState), alignof(AvatarRuntimeState));
    return memory == nullptr ? nullptr : new (memory) AvatarRuntimeState();
}

void DestroyAvatarRuntimeState(AvatarRuntimeState* state, memory::Allocator& allocator)
{
    if (state != nullptr)
        allocator.Deallocate(state);
}

ControllerRuntimeState* CreateControllerRuntimeState(const ControllerConstant& constant, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ControllerRuntimeState), alignof(ControllerRuntimeState));
    if (memory == nullptr)
        return nullptr;
    ControllerRuntimeState* state = new (memory) ControllerRuntimeState();
    bool complete = true;
    if (constant.m_StateMachineCount > 0)
    {
        auto* machines = NewBlobArray<OffsetPtr<StateMachineRuntimeState>>(allocator, constant.m_StateMachineCount);
        complete = machines != nullptr;
        if (complete)
        {
            // Set only once the array exists, because DestroyControllerRuntimeState uses this
            // count to index the array.
            state->m_StateMachineCount = constant.m_StateMachineCount;
            state->m_StateMachineMemory.Set(machines);
            for (uint32_t i = 0; complete && i < constant.m_StateMachineCount; ++i)
            {
                // If the second of three states fails, the release still walks three entries. It
                // relies on the entries not reached being null from NewBlobArray, and on the free
                // function accepting null.
                machines[i].Set(NewStateMachineRuntimeState(*constant.m_StateMachineArray[i], allocator));
                complete = !machines[i].IsNull();
            }
        }
    }
    if (complete && constant.m_LayerCount > 0)
    {
        float* weights = NewBlobArray<float>(allocator, constant.m_LayerCount);
        complete = weights != nullptr;
        if (complete)
        {
            state->m_LayerCount = constant.m_LayerCount;
            state->m_LayerWeights.Set(weights);
            for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
                weights[i] = constant.m_LayerArray[i]->m_DefaultWeight;
        }
    }
    if (complete && !constant.m_Values.IsNull())
    {
        ValueArray* values = NewValueArray(*constant.m_Values, allocator);
        complete = values != nullptr;
        if (complete && !constant.m_DefaultValues.IsNull())
            CopyValues(*constant.m_DefaultValues, *values);
        // Also runs when values is null, which leaves the field null for the release.
        state->m_Values.Set(values);
    }
    if (!complete)
    {
        DestroyControllerRuntimeState(state, allocator);
        return nullptr;
    }
    return state;
}

void DestroyControllerRuntimeState(ControllerRuntimeState* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    // The states go before the array, since their pointers are read from it. The record goes last
    // because the offsets to the other pieces are stored in it.
    for (uint32_t i = 0; i < state->m_StateMachineCount; ++i)
        FreeStateMachineRuntimeState(state->m_StateMachineMemory[i].Get(), allocator);
    FreeValueArray(state->m_Values.Get(), allocator);
    if (!state->m_LayerWeights.IsNull())
        allocator.Deallocate(state->m_LayerWeights.Get());
    if (!state->m_StateMachineMemory.IsNull())
        allocator.Deallocate(state->m_StateMachineMemory.Get());
    allocator.Deallocate(state);
}
} // namespace vintral
