#pragma once
// Rigid actors over the library's rigid bodies. An actor's simulation shapes make one compound
// whose frame is the actor's centre of mass; the actor's pose is that frame times the inverse of
// the mass-local pose. Statics have mass zero. Actors are used on the thread that steps their
// scene, never during a step.
#include "Platform/PhysX/PxMath.h"
#include "Platform/PhysX/PxShape.h"

#include <cstdint>
#include <memory>
#include <vector>

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace physx
{
class PxScene;
class PxPhysics;

namespace PxActorType
{
enum Enum : uint32_t
{
    eRIGID_STATIC = 0,
    eRIGID_DYNAMIC = 1
};
}

namespace PxConcreteType
{
enum Enum : uint16_t
{
    eRIGID_DYNAMIC = 5,
    eRIGID_STATIC = 6
};
}

namespace PxActorFlag
{
enum Enum : uint32_t
{
    eVISUALIZATION = 1,
    eDISABLE_GRAVITY = 2,
    eSEND_SLEEP_NOTIFIES = 4,
    eDISABLE_SIMULATION = 8
};
}

namespace PxRigidBodyFlag
{
enum Enum : uint32_t
{
    eKINEMATIC = 1,
    eUSE_KINEMATIC_TARGET_FOR_SCENE_QUERIES = 2,
    eENABLE_CCD = 4
};
}

namespace PxForceMode
{
enum Enum : uint32_t
{
    eFORCE = 0,
    eIMPULSE = 1,
    eVELOCITY_CHANGE = 2,
    eACCELERATION = 3
};
}

class PxRigidActor
{
  public:
    PxRigidActor(const PxRigidActor&) = delete;
    PxRigidActor& operator=(const PxRigidActor&) = delete;

    PxActorType::Enum getType() const { return mType; }
    PxConcreteType::Enum getConcreteType() const;
    PxScene* getScene() const { return mScene; }

    PxTransform getGlobalPose() const;
    // An invalid pose is reported with code 4 and ignored; a set pose wakes a dynamic actor.
    void setGlobalPose(const PxTransform& pose, bool autowake = true);

    void setActorFlags(uint32_t flags);
    uint32_t getActorFlags() const { return mActorFlags; }

    // The shape takes the actor's scene filtering; the material is kept by pointer. Null with a
    // code-4 report for invalid geometry.
    PxShape* createShape(const PxGeometryHolder& geometry, PxMaterial& material,
                         uint32_t flags = PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE |
                                          PxShapeFlag::eVISUALIZATION);
    uint32_t getNbShapes() const { return static_cast<uint32_t>(mShapes.size()); }
    PxShape* getShape(uint32_t index) const { return mShapes[index]; }
    // The simulation shape behind a compound child index, or null.
    PxShape* getSimulationShape(int32_t childIndex) const;

    // Removes the actor from its scene and frees it with its shapes.
    void release();

    void* userData = nullptr;

    // Internal: the library's body, and the calls shapes make when they change.
    btRigidBody* getBody() const { return mBody; }
    void shapesChanged();
    void filteringChanged();
    void releaseShape(PxShape& shape);
    void setScene(PxScene* scene) { mScene = scene; }
    void setPhysics(PxPhysics* physics) { mPhysics = physics; }
    uint64_t getId() const { return mId; }
    uint32_t getFilterRevision() const { return mFilterRevision; }

    virtual ~PxRigidActor();

  protected:
    PxRigidActor(PxActorType::Enum type, const PxTransform& pose);

    // Rebuilds the compound from the simulation shapes, keeping the world pose.
    void rebuildCompound();
    void applyGravityFlag();

    PxActorType::Enum mType;
    uint64_t mId;
    uint32_t mFilterRevision = 0;
    uint32_t mActorFlags = PxActorFlag::eVISUALIZATION;
    PxScene* mScene = nullptr;
    PxPhysics* mPhysics = nullptr;
    std::vector<PxShape*> mShapes;
    std::vector<PxShape*> mCompoundShapes;
    std::vector<btCollisionShape*> mChildShapes;
    btCompoundShape* mCompound = nullptr;
    btRigidBody* mBody = nullptr;
    PxTransform mCMassLocalPose;
};

// Made by PxPhysics::createRigidStatic.
class PxRigidStatic : public PxRigidActor
{
  public:
    explicit PxRigidStatic(const PxTransform& pose);
};

class PxRigidDynamic : public PxRigidActor
{
  public:
    // Mass, inertia and centre of mass; bad values are reported with code 4 and ignored.
    void setMass(float mass);
    float getMass() const { return mMass; }
    void setMassSpaceInertiaTensor(const PxVec3& inertia);
    PxVec3 getMassSpaceInertiaTensor() const { return mInertia; }
    void setCMassLocalPose(const PxTransform& pose);
    PxTransform getCMassLocalPose() const { return mCMassLocalPose; }

    PxVec3 getLinearVelocity() const;
    void setLinearVelocity(const PxVec3& velocity, bool autowake = true);
    PxVec3 getAngularVelocity() const;
    void setAngularVelocity(const PxVec3& velocity, bool autowake = true);
    void setLinearDamping(float damping);
    float getLinearDamping() const;
    void setAngularDamping(float damping);
    float getAngularDamping() const;
    void setMaxAngularVelocity(float velocity);
    float getMaxAngularVelocity() const { return mMaxAngularVelocity; }

    // Force modes 0..3 at the centre of mass; a kinematic actor ignores forces.
    void addForce(const PxVec3& force, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void addTorque(const PxVec3& torque, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true);
    void clearForce();
    void clearTorque();

    // Sleeping: the actor sleeps once its mass-normalised kinetic energy stayed below the
    // threshold for its wake counter (0.4 s after a wake-up).
    bool isSleeping() const;
    void wakeUp();
    void putToSleep();
    void setWakeCounter(float seconds);
    float getWakeCounter() const;
    void setSleepThreshold(float threshold);
    float getSleepThreshold() const { return mSleepThreshold; }
    void setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations = 1);
    uint32_t getPositionIterationCount() const { return mPositionIterations; }

    void setRigidBodyFlags(uint32_t flags);
    uint32_t getRigidBodyFlags() const { return mBodyFlags; }
    // Only for kinematic actors in a scene (else code 8); the pose is reached in the next step,
    // after which the target is cleared.
    void setKinematicTarget(const PxTransform& target);
    bool getKinematicTarget(PxTransform& target) const;

    // Internal: applied by the scene before a step and cleared after it.
    void applyKinematicTarget();
    void clearKinematicTarget() { mHasKinematicTarget = false; }

    static constexpr float kDefaultWakeCounter = 0.4f;

    // Made by PxPhysics::createRigidDynamic.
    explicit PxRigidDynamic(const PxTransform& pose);

  private:
    void applyMassProperties();

    float mMass = 1.0f;
    PxVec3 mInertia{1.0f, 1.0f, 1.0f};
    float mSleepThreshold = 0.005f;
    float mMaxAngularVelocity = 7.0f;
    uint32_t mBodyFlags = 0;
    uint32_t mPositionIterations = 4;
    bool mHasKinematicTarget = false;
    PxTransform mKinematicTarget;
};
} // namespace physx
