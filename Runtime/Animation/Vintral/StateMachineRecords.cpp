/*
 * Makes and releases the working records of a state machine and finds states, blend trees and the
 * active transition in its constant data. The constant sizes the records: its motion set count
 * gives the array lengths, and its largest blend tree the capacity of the evaluation buffers.
 * Creating a runtime state or a workspace is all or nothing, so a failed allocation releases what
 * was already made and returns null. Records go back to the allocator they came from.
 */
#include "Runtime/Animation/Vintral/StateMachineRecords.h"

#include "Runtime/Animation/Vintral/BlobTransfer.h"

#include <algorithm>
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
    // Built in place and later deallocated without a destructor call, so the type must not come to
    // need one.
    StateMachineRuntimeState* state = new (memory) StateMachineRuntimeState();
    const uint32_t count = constant.m_MotionSetCount;
    // Without motion sets the weight array stays null, which the free function allows for.
    if (count > 0)
    {
        void* weights = allocator.Allocate(sizeof(float) * size_t(count), alignof(float));
        if (weights == nullptr)
        {
            // The array is not attached yet, so the record is the one block to give back.
            allocator.Deallocate(state);
            return nullptr;
        }
        // All-zero bytes are 0.0f, so each motion set starts with weight 0.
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

// Tests all three ids of a state before the next state, so index order decides, not the kind of
// id: a state 0 with name id 7 hides a state 1 with full path id 7. Returns -1 without a match.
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
    // Goes from motion set to tree index to tree, and a negative index means the set has no tree.
    // The motion set must be below the state's index count, which the caller has to ensure.
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    return index < 0 ? nullptr : state.m_BlendTreeConstantArray[uint32_t(index)].Get();
}

const TransitionConstant* GetActiveTransitionConstant(const StateMachineConstant& constant,
                                                      const StateMachineRuntimeState& state)
{
    if (state.m_TransitionIndex < 0)
        return nullptr;
    const uint32_t index = uint32_t(state.m_TransitionIndex);
    // A negative source picks the machine's any-state list. Transition index 2 is thus the third
    // any-state transition with source -1, but the third transition of state 4 with source 4.
    if (state.m_TransitionSourceStateIndex < 0)
        return constant.m_AnyStateTransitionConstantArray[index].Get();
    const StateConstant& source = *constant.m_StateConstantArray[uint32_t(state.m_TransitionSourceStateIndex)];
    return source.m_TransitionConstantArray[index].Get();
}

ParameterLookup* CreateParameterLookup(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    ParameterLookup* lookup = NewBlobRecord<ParameterLookup>(allocator);
    // Keeps the pointer without copying, so the constant has to outlive the lookup.
    if (lookup != nullptr)
        lookup->m_Constant = constant;
    return lookup;
}

void DestroyParameterLookup(ParameterLookup* lookup, memory::Allocator& allocator) { ReleaseBlock(lookup, allocator); }

StateMachineOutput* NewStateMachineOutput(const StateMachineConstant&, uint32_t, memory::Allocator& allocator)
{
    return NewBlobRecord<StateMachineOutput>(allocator);
}

void FreeStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    ReleaseBlock(output, allocator);
}

uint32_t LargestBlendTreeNodeCount(const StateMachineConstant& constant)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i < constant.m_StateConstantCount; ++i)
    {
        const StateConstant& state = *constant.m_StateConstantArray[i];
        // A state may hold fewer tree indices than the machine has motion sets; the smaller count
        // keeps GetStateBlendTree in range.
        const uint32_t sets = std::min(constant.m_MotionSetCount, state.m_BlendTreeConstantIndexCount);
        // Sets without a tree add nothing, so a machine with no trees yields 0.
        for (uint32_t set = 0; set < sets; ++set)
            if (const BlendTreeConstant* tree = GetStateBlendTree(state, set))
                largest = std::max(largest, tree->m_NodeCount);
    }
    return largest;
}

namespace
{
// Also cleans up after a failed build, so it can meet slots that were never filled and relies on
// NewBlobArray handing those out as null.
void FreeMotionSetWorkspace(MotionSetWorkspace* sets, memory::Allocator& allocator)
{
    if (sets == nullptr)
        return;
    for (uint32_t i = 0; i < sets->m_Count; ++i)
    {
        DestroyParameterLookup(sets->m_Lookups[i], allocator);
        DestroyBlendLeafList(sets->m_Leaves[i], allocator);
        DestroyBlendTreeWorkBuffers(sets->m_Buffers[i], allocator);
    }
    ReleaseBlock(sets->m_Lookups, allocator);
    ReleaseBlock(sets->m_Leaves, allocator);
    ReleaseBlock(sets->m_Buffers, allocator);
    allocator.Deallocate(sets);
}

// Null when the allocator fails; what was made is released again.
MotionSetWorkspace* NewMotionSetWorkspace(uint32_t count, uint32_t nodeCapacity, uint32_t blendCapacity,
                                          memory::Allocator& allocator)
{
    MotionSetWorkspace* sets = NewBlobRecord<MotionSetWorkspace>(allocator);
    // No motion sets gives an empty record instead of null, so the caller can still read null as
    // failure.
    if (sets == nullptr || count == 0)
        return sets;
    sets->m_Lookups = NewBlobArray<ParameterLookup*>(allocator, count);
    sets->m_Leaves = NewBlobArray<BlendLeafList*>(allocator, count);
    sets->m_Buffers = NewBlobArray<BlendTreeWorkBuffers*>(allocator, count);
    bool complete = sets->m_Lookups != nullptr && sets->m_Leaves != nullptr && sets->m_Buffers != nullptr;
    // Set only when all three arrays exist and before they are filled. Earlier, the cleanup would
    // index a missing array; later, it would miss the entries already made.
    if (complete)
        sets->m_Count = count;
    for (uint32_t i = 0; complete && i < count; ++i)
    {
        sets->m_Lookups[i] = CreateParameterLookup(nullptr, allocator);
        sets->m_Leaves[i] = CreateBlendLeafList(blendCapacity, allocator);
        sets->m_Buffers[i] = CreateBlendTreeWorkBuffers(nodeCapacity, allocator);
        // One missing piece ends the loop, and the cleanup below then releases this entry's other
        // pieces with the rest.
        complete = sets->m_Lookups[i] != nullptr && sets->m_Leaves[i] != nullptr && sets->m_Buffers[i] != nullptr;
    }
    if (!complete)
    {
        FreeMotionSetWorkspace(sets, allocator);
        return nullptr;
    }
    return sets;
}
} // namespace

StateMachineWorkspace* NewStateMachineWorkspace(const StateMachineConstant& constant, uint32_t blendCapacity,
                                                memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = NewBlobRecord<StateMachineWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    workspace->m_MotionSets =
        NewMotionSetWorkspace(constant.m_MotionSetCount, LargestBlendTreeNodeCount(constant), blendCapacity, allocator);
    if (workspace->m_MotionSets == nullptr)
    {
        // The motion sets have released themselves by now, so only the outer record is left.
        allocator.Deallocate(workspace);
        return nullptr;
    }
    workspace->m_BlendCapacity = int32_t(blendCapacity);
    return workspace;
}

void FreeStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // The sets go first, because the workspace holds the pointer to them.
    FreeMotionSetWorkspace(workspace->m_MotionSets, allocator);
    allocator.Deallocate(workspace);
}
} // namespace vintral
