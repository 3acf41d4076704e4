/*
 * Exercises the transition functions on small state machines built in memory and checks each step
 * from a single condition up to one update's whole search. A fixture owns the constants, the
 * parameter values and the runtime records; the tests fill its lists, set parameter values and
 * call the functions through thin wrappers that pass those shared records along. Starting a
 * transition writes to the same runtime state, jump record and reset bytes the next call reads, so
 * a test that calls twice has to restore or clear what it depends on. Selector messages go to a
 * recording context, which can also turn invalid partway through a chain.
 */
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/StateMachineTransitions.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <tuple>
#include <vector>

namespace StateMachineTransitionsTests
{

using namespace vintral;

namespace
{
// Parameter ids.
constexpr uint32_t kSpeed = 10; // float
constexpr uint32_t kCount = 11; // integer
constexpr uint32_t kFlag = 12;  // bool
constexpr uint32_t kJump = 13;  // trigger, bool slot 1
constexpr uint32_t kShoot = 14; // trigger, bool slot 2
constexpr uint32_t kMissing = 99;

// Stands in for the controller: the three flags are its answers, and the message list shows which
// selectors a chain passed and in what order.
struct RecordingContext final : ControllerBehaviourContext
{
    bool valid = true;
    bool behaviours = true;
    bool suppressing = false;
    // The controller becomes invalid on this message (1-based); 0 never.
    size_t invalidateOnMessage = 0;
    std::vector<std::tuple<uint32_t, int32_t, uint32_t>> messages;

    bool IsControllerValid() const override { return valid; }
    bool HasStateMachineBehaviours() const override { return behaviours; }
    bool IsSuppressingMessages() const override { return suppressing; }
    // The message is stored before the count is compared, so the one that invalidates the
    // controller is in the list too. Clearing the list restarts the count but leaves valid as it
    // is; a test that goes on has to set it back to true.
    void SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t kind) override
    {
        messages.emplace_back(fullPathID, layerIndex, kind);
        if (messages.size() == invalidateOnMessage)
            valid = false;
    }
};

// Three states, an empty any-state list, five parameters, and the records one update works on.
struct Machine
{
    // The records, arrays and values the fixture makes come from this allocator, and no method
    // here frees one singly. Being declared first, it is destroyed after the members that point
    // into it.
    memory::ChainedAllocator allocator{kMemAnimation};
    StateMachineConstant constant;
    ValueArrayConstant* parameters = nullptr;
    ValueArray* values = nullptr;
    // Indexed like the bool values, so kJump marks byte 1 and kShoot byte 2; byte 0 belongs to
    // kFlag, which is not a trigger.
    uint8_t resets[3] = {};
    StateJumpRecord jump;
    StateMachineRuntimeState state;
    StateMachineOutput output;
    StateMachineWorkspace workspace;
    StateMachineInput input;
    RecordingContext context;

    // Workspace and input end up pointing at members of this same object, so a copied Machine
    // would still work on the resets, jump record and context of the first one. The tests build
    // each in place.
    Machine()
    {
        parameters = NewBlobRecord<ValueArrayConstant>(allocator);
        // The last number is the slot within the array of the parameter's kind. Float and integer
        // each start at 0, while triggers live among the bools: kFlag, kJump and kShoot take bool
        // slots 0, 1 and 2.
        const ValueConstant entries[] = {{kSpeed, kFloatType, 0},
                                         {kCount, kIntType, 0},
                                         {kFlag, kBoolType, 0},
                                         {kJump, kTriggerType, 1},
                                         {kShoot, kTriggerType, 2}};
        parameters->m_Count = 5;
        parameters->m_ValueArray.Set(NewBlobArray<ValueConstant>(allocator, 5));
        for (uint32_t i = 0; i < 5; ++i)
            parameters->m_ValueArray[i] = entries[i];
        // Made from the parameter constant, so the entries have to be in place before this call.
        values = NewValueArray(*parameters, allocator);
        SetStates(3);
        workspace.m_Parameters = parameters;
        workspace.m_TriggerResets = resets;
        input.m_Values = values;
        input.m_Jump = &jump;
        // Any value would do, but the expected messages repeat it: {100, 2, 32} is path id 100 on
        // layer 2.
        input.m_LayerIndex = 2;
        input.m_BehaviourContext = &context;
        // Turns normalized time into seconds in the jump record: 0.1 past an exit becomes 0.1 * 2
        // = 0.2.
        state.m_CurrentStateDuration = 2.0f;
    }

    // Gives the machine count blank states with no transitions. SetStateList indexes this array
    // without a check, so its state index has to stay below count.
    void SetStates(uint32_t count)
    {
        constant.m_StateConstantCount = count;
        constant.m_StateConstantArray.Set(NewBlobArray<OffsetPtr<StateConstant>>(allocator, count));
        for (uint32_t i = 0; i < count; ++i)
            constant.m_StateConstantArray[i].Set(NewBlobRecord<StateConstant>(allocator));
    }

    // As the condition cases show, mode 1 wants a bool or trigger set and 2 wants it clear; 3 is
    // greater and 4 less than the threshold; 6 is equal and 7 not equal, for integers only. The
    // threshold plays no part in modes 1 and 2, hence its default.
    ConditionConstant* Condition(uint32_t mode, uint32_t id, float threshold = 0.0f)
    {
        ConditionConstant* condition = NewBlobRecord<ConditionConstant>(allocator);
        condition->m_ConditionMode = mode;
        condition->m_EventID = id;
        condition->m_EventThreshold = threshold;
        return condition;
    }

    // Count is a reference to the record's own field and is written together with the array, so
    // the two cannot disagree. An empty list gives a count of 0.
    void SetConditions(OffsetPtr<OffsetPtr<ConditionConstant>>& array, uint32_t& count,
                       std::initializer_list<ConditionConstant*> conditions)
    {
        count = uint32_t(conditions.size());
        array.Set(NewBlobArray<OffsetPtr<ConditionConstant>>(allocator, count));
        uint32_t i = 0;
        for (ConditionConstant* condition : conditions)
            array[i++].Set(condition);
    }

    // Sets only the destination and the conditions. Exit time, duration, interruption and
    // self-transition settings keep what a new record holds until a test changes them through the
    // returned pointer.
    TransitionConstant* Transition(uint32_t destination, std::initializer_list<ConditionConstant*> conditions)
    {
        TransitionConstant* transition = NewBlobRecord<TransitionConstant>(allocator);
        transition->m_DestinationState = destination;
        SetConditions(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, conditions);
        return transition;
    }

    template <typename T>
    void SetList(OffsetPtr<OffsetPtr<T>>& array, uint32_t& count, std::initializer_list<T*> records)
    {
        count = uint32_t(records.size());
        array.Set(NewBlobArray<OffsetPtr<T>>(allocator, count));
        uint32_t i = 0;
        for (T* record : records)
            array[i++].Set(record);
    }
    // Replaces the state's whole list rather than appending. A transition's index is its place in
    // the list given, and the tests compare against that index.
    void SetStateList(uint32_t stateIndex, std::initializer_list<TransitionConstant*> list)
    {
        StateConstant& s = *constant.m_StateConstantArray[stateIndex];
        SetList(s.m_TransitionConstantArray, s.m_TransitionConstantCount, list);
    }
    void SetAnyStateList(std::initializer_list<TransitionConstant*> list)
    {
        SetList(constant.m_AnyStateTransitionConstantArray, constant.m_AnyStateTransitionConstantCount, list);
    }

    // The flag decides what passing the selector leaves behind: an entry sets bit 2 in the
    // transition type and sends kind 32, an exit sets bit 4 and sends kind 64.
    SelectorStateConstant* Selector(uint32_t fullPathID, bool entry,
                                    std::initializer_list<SelectorTransitionConstant*> transitions)
    {
        SelectorStateConstant* selector = NewBlobRecord<SelectorStateConstant>(allocator);
        selector->m_FullPathID = fullPathID;
        selector->m_IsEntry = entry;
        SetList(selector->m_TransitionConstantArray, selector->m_TransitionConstantCount, transitions);
        return selector;
    }
    // A destination below kSelectorStateBase is a state index, one from the base on is another
    // selector. With no conditions this transition holds, whereas a state's transition with
    // neither conditions nor an exit time does not fire.
    SelectorTransitionConstant* SelectorTransition(uint32_t destination,
                                                   std::initializer_list<ConditionConstant*> conditions)
    {
        SelectorTransitionConstant* transition = NewBlobRecord<SelectorTransitionConstant>(allocator);
        transition->m_Destination = destination;
        SetConditions(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, conditions);
        return transition;
    }
    void SetSelectors(std::initializer_list<SelectorStateConstant*> selectors)
    {
        SetList(constant.m_SelectorStateConstantArray, constant.m_SelectorStateConstantCount, selectors);
    }

    // Not a pure lookup: each call may change the transition type, mark trigger resets and append
    // messages, so tests reset these between calls where they compare them.
    uint32_t Resolve(uint32_t destination)
    {
        return ResolveTransitionDestination(constant, *parameters, *values, destination, input, state, workspace);
    }
    bool TryStart(const StateConstant& source, int32_t sourceIndex, const TransitionCheckInput& check,
                  TransitionCheckResult& result)
    {
        return TryStartTransition(source.m_TransitionConstantArray.Get(), source.m_TransitionConstantCount, check,
                                  result, *parameters, constant, input, output, state, workspace, sourceIndex);
    }
    // Takes the times in playing order, previous then current, while the struct stores current
    // first; the braces below swap them.
    TransitionCheckInput Check(float previous, float current, float speed = 1.0f) const
    {
        return {values, current, previous, speed};
    }
};
} // namespace

TEST(StateMachineTransitions, ConditionModesKindsAndMissingParameters)
{
    Machine m;
    m.values->m_FloatValues[0] = 0.5f;
    m.values->m_IntValues[0] = 3;
    m.values->m_BoolValues[0] = true;
    m.values->m_BoolValues[1] = true;  // kJump set
    m.values->m_BoolValues[2] = false; // kShoot clear
    struct Case
    {
        uint32_t mode;
        uint32_t id;
        float threshold;
        bool holds;
    };
    // Comparisons are strict: 0.5 is not greater than 0.5. An integer is compared with the
    // unrounded threshold, so 3 exceeds 2.5. Several rejected kinds use numbers that would pass if
    // the kind were ignored: speed is exactly 0.5 for mode 6, and a set flag read as 1 would
    // exceed -1.
    const Case cases[] = {
        {1, kFlag, 0, true},
        {2, kFlag, 0, false},
        {1, kJump, 0, true},
        {2, kShoot, 0, true},
        {1, kShoot, 0, false},
        {3, kSpeed, 0.25f, true},
        {3, kSpeed, 0.5f, false},
        {4, kSpeed, 0.75f, true},
        {3, kCount, 2.5f, true},
        {4, kCount, 2.5f, false},
        {6, kCount, 3.0f, true},
        {6, kCount, 2.0f, false},
        {7, kCount, 2.0f, true},
        {7, kCount, 3.0f, false},
        // Kinds a mode does not accept.
        {1, kSpeed, 0, false},
        {2, kCount, 0, false},
        {3, kFlag, -1.0f, false},
        {6, kSpeed, 0.5f, false},
        {7, kFlag, 5.0f, false},
        // Unknown modes and a parameter the constant lacks.
        {0, kFlag, 0, false},
        {5, kSpeed, 0, false},
        {8, kCount, 0, false},
        {3, kMissing, -1.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvaluateCondition(*m.Condition(c.mode, c.id, c.threshold), *m.parameters, *m.values), c.holds)
            << "mode " << c.mode << " parameter " << c.id << " threshold " << c.threshold;
}

TEST(StateMachineTransitions, ExitTimesAndConditions)
{
    Machine m;
    m.values->m_FloatValues[0] = 1.0f;
    struct Case
    {
        const char* what;
        bool hasExitTime;
        float exitTime;
        int conditions; // 0 none, 1 one that holds, -1 one that fails
        float previous;
        float current;
        float speed;
        bool fired;
        float pastExit;
    };
    // An exit time below 1 recurs in every pass: 0.1 is met at 3.1 between 2.95 and 3.15, leaving
    // 3.15 - 3.1 = 0.05. From 1 on it is met once, so 1.5 does not fire between 2.4 and 2.6.
    // Playing backwards gives a negative remainder, 0.4 - 0.5 = -0.1. When the exit is crossed but
    // a condition fails, the remainder is still 0.1, so m_Fired has to be read first.
    const Case cases[] = {
        {"crossed in the later pass", true, 0.1f, 0, 2.95f, 3.15f, 1, true, 0.05f},
        {"crossed at 2.9 already", true, 0.9f, 0, 2.95f, 3.15f, 1, false, 0},
        {"crossed in the earlier pass", true, 0.9f, 0, 2.85f, 3.05f, 1, true, 0.15f},
        {"inside one pass", true, 0.5f, 1, 0.4f, 0.6f, 1, true, 0.1f},
        {"backwards", true, 0.5f, 0, 0.6f, 0.4f, -1, true, -0.1f},
        {"backwards over a pass boundary", true, 0.95f, 0, 1.05f, 0.9f, -1, true, -0.05f},
        {"forwards not reached", true, 0.5f, 0, 0.2f, 0.4f, 1, false, 0},
        {"absolute exit time", true, 1.5f, 0, 1.4f, 1.6f, 1, true, 0.1f},
        {"absolute exit time in a later pass", true, 1.5f, 0, 2.4f, 2.6f, 1, false, 0},
        {"exit crossed, condition fails", true, 0.5f, -1, 0.4f, 0.6f, 1, false, 0.1f},
        {"exit not crossed, condition holds", true, 0.5f, 1, 0.1f, 0.2f, 1, false, 0},
        {"condition alone", false, 0.5f, 1, 0.1f, 0.2f, 1, true, 0},
        {"condition alone fails", false, 0.5f, -1, 0.1f, 0.2f, 1, false, 0},
        {"neither exit time nor condition", false, 0.5f, 0, 0.4f, 0.6f, 1, false, 0},
    };
    for (const Case& c : cases)
    {
        // Speed is 1.0 in this test, so a threshold of 0.5 makes the condition hold and 2.0 makes
        // it fail.
        TransitionConstant* transition =
            c.conditions == 0 ? m.Transition(1, {})
                              : m.Transition(1, {m.Condition(3, kSpeed, c.conditions > 0 ? 0.5f : 2.0f)});
        transition->m_HasExitTime = c.hasExitTime;
        transition->m_ExitTime = c.exitTime;
        // Starts from leftover values, so a case that does not fire passes only if both fields are
        // overwritten.
        TransitionCheckResult result{true, 7.0f};
        EvaluateTransition(*transition, m.Check(c.previous, c.current, c.speed), result, *m.parameters);
        EXPECT_EQ(result.m_Fired, c.fired) << c.what;
        EXPECT_NEAR(result.m_TimePastExit, c.pastExit, 1e-5f) << c.what;
    }
}

TEST(StateMachineTransitions, InterruptionListsAndOriginPositions)
{
    using enum TransitionList;
    struct Lists
    {
        int32_t source;
        std::vector<TransitionList> lists;
    };
    // The any-state list comes first wherever something is searched. Sources 3 and 4 differ only
    // in whether the current or the next state's list comes second, and sources 0 and 5 search
    // nothing.
    for (const Lists& c : {Lists{-1, {AnyState, CurrentState}}, Lists{0, {}}, Lists{1, {AnyState, CurrentState}},
                           Lists{2, {AnyState, NextState}}, Lists{3, {AnyState, CurrentState, NextState}},
                           Lists{4, {AnyState, NextState, CurrentState}}, Lists{5, {}}})
    {
        // Left uninitialized, so only the first count entries may be read.
        TransitionList lists[3];
        const uint32_t count = GetInterruptionLists(c.source, lists);
        EXPECT_EQ(std::vector<TransitionList>(lists, lists + count), c.lists) << "source " << c.source;
    }
    // Rows: sources 0 to 5; columns: origins 0, 1, 2.
    const int32_t positions[6][3] = {{0, -1, -1}, {0, 1, -1}, {0, -1, 1}, {0, 1, 2}, {0, 2, 1}, {0, -1, -1}};
    // A position follows the search order above: source 4 looks at any-state, next, current, so
    // origin 1 (the current state's list) is at 2 and origin 2 at 1. Origin 0 gives 0 even for
    // sources 0 and 5, which search no list, so a position does not prove that the list is
    // searched.
    for (int32_t source = 0; source < 6; ++source)
        for (int32_t origin = 0; origin < 3; ++origin)
            EXPECT_EQ(GetInterruptionListPosition(source, origin), positions[source][origin])
                << "source " << source << " origin " << origin;
}

TEST(StateMachineTransitions, StartFillsTheStateAndTheJumpRecord)
{
    Machine m;
    m.values->m_FloatValues[0] = 1.0f;
    TransitionConstant* transition = m.Transition(2, {m.Condition(3, kSpeed, 0.5f)});
    transition->m_HasExitTime = true;
    transition->m_ExitTime = 0.5f;
    transition->m_TransitionDuration = 0.25f;
    transition->m_TransitionOffset = 0.3f;
    transition->m_HasFixedDuration = true;
    // The first transition needs speed above 5 and fails at 1.0, so the started one has index 1.
    // That tells the index in the list apart from a count of accepted transitions.
    m.SetStateList(0, {m.Transition(1, {m.Condition(3, kSpeed, 5.0f)}), transition});
    m.state.m_TransitionType = 7;

    TransitionCheckResult result;
    ASSERT_TRUE(m.TryStart(*m.constant.m_StateConstantArray[0], 0, m.Check(0.4f, 0.6f), result));
    EXPECT_TRUE(m.state.m_InTransition);
    // The 7 set beforehand is overwritten, not added to; otherwise selector bits from an earlier
    // transition would carry over into this one.
    EXPECT_EQ(m.state.m_TransitionType, 1u);
    EXPECT_EQ(m.state.m_NextStateIndex, 2u);
    EXPECT_EQ(m.state.m_TransitionIndex, 1);
    EXPECT_EQ(m.state.m_TransitionSourceStateIndex, 0);
    EXPECT_EQ(m.state.m_TransitionTime, 0.0f);
    EXPECT_EQ(m.state.m_TransitionDuration, 0.25f);
    EXPECT_EQ(m.state.m_TransitionOffset, 0.3f);
    // The transition counts from the exit point at 0.5, not from the current time 0.6; the 0.1
    // between them goes into the jump record's fixed time.
    EXPECT_EQ(m.state.m_TransitionStartTime, 0.5f) << "the exit time";
    EXPECT_TRUE(m.state.m_ActiveGotoState);
    EXPECT_TRUE(m.state.m_FixedTransition);
    EXPECT_EQ(m.jump.m_StateID, 0u);
    EXPECT_EQ(m.jump.m_NormalizedTime, 0.3f);
    EXPECT_NEAR(m.jump.m_FixedTime, 0.2f, 1e-5f) << "0.1 past the exit of a 2 s state";
    EXPECT_EQ(m.output.m_StartStatus, StateMachineOutput::kFirstEvaluation);

    // Without exit time the start time is the current time; an infinite state gives no fixed time.
    Machine n;
    n.values->m_FloatValues[0] = 1.0f;
    n.SetStateList(0, {n.Transition(1, {n.Condition(3, kSpeed, 0.5f)})});
    // Needs a case of its own: with no exit time the remainder is 0, and 0 times infinity is not a
    // number. The 9 put into the jump record below shows that the 0 is really written.
    n.state.m_CurrentStateDuration = std::numeric_limits<float>::infinity();
    n.jump.m_FixedTime = 9.0f;
    ASSERT_TRUE(n.TryStart(*n.constant.m_StateConstantArray[0], 0, n.Check(0.4f, 0.6f), result));
    EXPECT_EQ(n.state.m_TransitionStartTime, 0.6f);
    EXPECT_EQ(n.jump.m_FixedTime, 0.0f);
}

TEST(StateMachineTransitions, SelfTransitionsAndConsumedTriggers)
{
    Machine m;
    m.values->m_BoolValues[1] = true; // kJump
    m.values->m_BoolValues[2] = true; // kShoot
    m.values->m_FloatValues[0] = 1.0f;
    m.state.m_CurrentStateIndex = 0;
    // Tests kJump but fails on speed; tests kShoot and fires towards the current state; fires.
    TransitionConstant* notFiring = m.Transition(1, {m.Condition(1, kJump), m.Condition(3, kSpeed, 5.0f)});
    // Its condition holds, but it leads to the current state while no transition is in progress
    // and m_CanTransitionToSelf is not set, so the search passes over it to index 2.
    TransitionConstant* toSelf = m.Transition(0, {m.Condition(1, kShoot)});
    TransitionConstant* other = m.Transition(2, {m.Condition(3, kSpeed, 0.5f)});
    m.SetStateList(0, {notFiring, toSelf, other});
    TransitionCheckResult result;
    ASSERT_TRUE(m.TryStart(*m.constant.m_StateConstantArray[0], 0, m.Check(0.1f, 0.2f), result));
    EXPECT_EQ(m.state.m_TransitionIndex, 2) << "the transition to the current state is skipped";
    EXPECT_EQ(m.state.m_NextStateIndex, 2u);
    // The trigger condition itself held; the speed condition failed. Consuming the trigger here
    // would lose it for a transition that could still use it.
    EXPECT_EQ(m.resets[1], 0) << "tested by a transition that did not fire";
    EXPECT_EQ(m.resets[2], 0) << "tested by a skipped transition";

    struct Case
    {
        bool canTransitionToSelf;
        bool inTransition;
    };
    // Either one is enough: the transition's own flag, or a transition already in progress.
    for (const Case& c : {Case{true, false}, Case{false, true}})
    {
        Machine s;
        s.values->m_BoolValues[2] = true;
        TransitionConstant* self = s.Transition(0, {s.Condition(1, kShoot)});
        self->m_CanTransitionToSelf = c.canTransitionToSelf;
        s.SetStateList(0, {self});
        s.state.m_InTransition = c.inTransition;
        EXPECT_TRUE(s.TryStart(*s.constant.m_StateConstantArray[0], 0, s.Check(0.1f, 0.2f), result));
        EXPECT_EQ(s.state.m_NextStateIndex, 0u);
        EXPECT_EQ(s.resets[2], 1) << "a fired transition's trigger is reset";
        EXPECT_EQ(s.resets[1], 0);
    }
}

TEST(StateMachineTransitions, SelectorChainsSetTheTypeAndSendOneMessageEach)
{
    Machine m;
    m.values->m_BoolValues[1] = true;
    // Entry 0 → entry 1 (first transition fails) → state 2; exit 2 → state 1 on the trigger.
    m.SetSelectors(
        {m.Selector(100, true, {m.SelectorTransition(kSelectorStateBase + 1, {})}),
         m.Selector(200, true, {m.SelectorTransition(0, {m.Condition(3, kSpeed, 1.0f)}), m.SelectorTransition(2, {})}),
         m.Selector(300, false, {m.SelectorTransition(1, {m.Condition(1, kJump)})})});
    m.state.m_TransitionType = 1;
    // Speed has not been set and is still 0, so the second selector's first transition (speed
    // above 1) fails and its unconditional one leads to state 2.
    EXPECT_EQ(m.Resolve(kSelectorStateBase), 2u);
    // 1 with bit 2 set is 3, although two entry selectors were passed. Adding 2 for each would
    // give 5, the value that stands for an exit selector below.
    EXPECT_EQ(m.state.m_TransitionType, 3u);
    using Message = std::tuple<uint32_t, int32_t, uint32_t>;
    EXPECT_EQ(m.context.messages, (std::vector<Message>{{100, 2, 32}, {200, 2, 32}}));

    m.state.m_TransitionType = 1;
    m.context.messages.clear();
    EXPECT_EQ(m.Resolve(kSelectorStateBase + 2), 1u);
    EXPECT_EQ(m.state.m_TransitionType, 5u);
    EXPECT_EQ(m.context.messages, (std::vector<Message>{{300, 2, 64}}));
    EXPECT_EQ(m.resets[1], 1) << "the selector's trigger is consumed";

    EXPECT_EQ(m.Resolve(1), 1u) << "a state is its own destination";
    // The largest value is also above kSelectorStateBase, but it names no selector and ends at 0
    // like an index past the list.
    EXPECT_EQ(m.Resolve(std::numeric_limits<uint32_t>::max()), 0u);
    EXPECT_EQ(m.Resolve(kSelectorStateBase + 3), 0u) << "no such selector";

    // No behaviours or suppressed messages: nothing sent, same destination.
    for (const auto& [behaviours, suppressing] : {std::pair{false, false}, std::pair{true, true}})
    {
        m.context.messages.clear();
        m.context.behaviours = behaviours;
        m.context.suppressing = suppressing;
        EXPECT_EQ(m.Resolve(kSelectorStateBase), 2u);
        EXPECT_TRUE(m.context.messages.empty());
    }
    m.input.m_BehaviourContext = nullptr;
    EXPECT_EQ(m.Resolve(kSelectorStateBase), 2u) << "without a context";
}

TEST(StateMachineTransitions, SelectorDeadEndsAndInvalidControllersGiveStateZero)
{
    Machine m;
    m.SetSelectors({m.Selector(100, true, {m.SelectorTransition(kSelectorStateBase + 1, {})}),
                    m.Selector(200, true, {m.SelectorTransition(2, {m.Condition(1, kFlag)})})});
    // 0 is also a real state index, so the return value alone does not tell a dead end from a
    // chain that leads to state 0.
    EXPECT_EQ(m.Resolve(kSelectorStateBase), 0u) << "no selector transition holds";

    // A message handler that leaves the controller invalid ends the chain and the start.
    m.values->m_BoolValues[0] = true;
    // With kFlag now true the chain would reach state 2, so the 0 below comes from the invalid
    // controller. The single message shows that the second selector was not entered.
    m.context.messages.clear();
    m.context.invalidateOnMessage = 1;
    EXPECT_EQ(m.Resolve(kSelectorStateBase), 0u);
    EXPECT_EQ(m.context.messages.size(), 1u);

    m.context.valid = true;
    m.context.messages.clear();
    m.SetStateList(0, {m.Transition(kSelectorStateBase, {m.Condition(1, kFlag)})});
    TransitionCheckResult result;
    // The second message comes from the last selector, whose transition would hold. The start
    // fails all the same, so validity counts after the final message too.
    m.context.invalidateOnMessage = 2;
    EXPECT_FALSE(m.TryStart(*m.constant.m_StateConstantArray[0], 0, m.Check(0.1f, 0.2f), result));
    // After a failed start the runtime state can be half written, so m_InTransition does not show
    // that a transition started; the return value and the start status do.
    EXPECT_TRUE(m.state.m_InTransition) << "what was set before the handler ran stays";
    EXPECT_EQ(m.output.m_StartStatus, StateMachineOutput::kNothingToReport);
}

TEST(StateMachineTransitions, SelectorCycleStopsAfterOneStepPerSelector)
{
    Machine m;
    m.SetSelectors({m.Selector(100, true, {m.SelectorTransition(kSelectorStateBase + 1, {})}),
                    m.Selector(200, false, {m.SelectorTransition(kSelectorStateBase, {})})});
    // A chain without a repeat passes each selector at most once, so two selectors allow two
    // steps. The third would enter the first selector again; it is refused before a message is
    // sent.
    EXPECT_EQ(m.Resolve(kSelectorStateBase), 0u);
    EXPECT_EQ(m.context.messages.size(), 2u);

    Machine self;
    self.SetSelectors({self.Selector(100, true, {self.SelectorTransition(kSelectorStateBase, {})})});
    EXPECT_EQ(self.Resolve(kSelectorStateBase), 0u);
    EXPECT_EQ(self.context.messages.size(), 1u);
}

namespace
{
// State 0 transitions to state 1 through its transition 1; the any-state list, state 0 and
// state 1 each hold transitions that fire when the float parameter exceeds their threshold:
// any-state 0 → state 2 at 5; state 0: 0 → 2 at 2, 1 → 1 at 0 (the one in progress), 2 → 2 at 3;
// state 1: 0 → 0 at 4.
struct Searching : Machine
{
    TransitionConstant* inProgress = nullptr;
    TransitionCheckResult result;

    // Runs after the Machine constructor, so its helpers and the three states are ready. The next
    // state's duration and speed of 1 make a 0.1 s update equal to 0.1 of normalized time.
    Searching()
    {
        SetAnyStateList({Transition(2, {Condition(3, kSpeed, 5.0f)})});
        inProgress = Transition(1, {Condition(3, kSpeed, 0.0f)});
        SetStateList(
            0, {Transition(2, {Condition(3, kSpeed, 2.0f)}), inProgress, Transition(2, {Condition(3, kSpeed, 3.0f)})});
        SetStateList(1, {Transition(0, {Condition(3, kSpeed, 4.0f)})});
        state.m_CurrentStateIndex = 0;
        state.m_NextStateIndex = 1;
        state.m_NextStateDuration = 1.0f;
        state.m_CurrentStateSpeedModifier = 1.0f;
        state.m_NextStateSpeedModifier = 1.0f;
        input.m_DeltaTime = 0.1f;
    }
    // Index 1 and source state 0 are how the search finds inProgress, so a test that replaces
    // state 0's list has to keep it second. Calling this again also undoes the source and index a
    // started transition wrote.
    void InTransition(int32_t source, bool ordered)
    {
        inProgress->m_InterruptionSource = source;
        inProgress->m_OrderedInterruption = ordered;
        state.m_InTransition = true;
        state.m_TransitionIndex = 1;
        state.m_TransitionSourceStateIndex = 0;
    }
    // The source state and index of the transition started; (-2, -2) when none.
    std::pair<int32_t, int32_t> Search(float parameter)
    {
        values->m_FloatValues[0] = parameter;
        if (!SearchForTransition(constant, input, output, state, workspace, 0.1f, result))
            return {-2, -2};
        // -1 is a valid source, the any-state list, which is why a search that starts nothing
        // reports -2.
        return {state.m_TransitionSourceStateIndex, state.m_TransitionIndex};
    }
};
} // namespace

TEST(StateMachineTransitions, SearchFollowsTheInterruptionSource)
{
    struct Case
    {
        int32_t source; // -1: no transition in progress
        bool ordered;
        float parameter;
        std::pair<int32_t, int32_t> started;
    };
    // The parameter picks which thresholds pass: 2.5 passes only state 0's first two, 4.5 passes
    // all of state 0's and state 1's, and 6.0 passes the any-state one at 5 as well. With 4.5 and
    // source 2, state 0's list would fire but is not searched, so state 1's transition starts.
    const Case cases[] = {
        {-1, false, 2.5f, {0, 0}},
        {-1, false, 6.0f, {-1, 0}}, // the any-state list first
        {0, false, 6.0f, {-2, -2}}, // not interruptible
        {5, false, 6.0f, {-2, -2}},
        {1, false, 4.5f, {0, 0}}, // the current state's list only
        {2, false, 4.5f, {1, 0}}, // the next state's list only
        {2, false, 2.5f, {-2, -2}},
        {3, false, 4.5f, {0, 0}}, // current before next
        {4, false, 4.5f, {1, 0}}, // next before current
        {3, false, 6.0f, {-1, 0}},
        // Ordered: the origin list (position 1) only below index 1, and nothing after it.
        {1, true, 2.5f, {0, 0}},
        {3, true, 4.5f, {0, 0}},
        {4, true, 4.5f, {1, 0}}, // next is at position 1, before the origin list
    };
    for (const Case& c : cases)
    {
        Searching s;
        if (c.source >= 0)
            s.InTransition(c.source, c.ordered);
        EXPECT_EQ(s.Search(c.parameter), c.started) << "source " << c.source << " ordered " << c.ordered;
        EXPECT_EQ(s.output.m_Interrupted, c.source >= 0 && c.started.first != -2) << "source " << c.source;
    }

    // Ordered interruption: the in-progress transition and those after it in its list, and the
    // lists after the origin list, are left out.
    Searching ordered;
    // At 1.0 the thresholds 2, 0 and 0.5 let indices 1 and 2 pass but not 0. Ordered, only index 0
    // is tried and nothing starts; unordered, index 1 is reached first, so the transition in
    // progress starts over.
    ordered.SetStateList(0, {ordered.Transition(2, {ordered.Condition(3, kSpeed, 2.0f)}), ordered.inProgress,
                             ordered.Transition(2, {ordered.Condition(3, kSpeed, 0.5f)})});
    ordered.InTransition(3, true);
    EXPECT_EQ(ordered.Search(1.0f), (std::pair{-2, -2}));
    ordered.InTransition(3, false);
    EXPECT_EQ(ordered.Search(1.0f), (std::pair{0, 1})) << "unordered: the list is searched whole";
}

TEST(StateMachineTransitions, SearchChecksTheCurrentAndNextStateTimes)
{
    // The current state's exit time 0.5 is crossed from 0.4 (before the advance) to 0.6.
    Searching s;
    TransitionConstant* exit = s.Transition(2, {});
    exit->m_HasExitTime = true;
    exit->m_ExitTime = 0.5f;
    s.SetStateList(0, {exit});
    // Despite its name this holds the time after the advance; the time before it is the 0.4 passed
    // to the search.
    s.state.m_CurrentStatePreviousTime = 0.6f;
    // At 0 no condition in these lists holds, so only the exit time can start something.
    s.values->m_FloatValues[0] = 0.0f;
    ASSERT_TRUE(SearchForTransition(s.constant, s.input, s.output, s.state, s.workspace, 0.4f, s.result));
    EXPECT_NEAR(s.result.m_TimePastExit, 0.1f, 1e-5f);
    EXPECT_NEAR(s.jump.m_FixedTime, 0.2f, 1e-5f);

    // The next state's list goes back one step from its time: 0.55 - 0.1 / 1 s crosses 0.5.
    Searching n;
    TransitionConstant* nextExit = n.Transition(0, {});
    nextExit->m_HasExitTime = true;
    nextExit->m_ExitTime = 0.5f;
    n.SetStateList(1, {nextExit});
    n.InTransition(2, false);
    n.state.m_NextStatePreviousTime = 0.55f;
    EXPECT_EQ(n.Search(0.0f), (std::pair{1, 0}));
    // One step back is now 0.65 - 0.1 = 0.55, already past the exit. The three fields after this
    // are restored because the first search replaced the source and index with those of state 1's
    // transition.
    n.state.m_NextStatePreviousTime = 0.65f;
    n.state.m_InTransition = true;
    n.state.m_TransitionIndex = 1;
    n.state.m_TransitionSourceStateIndex = 0;
    EXPECT_EQ(n.Search(0.0f), (std::pair{-2, -2})) << "0.55 to 0.65 does not cross 0.5";

    // A dynamic transition is never interrupted.
    Searching d;
    d.state.m_InTransition = true;
    d.state.m_InDynamicTransition = true;
    // 6.0 exceeds every threshold in the lists, so finding nothing cannot be put down to a failed
    // condition.
    EXPECT_EQ(d.Search(6.0f), (std::pair{-2, -2}));
}

} // namespace StateMachineTransitionsTests
