#pragma once
// The per-state-machine runtime state that a layer's update works on, and the lookups the
// update, the transition logic and the scripting bindings share. The constant is trusted: a
// controller from outside passes ValidateControllerConstant first.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/ControllerConstant.h"
#include "Runtime/Animation/Vintral/OffsetPtr.h"

#include <cstdint>

namespace vintral
{
struct StateMachineRuntimeState
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    uint32_t m_InterruptedStateIndex = 0;
    // Both -1 for a jump requested by script; a source of -1 alone is the any-state list.
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    // 1 for a transition, | 2 through an entry selector, | 4 through an exit selector.
    uint32_t m_TransitionType = 1;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_InterruptedStatePreviousTime = 0.0f;
    float m_ExitStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_NextStateBaseDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_InterruptedStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_InterruptedStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    bool m_CleanAfterTransition = false;
    bool m_ResetPlayableGraph = false;
};
static_assert(sizeof(StateMachineRuntimeState) == 120);

// Current state "m_DefaultState", one zeroed auto weight per motion set; null when the
// allocator fails.
StateMachineRuntimeState* NewStateMachineRuntimeState(const StateMachineConstant& constant,
                                                      memory::Allocator& allocator);
void FreeStateMachineRuntimeState(StateMachineRuntimeState* state, memory::Allocator& allocator);

// The first state whose full path id, path id or name id is id; -1 when none.
int32_t FindStateIndexByID(const StateMachineConstant& constant, uint32_t id);
// Null for a motion set without a tree (-1).
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet);
// Null when no transition is in progress, also during a jump requested by script.
const TransitionConstant* GetActiveTransitionConstant(const StateMachineConstant& constant,
                                                      const StateMachineRuntimeState& state);
} // namespace vintral
