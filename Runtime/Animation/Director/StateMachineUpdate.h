#pragma once
// One layer's per-frame state machine update on its mixer playables: advances the current
// state, starts script jumps and transitions, blends the current and next side mixers and
// completes transitions. Each motion set has one AnimationStateMachineMixerPlayable in the
// output's mixer array; its input 0 is the current side (side 1), input 1 the next side (side 0).
// Each side mixer holds one clip playable per blend-tree node slot and a last default-pose input.
// Main thread, called by the controller playable once per state machine.
#include "Runtime/Animation/Vintral/ControllerConstant.h"
#include "Runtime/Animation/Vintral/StateMachineInput.h"
#include "Runtime/Animation/Vintral/StateMachineRecords.h"

#include <cstdint>

namespace vintral
{
inline constexpr int32_t kNextSide = 0;
inline constexpr int32_t kCurrentSide = 1;

void UpdateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                        StateMachineOutput& output, StateMachineRuntimeState& runtimeState,
                        StateMachineWorkspace& workspace);
// The first evaluation when the controller's graph is built: places the current state's clips
// and evaluates it once, without searching transitions.
void EvaluateStateMachineWithoutTransitions(const StateMachineConstant& constant, const StateMachineInput& input,
                                            StateMachineOutput& output, StateMachineRuntimeState& runtimeState,
                                            StateMachineWorkspace& workspace);
// Gives the side's clip playables the clips of the side's state, one per blend-tree leaf node in
// node order, and clears the rest (the default-pose input is left alone).
void BindStateMotions(const StateMachineConstant& constant, const StateMachineInput& input,
                      const StateMachineOutput& output, const StateMachineRuntimeState& runtimeState, int32_t side);
// The side mixer's inputs whose clip playable holds a clip; 0 without a side mixer; 1 for the
// current side during an interrupted transition (the frozen pose plays there).
uint32_t CountBoundMotions(const StateMachineOutput& output, const StateMachineRuntimeState& runtimeState,
                           uint32_t motionSet, int32_t side);
} // namespace vintral
