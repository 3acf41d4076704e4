#pragma once
// The state machine behaviour messages: their script-cache slots, registered at module start,
// and their delivery to the behaviours a controller playable holds for a state or a sub-state
// machine. Delivery runs script code. Main thread.
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include <cstdint>

enum StateMachineMessageID : uint32_t
{
    kStateMessageEnter = 1,
    kStateMessageExit = 2,
    kStateMessageUpdate = 4,
    kStateMessageMove = 8,
    kStateMessageIK = 16,
    kStateMachineMessageEnter = 32,
    kStateMachineMessageExit = 64,
};

// "OnStateEnter" … "OnStateMachineExit" in slots 22 to 28; before any script cache is built.
void RegisterStateMachineBehaviourMessages();

// One message id to the enabled behaviours of the context's sender in the range of {key, layer},
// while the sender stays valid: with `state` the state messages' arguments (the context's
// Animator, the state, the layer), else the sub-state machine messages' (the Animator, `key`). A
// method with one parameter more also gets the controller playable. Any other id logs "Unknow
// Message ID: %x" per behaviour. True when a call completed without an exception.
bool SendStateMachineBehaviourMessage(const StateMachineBehaviourContext& context, uint32_t key, int32_t layer,
                                      const AnimatorControllerPlayable::StateInfo* state, uint32_t messageId);
