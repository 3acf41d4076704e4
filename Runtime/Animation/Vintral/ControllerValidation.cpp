/*
 * Walks a controller from the top down and returns the first fault found as a string literal, with
 * null meaning none. The public functions turn that into a bool and an optional reason. Each level
 * checks that its pointers are present before it follows them, then checks indices against the
 * counts of the record that owns the target. That order matters: a later check dereferences what
 * an earlier one established, so moving a check up can make it read through a null pointer.
 */
#include "Runtime/Animation/Vintral/ControllerValidation.h"

#include "Runtime/Animation/Vintral/BlendTreeWeights.h"

namespace vintral
{
namespace
{
// Every element of a counted array of pointers is present.
template <typename T> bool AllPresent(uint32_t count, const OffsetPtr<OffsetPtr<T>>& array)
{
    // An empty array passes even with a null pointer; a null pointer with a nonzero count fails
    // before any element is read.
    if (count == 0)
        return true;
    if (array.IsNull())
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (array[i].IsNull())
            return false;
    return true;
}

// Tells whether an array can be read up to the needed length. A longer array passes, and a need of
// zero passes whatever the count and pointer are. The need is 64-bit so that a product of two
// counts fits.
template <typename T> bool Covers(uint32_t count, const OffsetPtr<T>& array, uint64_t needed)
{
    return needed == 0 || (count >= needed && !array.IsNull());
}

// Positions must match the children exactly, while the freeform tables only have to be long
// enough. The simple directional type stops after the positions, as the pair and neighbour data
// are not required of it.
const char* Blend2dFault(const Blend2dDataConstant& data, uint32_t children, bool freeform)
{
    if (data.m_ChildPositionCount != children ||
        !Covers(data.m_ChildPositionCount, data.m_ChildPositionArray, children))
        return "a 2D blend node's positions do not match its children";
    if (!freeform)
        return nullptr;
    // Widening before the multiplication keeps the product exact. In 32 bits, 65536 children would
    // give 65536 * 65536 = 0, and Covers accepts a need of zero.
    const uint64_t pairs = uint64_t(children) * children;
    if (!Covers(data.m_ChildMagnitudeCount, data.m_ChildMagnitudeArray, children) ||
        !Covers(data.m_ChildPairVectorCount, data.m_ChildPairVectorArray, pairs) ||
        !Covers(data.m_ChildPairAvgMagInvCount, data.m_ChildPairAvgMagInvArray, pairs) ||
        !Covers(data.m_ChildNeighborListCount, data.m_ChildNeighborListArray, children))
        return "a freeform blend node's pair data does not cover its children";
    for (uint32_t i = 0; i < children; ++i)
    {
        const MotionNeighborList& list = data.m_ChildNeighborListArray[i];
        // The count is compared with itself, so this only refuses a null array whose count is not
        // zero.
        if (!Covers(list.m_NeighborCount, list.m_NeighborArray, list.m_NeighborCount))
            return "a neighbour list is missing";
        for (uint32_t n = 0; n < list.m_NeighborCount; ++n)
            if (list.m_NeighborArray[n] >= children)
                return "a neighbour index is out of range";
    }
    return nullptr;
}

// Checks one node against the size of its tree. The child indices come first and the data for the
// blend type after them, so a bad index is reported even when the blend data is missing too.
const char* NodeFault(const BlendTreeNodeConstant& node, uint32_t nodeCount)
{
    const uint32_t children = node.m_ChildCount;
    // A node without children or with a clip id is a leaf here, and its blend type and blend data
    // are not looked at.
    if (children == 0 || node.m_ClipID != kNoBlendId)
        return nullptr;
    // The work buffers hold one child weight per node of the tree.
    if (children > nodeCount || node.m_ChildIndices.IsNull())
        return "a blend node has more children than its tree has nodes";
    // Child indices address the tree's node array: in a tree of three nodes, 2 passes and 3 is
    // refused.
    for (uint32_t c = 0; c < children; ++c)
        if (node.m_ChildIndices[c] >= nodeCount)
            return "a blend node's child index is out of range";
    switch (node.m_BlendType)
    {
    case kBlend1D:
        // Thresholds must be exactly as many as the children, whereas the direct type below
        // accepts more parameters than children.
        if (node.m_Blend1dData.IsNull() || node.m_Blend1dData->m_ChildThresholdCount != children ||
            node.m_Blend1dData->m_ChildThresholdArray.IsNull())
            return "a 1D blend node's thresholds do not match its children";
        return nullptr;
    case kBlendSimpleDirectional2D:
    case kBlendFreeformDirectional2D:
    case kBlendFreeformCartesian2D:
        if (node.m_Blend2dData.IsNull())
            return "a 2D blend node has no blend data";
        return Blend2dFault(*node.m_Blend2dData, children, node.m_BlendType != kBlendSimpleDirectional2D);
    case kBlendDirect:
        if (node.m_BlendDirectData.IsNull() || !Covers(node.m_BlendDirectData->m_ChildBlendEventIDCount,
                                                       node.m_BlendDirectData->m_ChildBlendEventIDArray, children))
            return "a direct blend node's parameters do not cover its children";
        return nullptr;
    // The type comes from data, so it can hold a value that no case names; such a node is refused
    // rather than left unchecked.
    default: return "a blend node has an unknown blend type";
    }
}

// Splits the destination at 30000. With two states and one selector, 0, 1 and 30000 pass; 2 and
// 29999 fail as states, and 30001 fails because 30001 - 30000 = 1 is not below 1. The subtraction
// cannot wrap, since smaller values have already returned.
bool DestinationInRange(uint32_t destination, const StateMachineConstant& machine)
{
    if (destination < kSelectorStateEncoding)
        return destination < machine.m_StateConstantCount;
    return destination - kSelectorStateEncoding < machine.m_SelectorStateConstantCount;
}

// Serves both a state's own transitions and the any-state ones; the machine passed in is the one
// whose states and selectors the destinations name.
const char* TransitionsFault(uint32_t count, const OffsetPtr<OffsetPtr<TransitionConstant>>& transitions,
                             const StateMachineConstant& machine)
{
    if (!AllPresent(count, transitions))
        return "a transition is missing";
    for (uint32_t t = 0; t < count; ++t)
    {
        const TransitionConstant& transition = *transitions[t];
        if (!AllPresent(transition.m_ConditionConstantCount, transition.m_ConditionConstantArray))
            return "a transition condition is missing";
        if (!DestinationInRange(transition.m_DestinationState, machine))
            return "a transition's destination is out of range";
    }
    return nullptr;
}

const char* StateFault(const StateConstant& state, const StateMachineConstant& machine)
{
    if (const char* fault = TransitionsFault(state.m_TransitionConstantCount, state.m_TransitionConstantArray, machine))
        return fault;
    if (!AllPresent(state.m_BlendTreeConstantCount, state.m_BlendTreeConstantArray))
        return "a state's blend tree is missing";
    // Extra indices are allowed, and the loop below checks those as well.
    if (!Covers(state.m_BlendTreeConstantIndexCount, state.m_BlendTreeConstantIndexArray, machine.m_MotionSetCount))
        return "a state has fewer blend-tree indices than motion sets";
    for (uint32_t i = 0; i < state.m_BlendTreeConstantIndexCount; ++i)
    {
        const int32_t index = state.m_BlendTreeConstantIndexArray[i];
        // The sign is tested before the cast, which would turn -1 into a huge unsigned value. With
        // one tree, -1 and 0 pass, while -2 and 1 are refused.
        if (index < -1 || (index >= 0 && uint32_t(index) >= state.m_BlendTreeConstantCount))
            return "a state's blend-tree index is out of range";
    }
    for (uint32_t i = 0; i < state.m_BlendTreeConstantCount; ++i)
    {
        const char* fault = nullptr;
        if (!ValidateBlendTree(*state.m_BlendTreeConstantArray[i], &fault))
            return fault;
    }
    return nullptr;
}

const char* StateMachineFault(const StateMachineConstant& machine)
{
    // States and selector states are both checked here because the loops below dereference their
    // elements without another test.
    if (!AllPresent(machine.m_StateConstantCount, machine.m_StateConstantArray) ||
        !AllPresent(machine.m_SelectorStateConstantCount, machine.m_SelectorStateConstantArray))
        return "a state is missing";
    // A machine without states keeps its stored default; it is never used as an index.
    if (machine.m_StateConstantCount > 0 && machine.m_DefaultState >= machine.m_StateConstantCount)
        return "the default state is out of range";
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        if (const char* fault = StateFault(*machine.m_StateConstantArray[s], machine))
            return fault;
    if (const char* fault = TransitionsFault(machine.m_AnyStateTransitionConstantCount,
                                             machine.m_AnyStateTransitionConstantArray, machine))
        return fault;
    for (uint32_t s = 0; s < machine.m_SelectorStateConstantCount; ++s)
    {
        const SelectorStateConstant& selector = *machine.m_SelectorStateConstantArray[s];
        if (!AllPresent(selector.m_TransitionConstantCount, selector.m_TransitionConstantArray))
            return "a selector transition is missing";
        for (uint32_t t = 0; t < selector.m_TransitionConstantCount; ++t)
        {
            const SelectorTransitionConstant& transition = *selector.m_TransitionConstantArray[t];
            if (!AllPresent(transition.m_ConditionConstantCount, transition.m_ConditionConstantArray))
                return "a selector transition condition is missing";
            if (!DestinationInRange(transition.m_Destination, machine))
                return "a selector transition's destination is out of range";
        }
    }
    return nullptr;
}
} // namespace

bool ValidateBlendTree(const BlendTreeConstant& tree, const char** reason)
{
    // A missing node sets the fault, which keeps the loop from starting and so from dereferencing
    // it.
    const char* fault = AllPresent(tree.m_NodeCount, tree.m_NodeArray) ? nullptr : "a blend node is missing";
    for (uint32_t n = 0; fault == nullptr && n < tree.m_NodeCount; ++n)
        fault = NodeFault(*tree.m_NodeArray[n], tree.m_NodeCount);
    // Written on success as well, replacing the caller's earlier value with null. The text is a
    // string literal, so the caller has nothing to free.
    if (reason != nullptr)
        *reason = fault;
    return fault == nullptr;
}

bool ValidateControllerConstant(const ControllerConstant& controller, const char** reason)
{
    const char* fault = nullptr;
    if (!AllPresent(controller.m_LayerCount, controller.m_LayerArray) ||
        !AllPresent(controller.m_StateMachineCount, controller.m_StateMachineArray))
        fault = "a layer or state machine is missing";
    // Each stage runs only while no fault is set, so the first one found is reported and the layer
    // pointers are known to be present here.
    for (uint32_t l = 0; fault == nullptr && l < controller.m_LayerCount; ++l)
        if (controller.m_LayerArray[l]->m_StateMachineIndex >= controller.m_StateMachineCount)
            fault = "a layer's state machine index is out of range";
    // A machine's motion sets are those of the layers that play it; the runtime sizes its
    // records by the count.
    for (uint32_t m = 0; fault == nullptr && m < controller.m_StateMachineCount; ++m)
        if (controller.m_StateMachineArray[m]->m_MotionSetCount > controller.m_LayerCount)
            fault = "a state machine has more motion sets than the controller has layers";
    // The full walk comes last, after the presence of the machines and their motion-set counts
    // have been settled.
    for (uint32_t m = 0; fault == nullptr && m < controller.m_StateMachineCount; ++m)
        fault = StateMachineFault(*controller.m_StateMachineArray[m]);
    if (reason != nullptr)
        *reason = fault;
    return fault == nullptr;
}
} // namespace vintral
