#pragma once
// Fixed joints between two actors of one scene, or an actor and the world, over the library's
// fixed constraints. A joint breaks in the step in which one of its rows needs an impulse past the
// lower of the break force and torque times the step length; its scene reports that once during
// the next fetch. Joints are released before their actors; the frames are fixed at creation.
#include "Platform/PhysX/PxMath.h"

#include <cstdint>

class btRigidBody;
class btTypedConstraint;
struct btJointFeedback;

namespace physx
{
class PxPhysics;
class PxRigidActor;
class PxScene;

namespace PxConstraintFlag
{
enum Enum : uint32_t
{
    eBROKEN = 1
};
}

namespace PxJointConcreteType
{
enum Enum : uint32_t
{
    eFIXED = 1
};
}

class PxFixedJoint
{
  public:
    PxFixedJoint(const PxFixedJoint&) = delete;
    PxFixedJoint& operator=(const PxFixedJoint&) = delete;

    // Both start infinite (never breaks); a NaN or negative value is reported with code 4 and
    // ignored.
    void setBreakForce(float force, float torque);
    void getBreakForce(float& force, float& torque) const;
    uint32_t getConstraintFlags() const { return mBroken ? PxConstraintFlag::eBROKEN : 0u; }
    // Actor 1 is null for a joint to the world.
    void getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const;
    // What the joint applied to actor 0 in the last step.
    void getForce(PxVec3& force, PxVec3& torque) const;

    void release();

    void* userData = nullptr;

    // Internal, for the scene.
    btTypedConstraint& getConstraint() const { return *mConstraint; }
    void prepareStep(float length);
    // True once, after the step in which the joint broke.
    bool takeBreak();
    void sceneRemoved() { mScene = nullptr; }

    // Made by PxFixedJointCreate.
    PxFixedJoint(PxRigidActor& actor0, const PxTransform& localFrame0, PxRigidActor* actor1,
                 const PxTransform& localFrame1);
    ~PxFixedJoint();

  private:
    PxRigidActor* mActor0;
    PxRigidActor* mActor1;
    PxScene* mScene;
    btRigidBody* mWorldBody = nullptr;
    btTypedConstraint* mConstraint;
    btJointFeedback* mFeedback;
    float mBreakForce;
    float mBreakTorque;
    bool mBroken = false;
    bool mBreakReported = false;
};

// What a scene reports of a broken joint: the joint and its user data as the external reference.
struct PxConstraintInfo
{
    PxFixedJoint* constraint = nullptr;
    void* externalReference = nullptr;
    uint32_t type = PxJointConcreteType::eFIXED;
};

// Frames are in the actors' frames (actor 1 null: the world's). Null with a code-4 report without
// actor 0, for an invalid frame, or when the actors are not in one scene.
PxFixedJoint* PxFixedJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                 PxRigidActor* actor1, const PxTransform& localFrame1);
} // namespace physx
