#pragma once
// The receiver of a scene's simulation events, called during fetchResults on the fetching thread.
#include <cstdint>

namespace physx
{
class PxRigidActor;
class PxShape;

struct PxContactPair
{
    PxShape* shapes[2] = {nullptr, nullptr};
    uint32_t events = 0;
};

struct PxContactPairHeader
{
    PxRigidActor* actors[2] = {nullptr, nullptr};
};

struct PxTriggerPair
{
    PxShape* triggerShape = nullptr;
    PxShape* otherShape = nullptr;
    uint32_t status = 0;
};

class PxSimulationEventCallback
{
  public:
    virtual ~PxSimulationEventCallback() = default;
    virtual void onContact(const PxContactPairHeader& pairHeader, const PxContactPair* pairs, uint32_t count) = 0;
    virtual void onTrigger(PxTriggerPair* pairs, uint32_t count) = 0;
    virtual void onWake(PxRigidActor** actors, uint32_t count) = 0;
    virtual void onSleep(PxRigidActor** actors, uint32_t count) = 0;
};
} // namespace physx
