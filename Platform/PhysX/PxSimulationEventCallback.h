#pragma once
// The receiver of a scene's simulation events, called during fetchResults on the fetching thread.
// Shape and actor pointers flagged as removed are only keys: the objects are gone.
#include "Platform/PhysX/PxMath.h"

#include <cstdint>

namespace physx
{
class PxRigidActor;
class PxShape;
struct PxConstraintInfo;

namespace PxContactPairFlag
{
enum Enum : uint32_t
{
    eREMOVED_SHAPE_0 = 1,
    eREMOVED_SHAPE_1 = 2
};
}

namespace PxContactPairHeaderFlag
{
enum Enum : uint32_t
{
    eREMOVED_ACTOR_0 = 1,
    eREMOVED_ACTOR_1 = 2
};
}

namespace PxTriggerPairFlag
{
enum Enum : uint32_t
{
    eREMOVED_SHAPE_TRIGGER = 1,
    eREMOVED_SHAPE_OTHER = 2
};
}

// A contact point in world space; the normal points from shape 1 to shape 0 and a negative
// separation is a penetration. Face indices are 0xFFFFFFFF for shapes without faces.
struct PxContactPairPoint
{
    PxVec3 position;
    float separation = 0.0f;
    PxVec3 normal;
    uint32_t internalFaceIndex0 = 0xFFFFFFFFu;
    PxVec3 impulse;
    uint32_t internalFaceIndex1 = 0xFFFFFFFFu;
};

struct PxContactPair
{
    PxShape* shapes[2] = {nullptr, nullptr};
    // PxPairFlag touch bits: found, persists or lost.
    uint32_t events = 0;
    uint32_t flags = 0;
    // Points only when the pair asked for eNOTIFY_CONTACT_POINTS; valid during the callback.
    const PxContactPairPoint* contactPoints = nullptr;
    uint32_t contactCount = 0;

    // Copies up to capacity points; returns how many.
    uint32_t extractContacts(PxContactPairPoint* buffer, uint32_t capacity) const;
};

struct PxContactPairHeader
{
    PxRigidActor* actors[2] = {nullptr, nullptr};
    uint32_t flags = 0;
};

struct PxTriggerPair
{
    PxShape* triggerShape = nullptr;
    PxShape* otherShape = nullptr;
    // PxPairFlag eNOTIFY_TOUCH_FOUND or eNOTIFY_TOUCH_LOST.
    uint32_t status = 0;
    uint32_t flags = 0;
};

class PxSimulationEventCallback
{
  public:
    virtual ~PxSimulationEventCallback() = default;
    virtual void onContact(const PxContactPairHeader& pairHeader, const PxContactPair* pairs, uint32_t count) = 0;
    virtual void onTrigger(PxTriggerPair* pairs, uint32_t count) = 0;
    virtual void onWake(PxRigidActor** actors, uint32_t count) = 0;
    virtual void onSleep(PxRigidActor** actors, uint32_t count) = 0;
    // Joints that broke in the step.
    virtual void onConstraintBreak(PxConstraintInfo* constraints, uint32_t count) {}
};
} // namespace physx
