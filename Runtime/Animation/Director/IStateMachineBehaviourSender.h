#pragma once
// What the delivery of state machine behaviour messages asks of the playable holding the
// behaviours, and the record through which a controller playable's state machines send their
// sub-state machine messages. Main thread; sending runs script code, which may leave the
// sender invalid.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/Vintral/StateMachineInput.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class AnimatorControllerPlayable;
struct StateMachineBehaviourVectorDescription;

class IStateMachineBehaviourSender
{
  public:
    virtual bool IsValid() const = 0;
    virtual bool HasBehaviours() const = 0;
    // The behaviour instances, indexed by the description's behaviour indices.
    virtual const dynamic_array<InstanceID>& GetBehaviourIds() const = 0;
    // The ranges of behaviours by state; null without controller.
    virtual const StateMachineBehaviourVectorDescription* GetBehaviourVectorDescription() const = 0;

  protected:
    ~IStateMachineBehaviourSender() = default;
};

// One per controller playable; the state machines are handed it with every update.
struct StateMachineBehaviourContext final : vintral::ControllerBehaviourContext
{
    explicit StateMachineBehaviourContext(AnimatorControllerPlayable& owner, IStateMachineBehaviourSender& from)
        : playable(&owner), sender(&from)
    {
    }

    bool IsControllerValid() const override { return sender->IsValid(); }
    bool HasStateMachineBehaviours() const override { return sender->HasBehaviours(); }
    // "OnStateMachineEnter" (kind 32) or "OnStateMachineExit" (64) to the behaviours of the
    // sub-state machine.
    void SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t kind) override;

    // The Animator the messages name, set by it before it gives the playable a controller.
    InstanceID animator = kInstanceIDNone;
    AnimatorControllerPlayable* playable;
    IStateMachineBehaviourSender* sender;
};
