/*
 * Maps the settings of a dynamic actor onto its Bullet body: mass, velocities, forces, sleep and
 * kinematic motion. mMass, mInertia and mBodyFlags hold the wanted state, and applyMassProperties
 * pushes them to the body together, so a kinematic actor keeps its mass for later. Setters that
 * check their input report a bad value and leave the state as it was. Velocity, force and torque
 * calls wake the actor through wakeUp unless told not to. A kinematic target is stored by
 * setKinematicTarget, moved onto the body by applyKinematicTarget and stays readable until it is
 * cleared.
 */
#include "Platform/PhysX/PxBulletConvert.h"
#include "Platform/PhysX/PxBulletShapes.h"
#include "Platform/PhysX/PxFoundation.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

namespace physx
{
namespace
{
void ReportInvalidDynamic(const char* message)
{
    PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, message);
}

bool IsNonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }

// The library's body sleeps on speeds; the kit's threshold is a mass-normalised kinetic energy.
float SpeedForEnergy(float energy) { return std::sqrt(2.0f * energy); }
} // namespace

PxRigidDynamic::PxRigidDynamic(const PxTransform& pose) : PxRigidActor(PxActorType::eRIGID_DYNAMIC, pose)
{
    // The base constructor made a body of mass zero; this gives it the default mass and inertia
    // and clears the static flag.
    applyMassProperties();
    setSleepThreshold(mSleepThreshold);
    setWakeCounter(kDefaultWakeCounter);
}

void PxRigidDynamic::applyMassProperties()
{
    const bool kinematic = (mBodyFlags & PxRigidBodyFlag::eKINEMATIC) != 0;
    if (kinematic)
        mBody->setMassProps(0.0f, btVector3(0, 0, 0));
    else
        mBody->setMassProps(mMass, ToBullet(mInertia));
    // Mass zero makes the library's body static; the kit's stays dynamic (infinite mass).
    int flags =
        mBody->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    mBody->setCollisionFlags(flags);
    // The world-space inverse inertia is derived from the values just set, so it is refreshed
    // after setMassProps.
    mBody->updateInertiaTensor();
    // Bullet keeps gravity as a force scaled by mass, so it is set again once the mass is known.
    applyGravityFlag();
}

void PxRigidDynamic::setMass(float mass)
{
    if (!IsNonNegative(mass))
    {
        ReportInvalidDynamic("PxRigidDynamic::setMass: mass must be finite and >= 0");
        return;
    }
    mMass = mass;
    applyMassProperties();
}

void PxRigidDynamic::setMassSpaceInertiaTensor(const PxVec3& inertia)
{
    if (!IsNonNegative(inertia.x) || !IsNonNegative(inertia.y) || !IsNonNegative(inertia.z))
    {
        ReportInvalidDynamic("PxRigidDynamic::setMassSpaceInertiaTensor: inertia must be finite and >= 0");
        return;
    }
    // A zero component gives Bullet a zero inverse, so torque does not turn the body about that
    // axis.
    mInertia = inertia;
    applyMassProperties();
}

void PxRigidDynamic::setCMassLocalPose(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        ReportInvalidDynamic("PxRigidDynamic::setCMassLocalPose: invalid pose");
        return;
    }
    // The actor's pose is taken with the old mass pose, before the next line replaces it;
    // otherwise the actor would jump.
    const btTransform actorPose = mBody->getWorldTransform() * ToBullet(mCMassLocalPose).inverse();
    mCMassLocalPose = pose;
    mBody->setCenterOfMassTransform(actorPose * ToBullet(mCMassLocalPose));
    rebuildCompound();
}

PxVec3 PxRigidDynamic::getLinearVelocity() const { return ToPx(mBody->getLinearVelocity()); }

void PxRigidDynamic::setLinearVelocity(const PxVec3& velocity, bool autowake)
{
    if (!velocity.isFinite())
    {
        ReportInvalidDynamic("PxRigidDynamic::setLinearVelocity: invalid velocity");
        return;
    }
    mBody->setLinearVelocity(ToBullet(velocity));
    if (autowake)
        wakeUp();
}

PxVec3 PxRigidDynamic::getAngularVelocity() const { return ToPx(mBody->getAngularVelocity()); }

void PxRigidDynamic::setAngularVelocity(const PxVec3& velocity, bool autowake)
{
    if (!velocity.isFinite())
    {
        ReportInvalidDynamic("PxRigidDynamic::setAngularVelocity: invalid velocity");
        return;
    }
    mBody->setAngularVelocity(ToBullet(velocity));
    if (autowake)
        wakeUp();
}

void PxRigidDynamic::setLinearDamping(float damping)
{
    if (!IsNonNegative(damping))
    {
        ReportInvalidDynamic("PxRigidDynamic::setLinearDamping: damping must be finite and >= 0");
        return;
    }
    // Bullet sets both dampings in one call, so the angular one is passed back unchanged. It
    // clamps them to 0..1: a damping of 2 reads back as 1.
    mBody->setDamping(damping, mBody->getAngularDamping());
}

float PxRigidDynamic::getLinearDamping() const { return mBody->getLinearDamping(); }

void PxRigidDynamic::setAngularDamping(float damping)
{
    if (!IsNonNegative(damping))
    {
        ReportInvalidDynamic("PxRigidDynamic::setAngularDamping: damping must be finite and >= 0");
        return;
    }
    mBody->setDamping(mBody->getLinearDamping(), damping);
}

float PxRigidDynamic::getAngularDamping() const { return mBody->getAngularDamping(); }

void PxRigidDynamic::setMaxAngularVelocity(float velocity)
{
    if (!IsNonNegative(velocity))
    {
        ReportInvalidDynamic("PxRigidDynamic::setMaxAngularVelocity: must be finite and >= 0");
        return;
    }
    mMaxAngularVelocity = velocity;
}

void PxRigidDynamic::addForce(const PxVec3& force, PxForceMode::Enum mode, bool autowake)
{
    if (!force.isFinite())
    {
        ReportInvalidDynamic("PxRigidDynamic::addForce: invalid force");
        return;
    }
    // A kinematic actor is not woken either, since this leaves before wakeUp.
    if ((mBodyFlags & PxRigidBodyFlag::eKINEMATIC) != 0)
        return;
    const btVector3 value = ToBullet(force);
    switch (mode)
    {
    case PxForceMode::eFORCE: mBody->applyCentralForce(value); break;
    // The library divides by mass when it integrates, so multiplying here cancels out:
    // acceleration 2 at mass 4 is force 8.
    case PxForceMode::eACCELERATION: mBody->applyCentralForce(value * mMass); break;
    // Impulses and velocity changes act on the velocity at once, while the two force modes add up
    // until the next step.
    case PxForceMode::eIMPULSE: mBody->applyCentralImpulse(value); break;
    case PxForceMode::eVELOCITY_CHANGE: mBody->setLinearVelocity(mBody->getLinearVelocity() + value); break;
    default: ReportInvalidDynamic("PxRigidDynamic::addForce: invalid force mode"); return;
    }
    if (autowake)
        wakeUp();
}

void PxRigidDynamic::addTorque(const PxVec3& torque, PxForceMode::Enum mode, bool autowake)
{
    if (!torque.isFinite())
    {
        ReportInvalidDynamic("PxRigidDynamic::addTorque: invalid torque");
        return;
    }
    if ((mBodyFlags & PxRigidBodyFlag::eKINEMATIC) != 0)
        return;
    const btMatrix3x3 basis = mBody->getWorldTransform().getBasis();
    // mInertia is diagonal in the mass frame while the torque is in world axes; R * diag(I) * R^T
    // turns it into a world tensor.
    const btMatrix3x3 inertiaWorld = basis.scaled(ToBullet(mInertia)) * basis.transpose();
    const btVector3 value = ToBullet(torque);
    switch (mode)
    {
    case PxForceMode::eFORCE: mBody->applyTorque(value); break;
    case PxForceMode::eACCELERATION: mBody->applyTorque(inertiaWorld * value); break;
    case PxForceMode::eIMPULSE: mBody->applyTorqueImpulse(value); break;
    case PxForceMode::eVELOCITY_CHANGE: mBody->setAngularVelocity(mBody->getAngularVelocity() + value); break;
    default: ReportInvalidDynamic("PxRigidDynamic::addTorque: invalid force mode"); return;
    }
    if (autowake)
        wakeUp();
}

// Bullet's clearForces would drop the torque as well, so the summed force is cancelled by its
// opposite.
void PxRigidDynamic::clearForce() { mBody->applyCentralForce(-mBody->getTotalForce()); }

void PxRigidDynamic::clearTorque() { mBody->applyTorque(-mBody->getTotalTorque()); }

bool PxRigidDynamic::isSleeping() const { return mBody->getActivationState() == ISLAND_SLEEPING; }

void PxRigidDynamic::wakeUp() { setWakeCounter(kDefaultWakeCounter); }

void PxRigidDynamic::putToSleep()
{
    mBody->setLinearVelocity(btVector3(0, 0, 0));
    mBody->setAngularVelocity(btVector3(0, 0, 0));
    mBody->clearForces();
    mBody->forceActivationState(ISLAND_SLEEPING);
}

void PxRigidDynamic::setWakeCounter(float seconds)
{
    if (!IsNonNegative(seconds))
    {
        ReportInvalidDynamic("PxRigidDynamic::setWakeCounter: must be finite and >= 0");
        return;
    }
    // Zero does not wake a sleeping actor; it just runs an awake one's timer to the end.
    if (seconds > 0.0f)
        mBody->forceActivationState(ACTIVE_TAG);
    // Bullet's timer counts up from zero while the wake counter counts down from 0.4: 0.1 s left
    // sets the timer to 0.3, and 1 s is cut to 0 and reads back as 0.4.
    mBody->setDeactivationTime(std::max(0.0f, kDefaultWakeCounter - seconds));
}

float PxRigidDynamic::getWakeCounter() const
{
    if (isSleeping())
        return 0.0f;
    return std::max(0.0f, kDefaultWakeCounter - mBody->getDeactivationTime());
}

void PxRigidDynamic::setSleepThreshold(float threshold)
{
    if (!IsNonNegative(threshold))
    {
        ReportInvalidDynamic("PxRigidDynamic::setSleepThreshold: must be finite and >= 0");
        return;
    }
    mSleepThreshold = threshold;
    // From e = v * v / 2, the default 0.005 gives a speed of 0.1, used for linear and angular
    // motion alike.
    mBody->setSleepingThresholds(SpeedForEnergy(threshold), SpeedForEnergy(threshold));
}

void PxRigidDynamic::setSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations)
{
    if (positionIterations < 1 || positionIterations > 255 || velocityIterations > 255)
    {
        ReportInvalidDynamic("PxRigidDynamic::setSolverIterationCounts: counts out of range");
        return;
    }
    mPositionIterations = positionIterations;
}

void PxRigidDynamic::setRigidBodyFlags(uint32_t flags)
{
    const bool wasKinematic = (mBodyFlags & PxRigidBodyFlag::eKINEMATIC) != 0;
    mBodyFlags = flags;
    if (wasKinematic != ((flags & PxRigidBodyFlag::eKINEMATIC) != 0))
    {
        // A target set before the switch is dropped so it cannot apply to a body that changed
        // kind.
        mHasKinematicTarget = false;
        applyMassProperties();
    }
    if ((flags & PxRigidBodyFlag::eENABLE_CCD) != 0)
    {
        // Swept when a step moves the body further than half its smallest box.
        float smallest = 0.5f;
        // Half extents of (1, 0.1, 1) give 0.1; boxes with larger half extents, or no simulation
        // shapes, stay at 0.5.
        for (const PxShape* shape : mCompoundShapes)
        {
            const PxVec3 h = LocalHalfExtents(shape->getGeometry());
            smallest = std::min({smallest, h.x, h.y, h.z});
        }
        mBody->setCcdMotionThreshold(smallest);
        mBody->setCcdSweptSphereRadius(smallest);
    }
    else
    {
        // A threshold of zero turns Bullet's swept test off.
        mBody->setCcdMotionThreshold(0.0f);
    }
}

void PxRigidDynamic::setKinematicTarget(const PxTransform& target)
{
    if (!target.isValid())
    {
        ReportInvalidDynamic("PxRigidDynamic::setKinematicTarget: invalid pose");
        return;
    }
    if ((mBodyFlags & PxRigidBodyFlag::eKINEMATIC) == 0 || mScene == nullptr)
    {
        PxReportError(PxErrorCode::eINVALID_OPERATION, __FILE__, __LINE__,
                      "PxRigidDynamic::setKinematicTarget: the body must be kinematic and in a scene");
        return;
    }
    // A second call before the step replaces the first target.
    mKinematicTarget = target;
    mHasKinematicTarget = true;
}

bool PxRigidDynamic::getKinematicTarget(PxTransform& target) const
{
    if (!mHasKinematicTarget)
        return false;
    target = mKinematicTarget;
    return true;
}

// The library derives the kinematic body's velocity from the move between its last step's pose
// and the one set here, so bodies it meets are pushed.
void PxRigidDynamic::applyKinematicTarget()
{
    if (!mHasKinematicTarget)
        return;
    // Passing true wakes the body even though it is kinematic; Bullet ignores a plain activate for
    // such bodies.
    mBody->activate(true);
    // The target is an actor pose, so the mass pose is applied to reach the body's frame.
    mBody->setWorldTransform(ToBullet(mKinematicTarget) * ToBullet(mCMassLocalPose));
}
} // namespace physx
