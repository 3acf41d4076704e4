#pragma once
// The per-state-machine runtime state that a layer's update works on, and the lookups the
// update, the transition logic and the scripting bindings share. The constant is trusted: a
// controller from outside passes ValidateControllerConstant first.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/BlendTreeWeights.h"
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

// A blend tree's way to its parameters, one per motion set.
struct ParameterLookup
{
    const ValueArrayConstant* m_Constant = nullptr;
    const ValueArray* m_Values = nullptr;
};
static_assert(sizeof(ParameterLookup) == 16);

// The first pointer set, the second null; null when the allocator fails.
ParameterLookup* CreateParameterLookup(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyParameterLookup(ParameterLookup* lookup, memory::Allocator& allocator);

// What one update of a state machine reports to the controller playable.
struct StateMachineOutput
{
    // kNothingToReport, or the state evaluated (first or later evaluation), the transition
    // completed or the interrupted transition.
    static constexpr uint32_t kNothingToReport = 128;
    static constexpr uint32_t kFirstEvaluation = 25;
    static constexpr uint32_t kCompleted = 26;
    static constexpr uint32_t kEvaluated = 28;

    uint32_t m_StateStatus = kNothingToReport;
    uint32_t m_StartStatus = kNothingToReport;
    uint32_t m_InterruptionStatus = kNothingToReport;
    // The mixer playables, one per motion set; set by the controller playable before each update.
    void** m_Mixers = nullptr;
    bool m_IKOnFeet = false;
    bool m_DefaultPose = false;
    bool m_Interrupted = false;
    bool m_Completed = false;
};
static_assert(sizeof(StateMachineOutput) == 32);

// Per motion set a parameter lookup, a leaf list of capacity k and work buffers for the state
// machine's largest tree.
struct MotionSetWorkspace
{
    ParameterLookup** m_Lookups = nullptr;
    BlendLeafList** m_Leaves = nullptr;
    BlendTreeWorkBuffers** m_Buffers = nullptr;
    uint32_t m_Count = 0;
};
static_assert(sizeof(MotionSetWorkspace) == 32);

struct StateMachineWorkspace
{
    MotionSetWorkspace* m_MotionSets = nullptr;
    // Set before every update: the controller's parameter constant and its trigger-reset bytes.
    const ValueArrayConstant* m_Parameters = nullptr;
    uint8_t* m_TriggerResets = nullptr;
    int32_t m_BlendCapacity = 0;
    // Per input of the state-machine mixers (0 the current side, 1 the next side), what the last
    // update did to the state there; the clips of a state that was left report so once.
    static constexpr uint16_t kSideStateEntered = 1;
    static constexpr uint16_t kSideStateLeft = 2;
    uint16_t m_SideFlags[2] = {};
};
static_assert(sizeof(StateMachineWorkspace) == 32);

// Every status word kNothingToReport; null when the allocator fails.
StateMachineOutput* NewStateMachineOutput(const StateMachineConstant& constant, uint32_t blendCapacity,
                                          memory::Allocator& allocator);
void FreeStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);
// Null when the allocator fails.
StateMachineWorkspace* NewStateMachineWorkspace(const StateMachineConstant& constant, uint32_t blendCapacity,
                                                memory::Allocator& allocator);
// Per motion set the lookup, the leaves and the buffers, then the three arrays, the motion-set
// record and the workspace.
void FreeStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
// The largest node count of the trees any state reaches for any of the motion sets; 0 when none.
uint32_t LargestBlendTreeNodeCount(const StateMachineConstant& constant);

// The first state whose full path id, path id or name id is id; -1 when none.
int32_t FindStateIndexByID(const StateMachineConstant& constant, uint32_t id);
// Null for a motion set without a tree (-1).
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet);
// Null when no transition is in progress, also during a jump requested by script.
const TransitionConstant* GetActiveTransitionConstant(const StateMachineConstant& constant,
                                                      const StateMachineRuntimeState& state);
} // namespace vintral
