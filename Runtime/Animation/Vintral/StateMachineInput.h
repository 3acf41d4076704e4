#pragma once
// What the controller playable hands one state machine's update: the frame's time, clips and
// parameters, the layer's pending jump, and the playable's behaviour context.
#include "Runtime/Animation/Vintral/ClipBindingTable.h"
#include "Runtime/Animation/Vintral/ControllerWorkspace.h"
#include "Runtime/Animation/Vintral/ValueArray.h"

#include <cstdint>

class AnimationClip;

namespace vintral
{
// The controller playable's record for state-machine behaviours. Answering may run script code,
// which can leave the controller invalid; the update stops when it does.
class ControllerBehaviourContext
{
  public:
    // Message kinds of the selectors a transition passes through.
    static constexpr uint32_t kEntryMessage = 32;
    static constexpr uint32_t kExitMessage = 64;

    virtual bool IsControllerValid() const = 0;
    // A context without behaviours receives no messages.
    virtual bool HasStateMachineBehaviours() const { return false; }
    virtual bool IsSuppressingMessages() const { return false; }
    virtual void SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t kind)
    {
        static_cast<void>(fullPathID);
        static_cast<void>(layerIndex);
        static_cast<void>(kind);
    }

  protected:
    ~ControllerBehaviourContext() = default;
};

struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    const ClipBindingTable* m_ClipBindings = nullptr;
    // The controller's clips by clip id, for the clip playables of the state mixers; not owned.
    AnimationClip* const* m_Clips = nullptr;
    uint32_t m_ClipCount = 0;
    // The first float of the controller's layer scratch.
    float m_SpeedMultiplier = 1.0f;
    // The controller's parameters.
    ValueArray* m_Values = nullptr;
    // Per motion set: 1 for set 0; a synchronized layer's weight when it affects timing, else 0.
    const float* m_MotionSetTimingWeights = nullptr;
    StateJumpRecord* m_Jump = nullptr;
    int32_t m_FirstEval = 0;
    ControllerBehaviourContext* m_BehaviourContext = nullptr;
    int32_t m_LayerIndex = 0;
};

// True when the input has a behaviour context that reports the controller no longer valid.
inline bool IsStateMachineUpdateStopped(const StateMachineInput& input)
{
    return input.m_BehaviourContext != nullptr && !input.m_BehaviourContext->IsControllerValid();
}
} // namespace vintral
