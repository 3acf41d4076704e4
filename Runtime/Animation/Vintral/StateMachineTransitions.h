#pragma once
// Finding and starting a state machine's transitions: conditions on the controller's parameters,
// exit times, the lists searched while a transition is in progress, and the entry and exit
// selectors a destination passes through. Main thread, during the controller's update.
#include "Runtime/Animation/Vintral/ControllerConstant.h"
#include "Runtime/Animation/Vintral/StateMachineInput.h"
#include "Runtime/Animation/Vintral/StateMachineRecords.h"
#include "Runtime/Animation/Vintral/ValueArray.h"

#include <cstdint>

namespace vintral
{
// Destinations from this value on name a selector state (destination minus the base).
constexpr uint32_t kSelectorStateBase = 30000;

struct TransitionCheckInput
{
    const ValueArray* m_Values = nullptr;
    float m_CurrentTime = 0.0f;
    float m_PreviousTime = 0.0f;
    // Its sign is the playing direction.
    float m_Speed = 1.0f;
};

struct TransitionCheckResult
{
    bool m_Fired = false;
    // Normalized time past the exit point; 0 unless an exit time fired.
    float m_TimePastExit = 0.0f;
};

// A parameter the constant lacks, a kind the mode does not take or an unknown mode is false.
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant& parameterConstant,
                       const ValueArray& values);
void EvaluateTransition(const TransitionConstant& transition, const TransitionCheckInput& checkInput,
                        TransitionCheckResult& result, const ValueArrayConstant& parameterConstant);
// True when every condition holds, also when there is none.
bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition,
                                const ValueArrayConstant& parameterConstant, const ValueArray& values);
// Marks in the reset bytes (by trigger index) each trigger a mode-1 condition tests; the
// controller playable clears them after all its state machines have been updated. Null resets
// are ignored.
void MarkConsumedTriggers(const OffsetPtr<ConditionConstant>* conditions, uint32_t count,
                          const ValueArrayConstant& parameterConstant, uint8_t* triggerResets);
// Follows selector states from destination to a state index; 0 when the chain ends without one,
// the controller becomes invalid or more selectors are passed than the machine has (a cycle).
uint32_t ResolveTransitionDestination(const StateMachineConstant& constant, const ValueArrayConstant& parameterConstant,
                                      const ValueArray& values, uint32_t destination, const StateMachineInput& input,
                                      StateMachineRuntimeState& runtimeState, StateMachineWorkspace& workspace);
// Searches the first count transitions of a list (source -1 for the any-state list) and starts
// the first accepted one; result holds what that one reported.
bool TryStartTransition(const OffsetPtr<TransitionConstant>* list, uint32_t count,
                        const TransitionCheckInput& checkInput, TransitionCheckResult& result,
                        const ValueArrayConstant& parameterConstant, const StateMachineConstant& constant,
                        const StateMachineInput& input, StateMachineOutput& output,
                        StateMachineRuntimeState& runtimeState, StateMachineWorkspace& workspace, int32_t sourceIndex);

// Origin of the transition in progress: 0 the any-state list, 1 the current state's list, 2 another.
// The position of the origin list among the lists its interruption source searches; -1 when none.
int32_t GetInterruptionListPosition(int32_t interruptionSource, int32_t origin);

enum class TransitionList : uint8_t
{
    AnyState,
    CurrentState,
    NextState,
};
// The lists searched, in order, for an interruption source; a source of -1 stands for no
// transition in progress. Returns how many were written (at most 3).
uint32_t GetInterruptionLists(int32_t interruptionSource, TransitionList lists[3]);

// One update's search for a transition, once the current state has advanced from
// previousCurrentTime. Sets the output's interrupted byte when a transition in progress was
// interrupted; result holds what the started transition reported. True when one started.
bool SearchForTransition(const StateMachineConstant& constant, const StateMachineInput& input,
                         StateMachineOutput& output, StateMachineRuntimeState& runtimeState,
                         StateMachineWorkspace& workspace, float previousCurrentTime, TransitionCheckResult& result);
} // namespace vintral
