#pragma once
// Test-only: a component that records the physics messages it is told to handle.
#include "Modules/Physics/Collision.h"
#include "Runtime/BaseClasses/Component.h"

#include <functional>
#include <string>
#include <vector>

class MessageIdentifier;

// A message a recorder received: its receiver's game object, the collider argument of a trigger
// message, a copy of the collision (with the side it was sent for) or a float argument.
struct RecordedPhysicsMessage
{
    const MessageIdentifier* message = nullptr;
    std::string receiver;
    Collider* collider = nullptr;
    Collision collision;
    // The float argument ("OnJointBreak").
    float value = 0.0f;
};

// Test-only: a component that handles the listed messages and records them, in one list for all
// recorders; `onMessage` runs after each record.
class PhysicsMessageRecorder : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(PhysicsMessageRecorder)
  public:
    PhysicsMessageRecorder(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    static void InitializeClass();
    uint32_t GetHandledMessageMask() const override;
    bool Handles(int32_t messageIndex) const;

    std::vector<const MessageIdentifier*> handled;
    std::function<void(const RecordedPhysicsMessage&)> onMessage;

    static std::vector<RecordedPhysicsMessage>& Received();
};
