/*
 * Keeps one Bullet rigid body in step with an actor's pose, flags and shape list. The body sits at
 * the centre of mass, so poses going in are multiplied by mCMassLocalPose and poses coming out by
 * its inverse. Edits to simulation shapes rebuild the collision shape, then bump the filter
 * revision and tell the scene. The actor owns its shapes, their Bullet children, the compound and
 * the body; release takes it out of its scene before the destructor frees them.
 */
#include "Platform/PhysX/PxRigidActor.h"

#include "Platform/PhysX/PxAllocation.h"
#include "Platform/PhysX/PxBulletConvert.h"
#include "Platform/PhysX/PxBulletShapes.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxScene.h"
#include "Platform/PhysX/PxSlotPool.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

namespace physx
{
namespace
{
std::atomic<uint64_t> gNextActorId{1};

void ReportInvalidActor(const char* message)
{
    PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, message);
}

// The trigger flag wins: a shape with both the simulation and trigger bits set stays out of the
// compound.
bool IsCompoundShape(const PxShape& shape)
{
    const uint32_t flags = shape.getFlags();
    return (flags & PxShapeFlag::eSIMULATION_SHAPE) != 0 && (flags & PxShapeFlag::eTRIGGER_SHAPE) == 0;
}
bool IsIdentity(const btTransform& transform)
{
    const btQuaternion rotation = transform.getRotation();
    // The squared length 1e-12 is a distance of 1e-6. The w component needs no test: with x, y and
    // z near zero a unit quaternion has w near 1 or -1, and both mean no rotation.
    return transform.getOrigin().length2() < 1e-12f && std::fabs(rotation.x()) < 1e-6f &&
           std::fabs(rotation.y()) < 1e-6f && std::fabs(rotation.z()) < 1e-6f;
}
} // namespace

PxRigidActor::PxRigidActor(PxActorType::Enum type, const PxTransform& pose)
    : mType(type), mId(gNextActorId.fetch_add(1))
{
    mCompound = PxNew<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, mCompound, btVector3(0, 0, 0));
    info.m_friction = 0.6f;
    // Built in place in a pool slot, so the destructor must call ~btRigidBody itself and hand the
    // slot back rather than delete the body.
    mBody = new (BodySlots().take()) btRigidBody(info);
    mBody->setUserPointer(this);
    mBody->setCollisionFlags(mBody->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    mBody->setCenterOfMassTransform(ToBullet(pose));
}

PxRigidActor::~PxRigidActor()
{
    if (mPhysics != nullptr)
        mPhysics->shapesAdded(-static_cast<int32_t>(mShapes.size()));
    for (PxShape* shape : mShapes)
        PxDelete(shape);
    // Bullet's compound does not own its children, so they are freed one by one here.
    for (btCollisionShape* child : mChildShapes)
        DestroyBulletShape(child);
    mBody->~btRigidBody();
    BodySlots().give(mBody);
    PxDelete(mCompound);
}

PxConcreteType::Enum PxRigidActor::getConcreteType() const
{
    return mType == PxActorType::eRIGID_DYNAMIC ? PxConcreteType::eRIGID_DYNAMIC : PxConcreteType::eRIGID_STATIC;
}

PxTransform PxRigidActor::getGlobalPose() const
{
    return ToPx(mBody->getWorldTransform() * ToBullet(mCMassLocalPose).inverse());
}

void PxRigidActor::setGlobalPose(const PxTransform& pose, bool autowake)
{
    if (!pose.isValid())
    {
        ReportInvalidActor("PxRigidActor::setGlobalPose: invalid pose");
        return;
    }
    // With the actor unrotated at (0, 3, 0) and the mass centre at local (1, 0, 0), the body goes
    // to (1, 3, 0).
    mBody->setCenterOfMassTransform(ToBullet(pose) * ToBullet(mCMassLocalPose));
    // Queries between steps find the actor through its broadphase box.
    if (mScene != nullptr)
        mScene->getWorld().updateSingleAabb(mBody);
    if (autowake && mType == PxActorType::eRIGID_DYNAMIC)
        static_cast<PxRigidDynamic*>(this)->wakeUp();
}

void PxRigidActor::setActorFlags(uint32_t flags)
{
    mActorFlags = flags;
    applyGravityFlag();
}

void PxRigidActor::applyGravityFlag()
{
    if (mType != PxActorType::eRIGID_DYNAMIC)
        return;
    if ((mActorFlags & PxActorFlag::eDISABLE_GRAVITY) != 0)
    {
        // The flag keeps the world from writing its own gravity back to this body when the body is
        // added or world gravity changes.
        mBody->setFlags(mBody->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        mBody->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        mBody->setFlags(mBody->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        mBody->setGravity(mScene != nullptr ? ToBullet(mScene->getGravity()) : btVector3(0, 0, 0));
    }
}

PxShape* PxRigidActor::createShape(const PxGeometryHolder& geometry, PxMaterial& material, uint32_t flags)
{
    if (!geometry.isValid())
    {
        ReportInvalidActor("PxRigidActor::createShape: invalid geometry");
        return nullptr;
    }
    PxShape* shape = PxNew<PxShape>(*this, geometry, material, flags);
    if (shape == nullptr)
        return nullptr;
    mShapes.push_back(shape);
    if (mPhysics != nullptr)
        mPhysics->shapesAdded(1);
    // A shape outside the compound (query-only or trigger) leaves the compound as it is.
    if (IsCompoundShape(*shape))
        shapesChanged();
    else
        filteringChanged();
    return shape;
}

PxShape* PxRigidActor::getSimulationShape(int32_t childIndex) const
{
    // A plain box (no compound) reports child index -1.
    if (childIndex < 0 && mCompoundShapes.size() == 1)
        return mCompoundShapes[0];
    // mCompoundShapes and mChildShapes are filled in parallel, so Bullet's child index selects the
    // shape directly; -1 with two or more shapes gives null.
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= mCompoundShapes.size())
        return nullptr;
    return mCompoundShapes[static_cast<size_t>(childIndex)];
}

void PxRigidActor::releaseShape(PxShape& shape)
{
    auto it = std::find(mShapes.begin(), mShapes.end(), &shape);
    if (it == mShapes.end())
        return;
    mShapes.erase(it);
    if (mScene != nullptr)
        mScene->shapeRemoved(shape, false);
    if (mPhysics != nullptr)
        mPhysics->shapesAdded(-1);
    PxDelete(&shape);
    // The shape left mShapes above, so the rebuild does not read the freed one, and it drops the
    // old pointer still held in mCompoundShapes.
    shapesChanged();
}

void PxRigidActor::shapesChanged()
{
    rebuildCompound();
    filteringChanged();
}

void PxRigidActor::filteringChanged()
{
    ++mFilterRevision;
    if (mScene != nullptr)
        mScene->actorFilteringChanged(*this);
}

void PxRigidActor::rebuildCompound()
{
    // Assumes the body already stands at actor pose times mCMassLocalPose; setCMassLocalPose
    // therefore moves the body before calling here.
    const btTransform pose = mBody->getWorldTransform() * ToBullet(mCMassLocalPose).inverse();
    const bool wasLone = mBody->getCollisionShape() != mCompound;
    for (btCollisionShape* child : mChildShapes)
        DestroyBulletShape(child);
    mChildShapes.clear();
    mCompoundShapes.clear();
    btCompoundShape* compound = PxNew<btCompoundShape>();
    const btTransform toMassFrame = ToBullet(mCMassLocalPose).inverse();
    for (PxShape* shape : mShapes)
    {
        if (!IsCompoundShape(*shape))
            continue;
        btCollisionShape* child = CreateBulletShape(shape->getGeometry(), shape->getRestOffset());
        // A geometry that yields no Bullet shape is left out of both lists, which keeps their
        // indices matched.
        if (child == nullptr)
            continue;
        // Children are placed relative to the mass centre: with it at x = 1, shapes at local x = 0
        // and x = 2 become children at -1 and +1.
        compound->addChildShape(toMassFrame * ToBullet(shape->getLocalPose()), child);
        mChildShapes.push_back(child);
        mCompoundShapes.push_back(shape);
    }
    // A lone box at the mass frame's origin collides as a plain box: the library's box pair tests
    // are much cheaper than its compound ones.
    const bool lone = mChildShapes.size() == 1 && mCompoundShapes[0]->getGeometryType() == PxGeometryType::eBOX &&
                      IsIdentity(compound->getChildTransform(0));
    mBody->setCollisionShape(lone ? mChildShapes[0] : compound);
    // The old compound can go now that the body points at its new shape.
    PxDelete(mCompound);
    mCompound = compound;
    mBody->setCenterOfMassTransform(pose * ToBullet(mCMassLocalPose));
    // The library keeps a collision algorithm per pair for the shapes' kinds: a change of kind
    // needs the body's pairs made anew.
    if (lone != wasLone && mScene != nullptr)
        mScene->actorFilteringChanged(*this);
}

void PxRigidActor::release()
{
    // The destructor does not detach the actor, so the scene has to let go of the body first.
    if (mScene != nullptr)
        mScene->removeActor(*this);
    if (mPhysics != nullptr)
        mPhysics->releaseActor(*this);
    PxDelete(this);
}

PxRigidStatic::PxRigidStatic(const PxTransform& pose) : PxRigidActor(PxActorType::eRIGID_STATIC, pose) {}
} // namespace physx
