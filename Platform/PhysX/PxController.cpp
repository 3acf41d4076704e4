/*
 * Moves character capsules through a scene by sweeping them and sliding along what they hit. Each
 * manager keeps a second collision world for the capsules, so a move sweeps both the scene and the
 * other controllers and takes the nearer hit. A controller's position lives in three places, the
 * stored value, its capsule object and its kinematic actor, and setPosition writes them together.
 * Controllers belong to their manager: release goes through it, and destroying the manager purges
 * those left while its world still exists.
 */
#include "Platform/PhysX/PxController.h"

#include "Platform/PhysX/PxAllocation.h"
#include "Platform/PhysX/PxBulletConvert.h"
#include "Platform/PhysX/PxCollisionPools.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxScene.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <algorithm>
#include <cmath>

namespace physx
{
namespace
{
// Bounds the slide loop, for instance in a narrow corner; displacement left after the fourth sweep
// is dropped.
constexpr int kMaxSweeps = 4;
// Normals steeper than 45° from vertical are sides.
constexpr float kFloorNormalY = 0.70710678f;

void ReportInvalid(const char* message) { PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, message); }

bool IsFinite(const PxExtendedVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

btVector3 ToBullet(const PxExtendedVec3& v)
{
    return btVector3(static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z));
}

// The closest hit of one sweep, with the compound child it met; `accept` (collision object) ->
// bool filters candidates.
template <typename Accept> class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback
{
  public:
    SweepCallback(const btVector3& from, const btVector3& to, Accept accept)
        : ClosestConvexResultCallback(from, to), mAccept(accept)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return ClosestConvexResultCallback::needsCollision(proxy) &&
               mAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const btScalar closest = ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
        // Each accepted hit overwrites the index, so the one left at the end belongs to the
        // closest hit; -1 means that hit carried no shape info.
        if (m_hitCollisionObject == result.m_hitCollisionObject && m_closestHitFraction == result.m_hitFraction)
            childIndex = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return closest;
    }
    int childIndex = -1;

  private:
    Accept mAccept;
};
} // namespace

struct PxController::Capsule
{
    // The height is the length between the centres of the end spheres, so radius 0.5 and height 1
    // stand 2 tall along y.
    Capsule(float radius, float height) : shape(radius, height) { object.setCollisionShape(&shape); }
    btCapsuleShape shape;
    btCollisionObject object;
};

// The capsules' world only answers bounds and sweeps: it keeps no contacts.
struct PxControllerManager::World
{
    // The world takes pointers to the three members above it, so it must stay last: built after
    // them and destroyed before them.
    btDefaultCollisionConfiguration configuration{CollisionPoolsFor(16)};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

bool PxCapsuleControllerDesc::isValid() const
{
    // A height of zero is allowed and makes the capsule a sphere; the finite checks also turn away
    // NaN.
    return std::isfinite(radius) && radius > 0.0f && std::isfinite(height) && height >= 0.0f &&
           std::isfinite(contactOffset) && contactOffset > 0.0f && IsFinite(position) && material != nullptr;
}

PxController::PxController(PxControllerManager& manager, const PxCapsuleControllerDesc& desc, PxRigidDynamic& actor)
    : mManager(manager), mActor(&actor), mReport(desc.reportCallback), mUserData(desc.userData),
      mPosition(desc.position), mRadius(desc.radius), mHeight(desc.height), mContactOffset(desc.contactOffset),
      mCapsule(PxNew<Capsule>(desc.radius, desc.height))
{
    mCapsule->object.setUserPointer(this);
    // Set before the object joins the world, which computes its bounds from the transform on
    // adding.
    mCapsule->object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(mPosition)));
    manager.getControllerWorld().addCollisionObject(&mCapsule->object);
}

PxController::~PxController()
{
    mManager.getControllerWorld().removeCollisionObject(&mCapsule->object);
    PxDelete(mCapsule);
    mActor->release();
}

bool PxController::setPosition(const PxExtendedVec3& position)
{
    if (!IsFinite(position))
    {
        ReportInvalid("PxController::setPosition: invalid position");
        return false;
    }
    mPosition = position;
    mCapsule->object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(mPosition)));
    // Sweeps find candidates by their bounds, so without the update other controllers could miss
    // this capsule at its new place.
    mManager.getControllerWorld().updateSingleAabb(&mCapsule->object);
    mActor->setGlobalPose(PxTransform{ToPx(ToBullet(mPosition)), PxQuat{}}, false);
    return true;
}

// Each pass sweeps the remaining displacement, advances to just short of the nearest hit, removes
// the part that points into the surface and tries again with the rest. The returned flags gather
// the sides hit along the way. A displacement that is not finite is reported and leaves the
// controller where it was.
uint32_t PxController::move(const PxVec3& disp, float minDist, float, const PxControllerFilters& filters)
{
    if (!disp.isFinite())
    {
        ReportInvalid("PxController::move: invalid displacement");
        return 0;
    }
    uint32_t flags = 0;
    btVector3 position = ToBullet(mPosition);
    btVector3 remaining = ToBullet(disp);
    const btQuaternion identity = btQuaternion::getIdentity();
    btCollisionWorld& sceneWorld = mManager.getScene().getWorld();
    btCollisionWorld& controllers = mManager.getControllerWorld();
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep)
    {
        const btScalar travel = remaining.length();
        // The small lower limit keeps the division below away from zero when minDist is 0.
        if (travel <= std::max(minDist, 1e-6f))
            break;
        const btVector3 direction = remaining / travel;
        const btTransform from(identity, position);
        const btTransform to(identity, position + remaining);

        SweepCallback shapes(position, position + remaining, [](const btCollisionObject*) { return true; });
        sceneWorld.convexSweepTest(&mCapsule->shape, from, to, shapes);
        auto others = [this, &filters](const btCollisionObject* object)
        {
            // The constructor stores the controller as its capsule's user pointer, which this cast
            // relies on. The moving capsule is in this world too and would hit itself if it were
            // not left out.
            const auto* other = static_cast<const PxController*>(object->getUserPointer());
            return other != this &&
                   (filters.mCCTFilterCallback == nullptr || filters.mCCTFilterCallback->filter(*this, *other));
        };
        SweepCallback controllerHits(position, position + remaining, others);
        controllers.convexSweepTest(&mCapsule->shape, from, to, controllerHits);

        const bool shapeHit = shapes.hasHit();
        // On equal fractions the scene shape wins, so a pass handles one hit only.
        const bool controllerHit =
            controllerHits.hasHit() && (!shapeHit || controllerHits.m_closestHitFraction < shapes.m_closestHitFraction);
        if (!shapeHit && !controllerHit)
        {
            position += remaining;
            break;
        }
        const btCollisionWorld::ClosestConvexResultCallback& hit =
            controllerHit ? static_cast<const btCollisionWorld::ClosestConvexResultCallback&>(controllerHits)
                          : static_cast<const btCollisionWorld::ClosestConvexResultCallback&>(shapes);
        const btVector3 normal = hit.m_hitNormalWorld.normalized();
        // Stop where the gap along the normal is the contact offset (grazing moves back off at
        // most ten offsets).
        const btScalar approach = std::max(btScalar(0.1), -direction.dot(normal));
        // A travel of 2 hit at fraction 0.5 with an offset of 0.1 gives 1 - 0.1 = 0.9 head-on, and
        // 1 - 0.1 / 0.5 = 0.8 at an approach of 0.5. A hit nearer than the back-off gives 0, so
        // the capsule stays put instead of moving backwards.
        const btScalar safe = std::max(btScalar(0), hit.m_closestHitFraction * travel - mContactOffset / approach);
        position += direction * safe;
        remaining -= direction * safe;
        // Only a component into the surface is taken out: (1, -1, 0) on a floor with normal (0, 1,
        // 0) becomes (1, 0, 0), while motion away from the surface is kept.
        remaining -= normal * std::min(btScalar(0), remaining.dot(normal));
        // A 30° slope has a normal y of about 0.87 and counts as down; a 60° slope has 0.5 and
        // counts as a side.
        if (normal.y() > kFloorNormalY)
            flags |= PxControllerCollisionFlag::eCOLLISION_DOWN;
        else if (normal.y() < -kFloorNormalY)
            flags |= PxControllerCollisionFlag::eCOLLISION_UP;
        else
            flags |= PxControllerCollisionFlag::eCOLLISION_SIDES;

        if (mReport == nullptr)
            continue;
        const btVector3& point = hit.m_hitPointWorld;
        auto fill = [&](PxControllerHit& report)
        {
            report.controller = this;
            report.worldPos = PxExtendedVec3{point.x(), point.y(), point.z()};
            report.worldNormal = ToPx(normal);
            report.dir = ToPx(direction);
            report.length = travel;
        };
        if (controllerHit)
        {
            PxControllersHit report;
            fill(report);
            report.other = static_cast<PxController*>(hit.m_hitCollisionObject->getUserPointer());
            mReport->onControllerHit(report);
        }
        else
        {
            PxControllerShapeHit report;
            fill(report);
            report.actor = static_cast<PxRigidActor*>(hit.m_hitCollisionObject->getUserPointer());
            report.shape = report.actor->getSimulationShape(shapes.childIndex);
            mReport->onShapeHit(report);
        }
    }
    // Applied once after the last pass. Report callbacks run before this, while mPosition still
    // holds the start of the move, and a position they set is overwritten here.
    setPosition(PxExtendedVec3{position.x(), position.y(), position.z()});
    return flags;
}

void PxController::release() { mManager.controllerReleased(*this); }

PxControllerManager::PxControllerManager(PxScene& scene)
    : mScene(scene), mWorld(PxNew<World>()), mControllerWorld(&mWorld->world)
{
}

PxControllerManager::~PxControllerManager()
{
    // Controller destructors take their capsules out of the world, so they must run before it is
    // deleted.
    purgeControllers();
    PxDelete(mWorld);
}

PxController* PxControllerManager::createController(const PxCapsuleControllerDesc& desc)
{
    if (!desc.isValid())
    {
        ReportInvalid("PxControllerManager::createController: invalid description");
        return nullptr;
    }
    PxPhysics& physics = mScene.getPhysics();
    const PxTransform pose{ToPx(ToBullet(desc.position)), PxQuat{}};
    PxRigidDynamic* actor = physics.createRigidDynamic(pose);
    if (actor == nullptr)
        return nullptr;
    actor->setRigidBodyFlags(PxRigidBodyFlag::eKINEMATIC);
    // The capsule's bounding box, in no simulation or query: the carrier of the filter data.
    const float halfHeight = desc.radius + desc.height * 0.5f;
    actor->createShape(PxBoxGeometry{PxVec3{desc.radius, halfHeight, desc.radius}}, *desc.material, 0);
    actor->userData = desc.userData;
    PxController* controller = PxNew<PxController>(*this, desc, *actor);
    if (controller == nullptr)
    {
        // The controller's destructor would have released the actor; without a controller it is
        // released here.
        actor->release();
        return nullptr;
    }
    mControllers.push_back(controller);
    return controller;
}

void PxControllerManager::controllerReleased(PxController& controller)
{
    mControllers.erase(std::find(mControllers.begin(), mControllers.end(), &controller));
    PxDelete(&controller);
}

void PxControllerManager::purgeControllers()
{
    // Each release removes the last entry through controllerReleased, which is what ends the loop.
    while (!mControllers.empty())
        mControllers.back()->release();
}

void PxControllerManager::release() { PxDelete(this); }

PxControllerManager* PxCreateControllerManager(PxScene& scene) { return PxNew<PxControllerManager>(scene); }
} // namespace physx
