/*
 * Builds a small valid controller and, for each row of a table, applies one change and checks both
 * the verdict and the reason from ValidateControllerConstant. Rows often come in pairs on either
 * side of a limit, so an off-by-one in a comparison shows up. The fixture's counts of one layer,
 * two states and one selector are what make the numbers in the rows valid or invalid; changing
 * them means revisiting the rows.
 */
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/ControllerValidation.h"

#include <gtest/gtest.h>

using namespace vintral;
using memory::ChainedAllocator;

namespace
{
// Replaces the array with n new records and returns the first, so that a caller can set a field in
// the same statement. n must be at least 1, since element 0 is read at the end.
template <typename T> T* Add(OffsetPtr<OffsetPtr<T>>& array, uint32_t& count, uint32_t n, ChainedAllocator& allocator)
{
    count = n;
    array.Set(NewBlobArray<OffsetPtr<T>>(allocator, n));
    for (uint32_t i = 0; i < n; ++i)
        array[i].Set(NewBlobRecord<T>(allocator));
    return array[0].Get();
}

// One layer over one state machine of two states and one selector; state 0 has a transition
// to state 1 and a one-node blend tree for its single motion set; the selector leads to state 0.
struct Controller
{
    // Declared first, so it is constructed before the controller that uses its memory and
    // destroyed after it.
    ChainedAllocator allocator{kMemAnimation};
    ControllerConstant controller;
    StateMachineConstant* machine;

    Controller()
    {
        Add(controller.m_LayerArray, controller.m_LayerCount, 1, allocator);
        machine = Add(controller.m_StateMachineArray, controller.m_StateMachineCount, 1, allocator);
        // One motion set is the most that a single layer permits, and it matches the one
        // blend-tree index given to each state below.
        machine->m_MotionSetCount = 1;
        Add(machine->m_StateConstantArray, machine->m_StateConstantCount, 2, allocator);
        Add(machine->m_SelectorStateConstantArray, machine->m_SelectorStateConstantCount, 1, allocator);
        for (uint32_t s = 0; s < 2; ++s)
        {
            StateConstant& state = State(s);
            state.m_BlendTreeConstantIndexCount = 1;
            state.m_BlendTreeConstantIndexArray.Set(NewBlobArray<int32_t>(allocator, 1));
            // State 1 owns no blend tree, so -1 is the only index it can hold; 0 would already be
            // out of range.
            state.m_BlendTreeConstantIndexArray[0] = s == 0 ? 0 : -1;
        }
        BlendTreeConstant* tree =
            Add(State(0).m_BlendTreeConstantArray, State(0).m_BlendTreeConstantCount, 1, allocator);
        // The node gets a clip id and no children, so NodeFault accepts it without any blend data.
        Add(tree->m_NodeArray, tree->m_NodeCount, 1, allocator)->m_ClipID = 0;
        Add(State(0).m_TransitionConstantArray, State(0).m_TransitionConstantCount, 1, allocator)->m_DestinationState =
            1;
        SelectorStateConstant& selector = *machine->m_SelectorStateConstantArray[0];
        Add(selector.m_TransitionConstantArray, selector.m_TransitionConstantCount, 1, allocator)->m_Destination = 0;
    }
    StateConstant& State(uint32_t i) { return *machine->m_StateConstantArray[i]; }
    // The selectors go along with the states because the fixture's selector leads to state 0,
    // which would be out of range in a machine of no states. Only the counts change; the arrays
    // stay in place.
    void DropStates()
    {
        machine->m_StateConstantCount = 0;
        machine->m_SelectorStateConstantCount = 0;
    }
    TransitionConstant& Transition() { return *State(0).m_TransitionConstantArray[0]; }
};
} // namespace

TEST(ControllerValidation, RefusesIndicesOutOfRange)
{
    struct Case
    {
        const char* what;
        void (*change)(Controller&);
        bool valid;
    };
    const Case cases[] = {
        {"as built", [](Controller&) {}, true},
        {"to the selector", [](Controller& c) { c.Transition().m_DestinationState = 30000; }, true},
        {"to a selector past the last", [](Controller& c) { c.Transition().m_DestinationState = 30001; }, false},
        {"to a state past the last", [](Controller& c) { c.Transition().m_DestinationState = 2; }, false},
        {"between the encodings", [](Controller& c) { c.Transition().m_DestinationState = 29999; }, false},
        {"a selector to a state past the last",
         [](Controller& c)
         { c.machine->m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination = 5; },
         false},
        {"an any-state transition past the last",
         [](Controller& c)
         {
             // 30002 stands for selector 2, and there is only selector 0. The fixture has no
             // any-state transitions of its own, so this row adds one.
             Add(c.machine->m_AnyStateTransitionConstantArray, c.machine->m_AnyStateTransitionConstantCount, 1,
                 c.allocator)
                 ->m_DestinationState = 30002;
         },
         false},
        {"the default state past the last", [](Controller& c) { c.machine->m_DefaultState = 2; }, false},
        {"no states keep any default",
         [](Controller& c)
         {
             // The default is compared only when there are states, so 7 passes here, although 2 is
             // refused in the row above with two states.
             c.DropStates();
             c.machine->m_DefaultState = 7;
         },
         true},
        {"a blend-tree index past the trees", [](Controller& c) { c.State(0).m_BlendTreeConstantIndexArray[0] = 1; },
         false},
        {"fewer blend-tree indices than motion sets", [](Controller& c) { c.machine->m_MotionSetCount = 2; }, false},
        // Each motion set is a layer's: a machine of no states could otherwise ask for any count.
        {"more motion sets than layers",
         [](Controller& c)
         {
             // With no states left, no blend-tree index count can refuse the value, so the
             // comparison with the single layer has to.
             c.DropStates();
             c.machine->m_MotionSetCount = 0x6000000;
         },
         false},
        {"as many motion sets as layers",
         [](Controller& c)
         {
             // The limit itself: one motion set is not greater than one layer.
             c.DropStates();
             c.machine->m_MotionSetCount = 1;
         },
         true},
        {"a blend-tree child past the nodes",
         [](Controller& c)
         {
             // The only node becomes a blend node whose child is node 1 of a one-node tree. One
             // child does not exceed one node, so the refusal comes from the index, before any
             // blend data is looked at.
             BlendTreeNodeConstant& node = *c.State(0).m_BlendTreeConstantArray[0]->m_NodeArray[0];
             node.m_ClipID = kNoBlendId;
             node.m_BlendType = 4;
             node.m_ChildCount = 1;
             node.m_ChildIndices.Set(NewBlobArray<uint32_t>(c.allocator, 1));
             node.m_ChildIndices[0] = 1;
         },
         false},
        {"a layer's state machine past the last",
         [](Controller& c) { c.controller.m_LayerArray[0]->m_StateMachineIndex = 1; }, false},
        {"a missing state", [](Controller& c) { c.machine->m_StateConstantArray[1].Set(nullptr); }, false},
    };
    for (const Case& test : cases)
    {
        // Each row gets a newly built controller, so one row's change cannot affect the next.
        Controller c;
        test.change(c);
        // Starting from a non-null text shows that a valid controller really has its reason set to
        // null.
        const char* reason = "unset";
        EXPECT_EQ(ValidateControllerConstant(c.controller, &reason), test.valid) << test.what;
        EXPECT_EQ(reason == nullptr, test.valid) << test.what << ": " << (reason ? reason : "");
    }
}
