#pragma once
// A controller's working records: the per-layer jump records with the speed multiplier, and the
// per-state-machine workspaces and outputs its update uses. Every piece comes from the caller's
// allocator; every release accepts null.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/ControllerConstant.h"
#include "Runtime/Animation/Vintral/StateMachineRecords.h"

#include <cstdint>

namespace vintral
{
// A pending start of a state: by a script jump (state id) or by a transition start (id 0).
struct StateJumpRecord
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    float m_FixedTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    bool m_FixedTimeFlag = false;
};
static_assert(sizeof(StateJumpRecord) == 24);

struct LayerScratch
{
    float m_SpeedMultiplier = 1.0f;
    uint64_t m_Words[2] = {};
    // One per layer.
    StateJumpRecord* m_Jumps = nullptr;
};
static_assert(sizeof(LayerScratch) == 32);

// Null when the allocator fails.
LayerScratch* CreateLayerScratch(uint32_t layerCount, memory::Allocator& allocator);
void DestroyLayerScratch(LayerScratch* scratch, memory::Allocator& allocator);

struct ControllerWorkspace
{
    uint32_t m_StateMachineCount = 0;
    StateMachineWorkspace** m_Workspaces = nullptr;
    StateMachineOutput** m_Outputs = nullptr;
    // As many as the largest motion-set count of the state machines.
    int32_t* m_MotionSetIntegers = nullptr;
    // One byte per bool and trigger parameter.
    uint8_t* m_TriggerResets = nullptr;
};
static_assert(sizeof(ControllerWorkspace) == 40);

// Per state machine a workspace and an output sized by its largest blend tree; null when the
// allocator fails.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator);
// Per state machine the output then the workspace; the integers, the bytes, the workspace and
// then the output arrays, the record.
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
} // namespace vintral
