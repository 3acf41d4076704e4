/*
 * Holds two bodies rigidly together with a Bullet constraint that can give way under load.
 * Creation checks its arguments, then the constructor builds the constraint and registers the
 * joint with the scene of actor 0; destruction leaves the scene first and frees the constraint
 * afterwards. Around a step, prepareStep turns the break limits into an impulse for the library,
 * and takeBreak later picks up a constraint that the library has disabled.
 */
#include "Platform/PhysX/PxJoint.h"

#include "Platform/PhysX/PxAllocation.h"
#include "Platform/PhysX/PxBulletConvert.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace physx
{
namespace
{
void ReportInvalidJoint(const char* message)
{
    PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, message);
}

// The actor's frame in its library body, whose frame is the centre of mass.
btTransform FrameInBody(const PxRigidActor& actor, const PxTransform& localFrame)
{
    // Identity for an actor that is not dynamic, so its joint frame passes through unchanged. With
    // an unrotated centre of mass at (0, 1, 0), a joint frame at (0, 3, 0) becomes (0, 2, 0).
    PxTransform massFrame;
    if (actor.getType() == PxActorType::eRIGID_DYNAMIC)
        massFrame = static_cast<const PxRigidDynamic&>(actor).getCMassLocalPose();
    return ToBullet(massFrame).inverse() * ToBullet(localFrame);
}
} // namespace

PxFixedJoint::PxFixedJoint(PxRigidActor& actor0, const PxTransform& localFrame0, PxRigidActor* actor1,
                           const PxTransform& localFrame1)
    : mActor0(&actor0), mActor1(actor1), mScene(actor0.getScene()), mFeedback(PxNew<btJointFeedback>()),
      mBreakForce(std::numeric_limits<float>::infinity()), mBreakTorque(std::numeric_limits<float>::infinity())
{
    // The library's shared fixed body would keep constraint references in memory of a foundation
    // long gone; a joint to the world has a massless body of its own.
    if (actor1 == nullptr)
        mWorldBody = PxNew<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, nullptr));
    btRigidBody& body1 = actor1 != nullptr ? *actor1->getBody() : *mWorldBody;
    const btTransform frame1 = actor1 != nullptr ? FrameInBody(*actor1, localFrame1) : ToBullet(localFrame1);
    mConstraint = PxNew<btFixedConstraint>(*actor0.getBody(), body1, FrameInBody(actor0, localFrame0), frame1);
    mConstraint->setJointFeedback(mFeedback);
    mConstraint->enableFeedback(true);
    mScene->addJoint(*this);
}

PxFixedJoint::~PxFixedJoint()
{
    // Null after sceneRemoved, when there is no scene left to leave.
    if (mScene != nullptr)
        mScene->removeJoint(*this);
    // The constraint refers to both bodies, so it goes before the world body it may be attached
    // to.
    PxDelete(mConstraint);
    PxDelete(mWorldBody);
    PxDelete(mFeedback);
}

void PxFixedJoint::setBreakForce(float force, float torque)
{
    // NaN fails every comparison, so it needs its own test. Infinity passes and switches breaking
    // off.
    if (std::isnan(force) || std::isnan(torque) || force < 0.0f || torque < 0.0f)
    {
        ReportInvalidJoint("PxFixedJoint::setBreakForce: invalid force or torque");
        return;
    }
    mBreakForce = force;
    mBreakTorque = torque;
}

void PxFixedJoint::getBreakForce(float& force, float& torque) const
{
    force = mBreakForce;
    torque = mBreakTorque;
}

void PxFixedJoint::getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const
{
    actor0 = mActor0;
    actor1 = mActor1;
}

void PxFixedJoint::getForce(PxVec3& force, PxVec3& torque) const
{
    force = ToPx(mFeedback->m_appliedForceBodyA);
    torque = ToPx(mFeedback->m_appliedTorqueBodyA);
}

void PxFixedJoint::prepareStep(float length)
{
    // The library knows one impulse threshold per constraint, so the lower limit serves both.
    // Limits of 20 and 50 with a step of 0.02 give 20 * 0.02 = 0.4. Infinity skips the product,
    // which would be NaN for a step length of 0.
    const float limit = std::min(mBreakForce, mBreakTorque);
    mConstraint->setBreakingImpulseThreshold(std::isinf(limit) ? std::numeric_limits<btScalar>::infinity()
                                                               : limit * length);
}

bool PxFixedJoint::takeBreak()
{
    // The library disables a constraint that passes its threshold. mBreakReported makes later
    // calls return false, while mBroken stays set for getConstraintFlags.
    if (mConstraint->isEnabled() || mBreakReported)
        return false;
    mBroken = true;
    mBreakReported = true;
    return true;
}

void PxFixedJoint::release() { PxDelete(this); }

PxFixedJoint* PxFixedJointCreate(PxPhysics&, PxRigidActor* actor0, const PxTransform& localFrame0, PxRigidActor* actor1,
                                 const PxTransform& localFrame1)
{
    // The null test of actor 0 comes first because the later tests dereference it. A null actor 1
    // is valid and stands for the world.
    if (actor0 == nullptr || actor0 == actor1 || !localFrame0.isValid() || !localFrame1.isValid() ||
        actor0->getScene() == nullptr || (actor1 != nullptr && actor1->getScene() != actor0->getScene()))
    {
        ReportInvalidJoint("PxFixedJointCreate: actor 0, valid frames and actors of one scene are needed");
        return nullptr;
    }
    return PxNew<PxFixedJoint>(*actor0, localFrame0, actor1, localFrame1);
}
} // namespace physx
