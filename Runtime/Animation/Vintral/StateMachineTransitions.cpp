/*
 * Decides whether a state machine starts a transition in this update, and to which state.
 * SearchForTransition picks the transition lists to look through and the time span to test;
 * TryStartTransition takes the first entry that fires, resolves its destination through any
 * selectors and fills in the runtime state. Conditions read parameters by id from the constant and
 * by index from the value array. Triggers that were used are only marked in the workspace's reset
 * bytes, their values stay as they are. Selector messages go out in the middle of this, so the
 * stop check is repeated after them.
 */
#include "Runtime/Animation/Vintral/StateMachineTransitions.h"

#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <cmath>
#include <limits>

namespace vintral
{
namespace
{
// Null for an unknown id; a condition on such a parameter does not hold.
const ValueConstant* FindParameter(const ValueArrayConstant& parameterConstant, uint32_t id)
{
    const int32_t index = LookupValueIndexByID(&parameterConstant, id);
    return index < 0 ? nullptr : &parameterConstant.m_ValueArray[uint32_t(index)];
}

// Triggers share the bool array. On a wrong type or an index past the array it returns false and
// leaves the value untouched, so callers must test the result before the value.
bool ReadBool(const ValueConstant& parameter, const ValueArray& values, bool& value)
{
    if ((parameter.m_Type != kBoolType && parameter.m_Type != kTriggerType) || parameter.m_Index >= values.m_BoolCount)
        return false;
    value = values.m_BoolValues[parameter.m_Index];
    return true;
}

bool ReadInt(const ValueConstant& parameter, const ValueArray& values, float& value)
{
    if (parameter.m_Type != kIntType || parameter.m_Index >= values.m_IntCount)
        return false;
    // Converted so that ints and floats compare with the same threshold; exact for magnitudes up
    // to 16777216.
    value = float(values.m_IntValues[parameter.m_Index]);
    return true;
}

bool ReadNumber(const ValueConstant& parameter, const ValueArray& values, float& value)
{
    if (parameter.m_Type == kIntType)
        return ReadInt(parameter, values, value);
    if (parameter.m_Type != kFloatType || parameter.m_Index >= values.m_FloatCount)
        return false;
    value = values.m_FloatValues[parameter.m_Index];
    return true;
}

// True for an empty list. Selector transitions rely on this, while EvaluateTransition handles a
// count of 0 itself.
bool AllConditionsHold(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                       const ValueArrayConstant& parameterConstant, const ValueArray& values)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!EvaluateCondition(*conditions[i], parameterConstant, values))
            return false;
    return true;
}

// Whether a normalized time going from tp to tn (direction s) crosses e, with the pass offset k
// taken off both times.
bool CrossesInPass(float tp, float tn, float s, float e, float k)
{
    // The start is excluded and the end included, so consecutive updates cross a point once: with
    // e = 0.5, going from 0.4 to 0.5 fires and going on from 0.5 to 0.6 does not. Backward play
    // mirrors this.
    return s >= 0.0f ? (tp - k < e && e <= tn - k) : (tp - k > e && e >= tn - k);
}

// Tests the exit time e against the step from the previous to the current normalized time. On
// success timePastExit is how far the step went beyond e, in normalized time; it is zero or
// negative when playing backward.
bool ExitTimeCrossed(float e, const TransitionCheckInput& in, float& timePastExit)
{
    const float tp = in.m_PreviousTime;
    const float tn = in.m_CurrentTime;
    const float s = in.m_Speed;
    // An exit time beyond the first pass is compared with the running time as it is, so it is not
    // repeated in later loops.
    if (e > 1.0f)
    {
        if (!CrossesInPass(tp, tn, s, e, 0.0f))
            return false;
        timePastExit = tn - e;
        return true;
    }
    // Up to 1 the exit time counts in each pass, so the whole passes are taken off first. From 0.9
    // to 1.2 with e = 0.1, the pass of the start (0) gives no crossing, but the pass of the end
    // (1) tests -0.1 to 0.2 and does, with 0.1 left over.
    const float k1 = std::trunc(tp);
    const float k2 = std::trunc(tn);
    if (CrossesInPass(tp, tn, s, e, k1))
    {
        timePastExit = (tn - k1) - e;
        return true;
    }
    if (k1 != k2 && CrossesInPass(tp, tn, s, e, k2))
    {
        timePastExit = (tn - k2) - e;
        return true;
    }
    return false;
}

void SendSelectorMessage(const SelectorStateConstant& selector, const StateMachineInput& input)
{
    ControllerBehaviourContext* context = input.m_BehaviourContext;
    if (context == nullptr || !context->HasStateMachineBehaviours() || context->IsSuppressingMessages())
        return;
    const uint32_t kind =
        selector.m_IsEntry ? ControllerBehaviourContext::kEntryMessage : ControllerBehaviourContext::kExitMessage;
    context->SendStateMachineMessage(selector.m_FullPathID, input.m_LayerIndex, kind);
}

// 0 for the any-state list, 1 for the current state, 2 for any other source state.
// GetInterruptionListPosition takes these values.
int32_t TransitionOrigin(const StateMachineRuntimeState& state)
{
    if (state.m_TransitionSourceStateIndex < 0)
        return 0;
    return uint32_t(state.m_TransitionSourceStateIndex) == state.m_CurrentStateIndex ? 1 : 2;
}
} // namespace

bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant& parameterConstant,
                       const ValueArray& values)
{
    const ValueConstant* parameter = FindParameter(parameterConstant, condition.m_EventID);
    if (parameter == nullptr)
        return false;
    bool flag = false;
    float number = 0.0f;
    switch (condition.m_ConditionMode)
    {
    case 1: return ReadBool(*parameter, values, flag) && flag;
    // A missing or mistyped parameter fails here too; it does not count as a false bool.
    case 2: return ReadBool(*parameter, values, flag) && !flag;
    case 3: return ReadNumber(*parameter, values, number) && number > condition.m_EventThreshold;
    case 4: return ReadNumber(*parameter, values, number) && number < condition.m_EventThreshold;
    // Equality is for ints only: a float parameter fails both this mode and the next.
    case 6: return ReadInt(*parameter, values, number) && number == condition.m_EventThreshold;
    case 7: return ReadInt(*parameter, values, number) && number != condition.m_EventThreshold;
    default: return false;
    }
}

void EvaluateTransition(const TransitionConstant& transition, const TransitionCheckInput& checkInput,
                        TransitionCheckResult& result, const ValueArrayConstant& parameterConstant)
{
    const uint32_t count = transition.m_ConditionConstantCount;
    // Without conditions and without an exit time a transition does not fire.
    result.m_Fired = count > 0;
    result.m_TimePastExit = 0.0f;
    if (transition.m_HasExitTime)
    {
        // The crossing comes first, and the conditions are looked at only in an update that
        // crosses the exit time. If they then fail, m_TimePastExit keeps its value, so it means
        // something only together with m_Fired.
        result.m_Fired = ExitTimeCrossed(transition.m_ExitTime, checkInput, result.m_TimePastExit);
        if (!result.m_Fired)
            return;
    }
    if (count > 0 && checkInput.m_Values != nullptr)
        result.m_Fired = AllConditionsHold(transition.m_ConditionConstantArray.Get(), count, parameterConstant,
                                           *checkInput.m_Values);
    else if (count > 0)
        result.m_Fired = false;
}

// A selector transition without conditions holds, unlike a state transition without conditions or
// exit time, so it can serve as the fallback at the end of a list.
bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition,
                                const ValueArrayConstant& parameterConstant, const ValueArray& values)
{
    return AllConditionsHold(transition.m_ConditionConstantArray.Get(), transition.m_ConditionConstantCount,
                             parameterConstant, values);
}

// Meant for the conditions of a transition that was taken: they held, so the trigger's index has
// already been checked against the bool count. The reset bytes use that same index.
void MarkConsumedTriggers(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                          const ValueArrayConstant& parameterConstant, uint8_t* triggerResets)
{
    if (triggerResets == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Only a condition that needs the parameter set uses up a trigger; one that needs it unset
        // leaves it alone.
        if (conditions[i]->m_ConditionMode != 1)
            continue;
        const ValueConstant* parameter = FindParameter(parameterConstant, conditions[i]->m_EventID);
        if (parameter != nullptr && parameter->m_Type == kTriggerType)
            triggerResets[parameter->m_Index] = 1;
    }
}

// Follows selectors until a plain state index comes out. The result is 0, also a valid state
// index, when the update is stopped, the destination is the largest uint32_t, a selector index is
// out of range, no selector transition holds or the chain is a cycle.
uint32_t ResolveTransitionDestination(const StateMachineConstant& constant, const ValueArrayConstant& parameterConstant,
                                      const ValueArray& values, uint32_t destination, const StateMachineInput& input,
                                      StateMachineRuntimeState& runtimeState, StateMachineWorkspace& workspace)
{
    // A chain without a cycle passes each selector at most once: one more step is a cycle.
    for (uint32_t step = 0;; ++step)
    {
        if (IsStateMachineUpdateStopped(input) || destination == std::numeric_limits<uint32_t>::max())
            return 0;
        if (destination < kSelectorStateBase)
            return destination;
        const uint32_t selectorIndex = destination - kSelectorStateBase;
        // With two selectors, steps 0 and 1 may enter them. At step 2 a plain state has already
        // returned above, so another selector can only be a repeat.
        if (step == constant.m_SelectorStateConstantCount || selectorIndex >= constant.m_SelectorStateConstantCount)
            return 0;
        const SelectorStateConstant& selector = *constant.m_SelectorStateConstantArray[selectorIndex];
        // Added to the 1 that TryStartTransition stores: a way through both an entry and an exit
        // selector ends as 1 | 2 | 4 = 7.
        runtimeState.m_TransitionType |= selector.m_IsEntry ? 2u : 4u;
        SendSelectorMessage(selector, input);
        if (IsStateMachineUpdateStopped(input))
            return 0;
        const SelectorTransitionConstant* taken = nullptr;
        for (uint32_t i = 0; i < selector.m_TransitionConstantCount && taken == nullptr; ++i)
            if (EvaluateSelectorTransition(*selector.m_TransitionConstantArray[i], parameterConstant, values))
                taken = selector.m_TransitionConstantArray[i].Get();
        if (taken == nullptr)
            return 0;
        // Done per selector passed, so these triggers stay marked even if a later step ends in 0.
        MarkConsumedTriggers(taken->m_ConditionConstantArray.Get(), taken->m_ConditionConstantCount, parameterConstant,
                             workspace.m_TriggerResets);
        destination = taken->m_Destination;
    }
}

// Returns true once the transition is fully recorded. The result then belongs to the accepted
// entry; list order is priority, since the search ends at the first one accepted.
bool TryStartTransition(const OffsetPtr<TransitionConstant>* list, uint32_t count,
                        const TransitionCheckInput& checkInput, TransitionCheckResult& result,
                        const ValueArrayConstant& parameterConstant, const StateMachineConstant& constant,
                        const StateMachineInput& input, StateMachineOutput& output,
                        StateMachineRuntimeState& runtimeState, StateMachineWorkspace& workspace, int32_t sourceIndex)
{
    const TransitionConstant* accepted = nullptr;
    uint32_t index = 0;
    for (; index < count; ++index)
    {
        const TransitionConstant& transition = *list[index];
        EvaluateTransition(transition, checkInput, result, parameterConstant);
        if (!result.m_Fired)
            continue;
        // Outside a transition, an entry leading back to the current state needs
        // m_CanTransitionToSelf; during one, it may lead there. The destination compared is the
        // stored one, before selectors are resolved.
        if (transition.m_CanTransitionToSelf || runtimeState.m_InTransition ||
            transition.m_DestinationState != runtimeState.m_CurrentStateIndex)
        {
            accepted = &transition;
            MarkConsumedTriggers(transition.m_ConditionConstantArray.Get(), transition.m_ConditionConstantCount,
                                 parameterConstant, workspace.m_TriggerResets);
            break;
        }
        // Clears the flag of a rejected entry, so that the caller does not see a fired result when
        // nothing else in the list fires.
        result.m_Fired = false;
    }
    if (accepted == nullptr)
        return false;

    runtimeState.m_InTransition = true;
    // Has to precede the resolving, which adds the selector bits to it.
    runtimeState.m_TransitionType = 1;
    // Values can be absent here only if the accepted entry has no conditions; selectors on the way
    // still need an array to read from.
    const ValueArray empty;
    const ValueArray& values = checkInput.m_Values != nullptr ? *checkInput.m_Values : empty;
    runtimeState.m_NextStateIndex = ResolveTransitionDestination(
        constant, parameterConstant, values, accepted->m_DestinationState, input, runtimeState, workspace);
    if (IsStateMachineUpdateStopped(input))
        return false;

    // Index and source together are what GetActiveTransitionConstant later uses to find this
    // transition again.
    runtimeState.m_TransitionIndex = int32_t(index);
    runtimeState.m_TransitionSourceStateIndex = sourceIndex;
    runtimeState.m_TransitionTime = 0.0f;
    runtimeState.m_TransitionDuration = accepted->m_TransitionDuration;
    runtimeState.m_TransitionOffset = accepted->m_TransitionOffset;
    // With an exit time the transition counts from that point and not from the update that noticed
    // it: an exit time of 0.75 seen at 0.8 starts at 0.75.
    runtimeState.m_TransitionStartTime = accepted->m_HasExitTime ? accepted->m_ExitTime : checkInput.m_CurrentTime;
    runtimeState.m_ActiveGotoState = true;
    runtimeState.m_FixedTransition = accepted->m_HasFixedDuration;

    if (input.m_Jump != nullptr)
    {
        const float duration = runtimeState.m_CurrentStateDuration;
        input.m_Jump->m_StateID = 0;
        input.m_Jump->m_NormalizedTime = accepted->m_TransitionOffset;
        // Turns the normalized overshoot into time: 0.05 past the exit in a state of duration 2
        // gives 0.1. An infinite duration is set apart because 0 times infinity is not a number.
        input.m_Jump->m_FixedTime = std::isinf(duration) ? 0.0f : result.m_TimePastExit * duration;
    }
    output.m_StartStatus = StateMachineOutput::kFirstEvaluation;
    return true;
}

// The place of the active transition's own list in the order that GetInterruptionLists gives for
// the same source, or -1 if that list is not among them. The two switches must be changed
// together.
int32_t GetInterruptionListPosition(int32_t interruptionSource, int32_t origin)
{
    if (origin == 0)
        return 0;
    switch (interruptionSource)
    {
    case 1: return origin == 1 ? 1 : -1;
    case 2: return origin == 2 ? 1 : -1;
    case 3: return origin == 1 ? 1 : origin == 2 ? 2 : -1;
    case 4: return origin == 2 ? 1 : origin == 1 ? 2 : -1;
    default: return -1;
    }
}

// Returns how many entries of lists are valid; the rest may be unset and must not be read.
uint32_t GetInterruptionLists(int32_t interruptionSource, TransitionList lists[3])
{
    using enum TransitionList;
    lists[0] = AnyState;
    switch (interruptionSource)
    {
    // SearchForTransition passes -1 when there is no active transition constant, which includes a
    // jump requested by script.
    case -1:
    case 1: lists[1] = CurrentState; return 2;
    case 2: lists[1] = NextState; return 2;
    case 3:
        lists[1] = CurrentState;
        lists[2] = NextState;
        return 3;
    case 4:
        lists[1] = NextState;
        lists[2] = CurrentState;
        return 3;
    // Any other source searches no list, so the active transition cannot be interrupted.
    default: return 0;
    }
}

bool SearchForTransition(const StateMachineConstant& constant, const StateMachineInput& input,
                         StateMachineOutput& output, StateMachineRuntimeState& runtimeState,
                         StateMachineWorkspace& workspace, float previousCurrentTime, TransitionCheckResult& result)
{
    // Cleared before the first return, so the caller does not read an earlier search's result.
    result = {};
    if (workspace.m_Parameters == nullptr)
        return false;
    const ValueArrayConstant& parameters = *workspace.m_Parameters;
    const TransitionConstant* active =
        runtimeState.m_InTransition ? GetActiveTransitionConstant(constant, runtimeState) : nullptr;
    TransitionList lists[3];
    const uint32_t listCount = GetInterruptionLists(active != nullptr ? active->m_InterruptionSource : -1, lists);
    // Ordered interruption lets only transitions of higher priority than the active one cut in;
    // the two positions below express that priority.
    const bool ordered = active != nullptr && active->m_OrderedInterruption;
    const int32_t origin = active != nullptr ? TransitionOrigin(runtimeState) : 0;
    const int32_t originPosition = ordered ? GetInterruptionListPosition(active->m_InterruptionSource, origin) : -1;
    // Read now because TryStartTransition sets the flag, after which a fresh start and an
    // interruption look the same.
    const bool wasInTransition = runtimeState.m_InTransition;

    bool started = false;
    for (uint32_t position = 0; position < listCount && !started && !runtimeState.m_InDynamicTransition; ++position)
    {
        TransitionCheckInput check;
        check.m_Values = input.m_Values;
        const OffsetPtr<TransitionConstant>* list = nullptr;
        uint32_t count = 0;
        // Stays -1 for the any-state list, the same marker the runtime state stores as its source.
        int32_t source = -1;
        if (lists[position] == TransitionList::AnyState)
        {
            list = constant.m_AnyStateTransitionConstantArray.Get();
            count = constant.m_AnyStateTransitionConstantCount;
        }
        else
        {
            const bool next = lists[position] == TransitionList::NextState;
            source = int32_t(next ? runtimeState.m_NextStateIndex : runtimeState.m_CurrentStateIndex);
            if (uint32_t(source) >= constant.m_StateConstantCount)
                continue;
            const StateConstant& state = *constant.m_StateConstantArray[uint32_t(source)];
            list = state.m_TransitionConstantArray.Get();
            count = state.m_TransitionConstantCount;
        }
        if (lists[position] == TransitionList::NextState)
        {
            // The stored time is the end of the span, and its start is worked out by taking off
            // one step: at 0.5 with a delta of 0.1, a multiplier of 1 and a duration of 2, the
            // span is 0.45 to 0.5.
            check.m_CurrentTime = runtimeState.m_NextStatePreviousTime;
            check.m_PreviousTime = runtimeState.m_NextStatePreviousTime -
                                   input.m_DeltaTime * input.m_SpeedMultiplier / runtimeState.m_NextStateDuration;
            check.m_Speed = runtimeState.m_NextStateSpeedModifier;
        }
        else
        {
            // The any-state list comes here as well, so its exit times are measured on the current
            // state.
            check.m_CurrentTime = runtimeState.m_CurrentStatePreviousTime;
            check.m_PreviousTime = previousCurrentTime;
            check.m_Speed = runtimeState.m_CurrentStateSpeedModifier;
        }
        if (ordered)
        {
            // Say the active transition is entry 2 of the current state and the source is 3: the
            // any-state list is searched in full, the current state's list only in entries 0 and
            // 1, the next state's not at all. An own list of origin 2 is not shortened. A position
            // of -1 empties every list.
            if (int32_t(position) > originPosition)
                count = 0;
            else if (int32_t(position) == originPosition && origin != 2 &&
                     runtimeState.m_TransitionIndex < int32_t(count))
                count = uint32_t(runtimeState.m_TransitionIndex);
        }
        started = TryStartTransition(list, count, check, result, parameters, constant, input, output, runtimeState,
                                     workspace, source);
        // Selector messages may have gone out during the call, so the remaining lists are not
        // tried once the update is stopped.
        if (IsStateMachineUpdateStopped(input))
            return started;
    }
    if (started && wasInTransition)
        output.m_Interrupted = true;
    return started;
}
} // namespace vintral
