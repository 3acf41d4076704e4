/*
 * Runs rigid-body scenes behind a PhysX-style interface on top of a Bullet dynamics world.
 * Bullet's broadphase finds overlapping bodies, and FilterCallback passes each pair back to the
 * scene, which decides from the actors' kinds and a cached filter shader answer whether they
 * collide. simulate prepares bodies and joints and queues a task; runStep advances the world on a
 * worker, and stepFinished raises a flag under mStepMutex. fetchResults waits for that flag and
 * then reports events on its own thread. Each started step has to be fetched before the next
 * simulate is accepted.
 */
#include "Platform/PhysX/PxScene.h"

#include "Platform/PhysX/PxActorKinds.h"
#include "Platform/PhysX/PxAllocation.h"
#include "Platform/PhysX/PxBulletConvert.h"
#include "Platform/PhysX/PxCollisionPools.h"
#include "Platform/PhysX/PxJoint.h"
#include "Platform/PhysX/PxMaterial.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Platform/PhysX/PxRigidActor.h"
#include "Platform/PhysX/PxShape.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

namespace physx
{
namespace
{
// The compound child and the mesh triangle a contact belongs to, from the chain of the library's
// wrappers: the wrapper under the actor's compound carries the child index, the wrapper under a
// mesh the triangle index (-1 for each when there is none).
struct ContactPart
{
    int child = -1;
    int triangle = -1;
};

// Walks from the innermost wrapper out to the actor's own. For triangle 17 of a mesh that is child
// 2 of the compound, the first wrapper has the mesh as parent and gives triangle 17, the next has
// the compound as parent and gives child 2. A box that is child 2 gives child 2 and triangle -1.
ContactPart PartOf(const btCollisionObjectWrapper* wrapper)
{
    ContactPart part;
    const btCollisionShape* top = wrapper->getCollisionObject()->getCollisionShape();
    for (const btCollisionObjectWrapper* at = wrapper; at->m_parent != nullptr; at = at->m_parent)
    {
        const btCollisionShape* parentShape = at->m_parent->getCollisionShape();
        // Only the actor's outermost compound numbers the children, so the parent is compared with
        // the shape of the collision object itself. An actor whose shape is no compound keeps
        // child -1.
        if (parentShape == top && top->isCompound())
            part.child = at->m_index;
        else if (parentShape->isConcave() && part.triangle < 0)
            part.triangle = at->m_index;
    }
    return part;
}

// Null when the object carries no actor or the index leads to no simulation shape;
// CombineMaterials treats both alike.
PxMaterial* MaterialAt(const btCollisionObjectWrapper* wrapper, int childIndex)
{
    const auto* actor = static_cast<const PxRigidActor*>(wrapper->getCollisionObject()->getUserPointer());
    const PxShape* shape = actor != nullptr ? actor->getSimulationShape(childIndex) : nullptr;
    return shape != nullptr ? shape->getMaterial() : nullptr;
}

// For each new or refreshed contact point: the point's index fields take the compound child
// (index) and the mesh triangle (part), and the two shapes' materials are combined.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                      const btCollisionObjectWrapper* wrap1, int, int)
{
    const ContactPart part0 = PartOf(wrap0);
    const ContactPart part1 = PartOf(wrap1);
    // reportContacts reads these fields back after the step to find the shapes and the mesh face,
    // so they are filled in even when no materials can be combined below.
    point.m_index0 = part0.child;
    point.m_partId0 = part0.triangle;
    point.m_index1 = part1.child;
    point.m_partId1 = part1.triangle;
    const PxMaterial* m0 = MaterialAt(wrap0, part0.child);
    const PxMaterial* m1 = MaterialAt(wrap1, part1.child);
    // Without both materials the point keeps the friction and restitution the library had already
    // computed for it.
    if (m0 == nullptr || m1 == nullptr)
        return false;
    point.m_combinedFriction = PxCombine(m0->getDynamicFriction(), m0->getFrictionCombineMode(),
                                         m1->getDynamicFriction(), m1->getFrictionCombineMode());
    point.m_combinedRestitution = PxCombine(m0->getRestitution(), m0->getRestitutionCombineMode(), m1->getRestitution(),
                                            m1->getRestitutionCombineMode());
    return true;
}

// Once installed, this callback replaces the broadphase's own group and mask test, so the scene
// alone decides which bodies may pair up.
class FilterCallback : public btOverlapFilterCallback
{
  public:
    explicit FilterCallback(PxScene& scene) : mScene(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        // Both user pointers are used unchecked, so every object put into this world has to carry
        // its PxRigidActor.
        auto* a = static_cast<PxRigidActor*>(static_cast<btCollisionObject*>(proxy0->m_clientObject)->getUserPointer());
        auto* b = static_cast<PxRigidActor*>(static_cast<btCollisionObject*>(proxy1->m_clientObject)->getUserPointer());
        return mScene.pairNeedsCollision(*a, *b);
    }

  private:
    // A reference to a non-const scene lets the const callback update the scene's pair cache.
    PxScene& mScene;
};

// The largest contact offset among the actor's shapes.
float ContactOffsetOf(const btCollisionObject* object)
{
    const auto* actor = static_cast<const PxRigidActor*>(object->getUserPointer());
    float offset = 0.0f;
    for (uint32_t i = 0; actor != nullptr && i < actor->getNbShapes(); ++i)
        offset = std::max(offset, actor->getShape(i)->getContactOffset());
    return offset;
}

// A pair keeps its contact points while their gap stays below the sum of the actors' contact
// offsets.
class ContactOffsetDispatcher : public btCollisionDispatcher
{
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    btPersistentManifold* getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1) override
    {
        // The base class picks a threshold from the collision shapes, so ours is set after it.
        // With offsets of 0.02 and 0.03, points are dropped once their gap passes 0.05. The sum is
        // taken when the manifold is made; an offset changed later is not read here again.
        btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(body0, body1);
        manifold->setContactBreakingThreshold(ContactOffsetOf(body0) + ContactOffsetOf(body1));
        return manifold;
    }
};
} // namespace

// The library's world and the parts it is made of, released in reverse.
class PxCollisionWorld
{
  public:
    // The filter only stores the scene reference at this point, which matters because the scene is
    // still inside its own constructor.
    explicit PxCollisionWorld(PxScene& scene)
        : filter(scene), configuration(CollisionPoolsFor(kPooledPairs)), dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration)
    {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }

    // Pairs touching at once before their manifolds come from the heap.
    static constexpr int kPooledPairs = 256;

    FilterCallback filter;
    // Members are built in the order they are declared, and the world is handed pointers to the
    // four before it. Moving the world or the dispatcher up would pass them parts that are not
    // constructed yet.
    btDefaultCollisionConfiguration configuration;
    ContactOffsetDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
};

PxScene::PxScene(PxPhysics& physics, const PxSceneDesc& desc)
    : mPhysics(physics), mCollision(nullptr), mGravity(desc.gravity), mBounceThreshold(desc.bounceThresholdVelocity),
      mFlags(desc.flags), mFilterShader(desc.filterShader), mEventCallback(desc.simulationEventCallback),
      mDispatcher(desc.cpuDispatcher), mStepTask(*this)
{
    // The shader data is copied, so the caller's buffer may go away once the scene exists.
    if (desc.filterShaderData != nullptr && desc.filterShaderDataSize > 0)
    {
        const auto* bytes = static_cast<const uint8_t*>(desc.filterShaderData);
        mFilterShaderData.assign(bytes, bytes + desc.filterShaderDataSize);
    }
    // This hook is a global of the library, shared by all scenes in the process. CombineMaterials
    // keeps no state of its own and finds everything through the wrappers, so setting it again for
    // another scene changes nothing.
    gContactAddedCallback = CombineMaterials;
    mCollision = PxNew<PxCollisionWorld>(*this);
    mCollision->world.setGravity(ToBullet(mGravity));
    // Bullet drops restitution below this approach speed: with a threshold of 2, an impact at 1.5
    // does not bounce.
    mCollision->world.getSolverInfo().m_restitutionVelocityThreshold = mBounceThreshold;
}

PxScene::~PxScene()
{
    // Clearing the callback first means that nothing is sent to the receiver during teardown.
    // Joints go before actors because their constraints refer to the bodies, and the collision
    // world goes last because both removals still use it.
    mEventCallback = nullptr;
    while (!mJoints.empty())
        removeJoint(*mJoints.back());
    while (!mActors.empty())
        removeActor(*mActors.back());
    PxDelete(mCollision);
}

btDiscreteDynamicsWorld& PxScene::getWorld() const { return mCollision->world; }

void PxScene::insertBody(PxRigidActor& actor)
{
    // The broad group and mask leave the decision to FilterCallback. The library can look for
    // overlaps while the body is being added, so pairNeedsCollision and the filter shader may run
    // inside this call.
    mCollision->world.addRigidBody(actor.getBody(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
}

void PxScene::addActor(PxRigidActor& actor)
{
    if (actor.getScene() != nullptr)
    {
        PxReportError(PxErrorCode::eINVALID_OPERATION, __FILE__, __LINE__,
                      "PxScene::addActor: the actor is already in a scene");
        return;
    }
    // The scene pointer and the lists are set up before insertBody, since adding the body can
    // already call back into the scene.
    actor.setScene(this);
    mActors.push_back(&actor);
    mLooseQueryDirty = true;
    mTriggerActorsDirty = true;
    // mDynamics holds exactly the actors of dynamic type and mStaticCount counts the rest;
    // removeActor has to undo the same branch or getNbActors drifts.
    if (actor.getType() == PxActorType::eRIGID_DYNAMIC)
        mDynamics.push_back(static_cast<PxRigidDynamic*>(&actor));
    else
        ++mStaticCount;
    insertBody(actor);
    // The world sets its gravity on bodies it takes in; the actor's flag may say otherwise.
    actor.setActorFlags(actor.getActorFlags());
}

void PxScene::removeActor(PxRigidActor& actor)
{
    // An actor that is not in this scene is ignored, so a second removal does nothing.
    auto it = std::find(mActors.begin(), mActors.end(), &actor);
    if (it == mActors.end())
        return;
    mActors.erase(it);
    mLooseQueryDirty = true;
    mTriggerActorsDirty = true;
    if (actor.getType() == PxActorType::eRIGID_DYNAMIC)
        mDynamics.erase(std::find(mDynamics.begin(), mDynamics.end(), static_cast<PxRigidDynamic*>(&actor)));
    else
        --mStaticCount;
    // removeJoint erases from mJoints, so the walk runs backwards: erasing index 2 leaves 0 and 1
    // where they were. This comes before the body leaves the world, so no constraint is left
    // pointing at a removed body.
    for (size_t i = mJoints.size(); i-- > 0;)
    {
        PxRigidActor* actor0 = nullptr;
        PxRigidActor* actor1 = nullptr;
        mJoints[i]->getActors(actor0, actor1);
        if (actor0 == &actor || actor1 == &actor)
            removeJoint(*mJoints[i]);
    }
    mCollision->world.removeRigidBody(actor.getBody());
    // The pair records hold raw shape pointers, so they are dropped here, and lost touches are
    // queued for the next fetch while the shapes can still name their actors.
    for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
        shapeRemoved(*actor.getShape(i), true);
    // Cached filter answers are keyed by actor id, and the leaving actor may be on either side of
    // the key.
    for (auto pair = mPairs.begin(); pair != mPairs.end();)
        pair = (pair->first.first == actor.getId() || pair->first.second == actor.getId()) ? mPairs.erase(pair)
                                                                                           : std::next(pair);
    actor.setScene(nullptr);
}

uint32_t PxScene::getNbActors(uint32_t typeSelection) const
{
    // Selections add up: with 5 statics and 3 dynamics, a selection of 3 gives 8 and one of 2
    // gives 3.
    uint32_t count = 0;
    if ((typeSelection & PxActorTypeSelectionFlag::eRIGID_STATIC) != 0)
        count += mStaticCount;
    if ((typeSelection & PxActorTypeSelectionFlag::eRIGID_DYNAMIC) != 0)
        count += static_cast<uint32_t>(mDynamics.size());
    return count;
}

void PxScene::setGravity(const PxVec3& gravity)
{
    if (!gravity.isFinite())
    {
        PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "PxScene::setGravity: invalid gravity");
        return;
    }
    // mGravity serves the getter, while the world holds the value the step uses, so both are
    // written together.
    mGravity = gravity;
    mCollision->world.setGravity(ToBullet(gravity));
}

void PxScene::setBounceThresholdVelocity(float velocity)
{
    // Zero is accepted; negative and non-finite values leave the old threshold in place.
    if (!std::isfinite(velocity) || velocity < 0.0f)
    {
        PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                      "PxScene::setBounceThresholdVelocity: invalid velocity");
        return;
    }
    mBounceThreshold = velocity;
    mCollision->world.getSolverInfo().m_restitutionVelocityThreshold = velocity;
}

uint32_t PxScene::addBroadPhaseRegion(const PxBroadPhaseRegion& region)
{
    mRegions.push_back(region);
    return static_cast<uint32_t>(mRegions.size() - 1);
}

// The library keeps pairs it has found; taking the body out and back in makes it find them
// again, through the filter.
void PxScene::actorFilteringChanged(PxRigidActor& actor)
{
    // A filtering change may come from shape flags, which also decide who belongs in the cached
    // query and trigger lists.
    mLooseQueryDirty = true;
    mTriggerActorsDirty = true;
    mCollision->world.removeRigidBody(actor.getBody());
    insertBody(actor);
    // Adding the body gave it the world's gravity again, so the actor's flags are applied once
    // more, as in addActor.
    actor.setActorFlags(actor.getActorFlags());
}

bool PxScene::actorKindsMeet(const PxRigidActor& a, const PxRigidActor& b) const
{
    // One freely moving body is enough for a pair to meet. Past this test both are static or
    // kinematic, and the scene flags decide: static with kinematic needs
    // eENABLE_KINEMATIC_STATIC_PAIRS, two kinematics need eENABLE_KINEMATIC_PAIRS. reportTriggers
    // applies the same rule to triggers.
    if (!IsStaticOrKinematic(a) || !IsStaticOrKinematic(b))
        return true;
    const bool staticA = a.getType() == PxActorType::eRIGID_STATIC;
    const bool staticB = b.getType() == PxActorType::eRIGID_STATIC;
    if (staticA && staticB)
        return false;
    const uint32_t flag =
        staticA || staticB ? PxSceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS : PxSceneFlag::eENABLE_KINEMATIC_PAIRS;
    return (mFlags & flag) != 0;
}

bool PxScene::pairNeedsCollision(PxRigidActor& a, PxRigidActor& b)
{
    // This is checked on every call and not cached, so only the shader's answer has to be tied to
    // the filter revisions.
    if (!actorKindsMeet(a, b))
        return false;
    // The lower id goes first, so actors 9 and 4 share the key {4, 9} whichever way the broadphase
    // passes them. revisionA then belongs to actor 4 and revisionB to actor 9.
    PxRigidActor* first = a.getId() < b.getId() ? &a : &b;
    PxRigidActor* second = first == &a ? &b : &a;
    auto [it, inserted] = mPairs.try_emplace({first->getId(), second->getId()}, PairState{0, 0, false});
    PairState& state = it->second;
    // The inserted test is needed because a new entry starts with revisions of 0, which an actor's
    // real revision could equal.
    if (inserted || state.revisionA != first->getFilterRevision() || state.revisionB != second->getFilterRevision())
    {
        state = PairState{first->getFilterRevision(), second->getFilterRevision(), askFilterShader(*first, *second)};
    }
    return state.collide;
}

// A pair of actors collides when one pair of their simulation shapes is neither killed nor
// suppressed and asks to be solved. Trigger shapes are not in the simulated compound. The flags
// of each shape pair are kept for the contact reports.
bool PxScene::askFilterShader(PxRigidActor& a, PxRigidActor& b)
{
    if (mFilterShader == nullptr)
        return true;
    bool collide = false;
    // The loops do not stop at the first solved pair, because each shape pair needs its flags
    // recorded for reportContacts.
    for (uint32_t i = 0; i < a.getNbShapes(); ++i)
    {
        PxShape& shapeA = *a.getShape(i);
        if ((shapeA.getFlags() & PxShapeFlag::eSIMULATION_SHAPE) == 0)
            continue;
        for (uint32_t j = 0; j < b.getNbShapes(); ++j)
        {
            PxShape& shapeB = *b.getShape(j);
            if ((shapeB.getFlags() & PxShapeFlag::eSIMULATION_SHAPE) == 0)
                continue;
            const uint32_t pairFlags = filterShapePair(a, shapeA, b, shapeB);
            const bool trigger = ((shapeA.getFlags() | shapeB.getFlags()) & PxShapeFlag::eTRIGGER_SHAPE) != 0;
            if (trigger)
                continue;
            // The key puts the shape of the lower actor id first, and reportContacts builds its
            // keys in the same order. A killed pair keeps a record too, with flags of 0.
            ShapePairState& state = mContactPairs[{shapeA.getId(), shapeB.getId()}];
            state.shape0 = &shapeA;
            state.shape1 = &shapeB;
            setContactPairFlags(state, pairFlags);
            if ((pairFlags & PxPairFlag::eSOLVE_CONTACT) != 0)
                collide = true;
        }
    }
    return collide;
}

uint32_t PxScene::filterShapePair(PxRigidActor& a, PxShape& shapeA, PxRigidActor& b, PxShape& shapeB)
{
    const bool trigger = ((shapeA.getFlags() | shapeB.getFlags()) & PxShapeFlag::eTRIGGER_SHAPE) != 0;
    if (mFilterShader == nullptr)
        return trigger ? PxPairFlag::eTRIGGER_DEFAULT : PxPairFlag::eCONTACT_DEFAULT;
    uint32_t pairFlags = 0;
    // Counts real shader calls only; the default answers above are left out.
    ++mFilterCalls;
    const uint32_t filterFlags = mFilterShader(AttributesOf(a, shapeA), shapeA.getSimulationFilterData(),
                                               AttributesOf(b, shapeB), shapeB.getSimulationFilterData(), pairFlags,
                                               mFilterShaderData.empty() ? nullptr : mFilterShaderData.data(),
                                               static_cast<uint32_t>(mFilterShaderData.size()));
    // A killed or suppressed pair yields 0 even if the shader also set pair flags, so callers need
    // to test the pair flags alone.
    return (filterFlags & (PxFilterFlag::eKILL | PxFilterFlag::eSUPPRESS)) != 0 ? 0u : pairFlags;
}

bool PxScene::simulate(float elapsedTime, PxBaseTask* completionTask)
{
    if (!std::isfinite(elapsedTime) || elapsedTime <= 0.0f)
    {
        PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                      "PxScene::simulate: the elapsed time must be positive");
        return false;
    }
    if (mSimulating)
    {
        PxReportError(PxErrorCode::eINVALID_OPERATION, __FILE__, __LINE__,
                      "PxScene::simulate: the previous step was not fetched");
        return false;
    }
    // The solver has one iteration count for the whole world, so the most demanding body sets it:
    // bodies asking for 4 and 8 all get 8. It is never below 1.
    uint32_t iterations = 1;
    for (PxRigidDynamic* body : mDynamics)
    {
        body->applyKinematicTarget();
        iterations = std::max(iterations, body->getPositionIterationCount());
    }
    mCollision->world.getSolverInfo().m_numIterations = static_cast<int>(iterations);
    for (PxFixedJoint* joint : mJoints)
        joint->prepareStep(elapsedTime);
    mStepLength = elapsedTime;
    mSimulating = true;
    {
        // The flag is reset before the task is handed over. Done afterwards, it could wipe out the
        // signal of a step that had already finished, and fetchResults would wait for ever.
        std::lock_guard<std::mutex> lock(mStepMutex);
        mStepFinished = false;
    }
    // The step may start as soon as the reference is dropped, so everything it reads is set before
    // this. A dispatcher is required here.
    mStepTask.setContinuation(*mDispatcher, completionTask);
    mStepTask.removeReference();
    return true;
}

// On the dispatcher's worker: one step of the given length, no substeps.
void PxScene::addJoint(PxFixedJoint& joint)
{
    mJoints.push_back(&joint);
    // The second argument turns off collisions between the two jointed bodies.
    mCollision->world.addConstraint(&joint.getConstraint(), true);
}

void PxScene::removeJoint(PxFixedJoint& joint)
{
    const auto it = std::find(mJoints.begin(), mJoints.end(), &joint);
    if (it == mJoints.end())
        return;
    mJoints.erase(it);
    mCollision->world.removeConstraint(&joint.getConstraint());
    // The joint is told last, when neither the list nor the world refers to it any more.
    joint.sceneRemoved();
}

void PxScene::runStep()
{
    // Zero substeps makes the library take the given length as one step, without splitting it or
    // carrying time over.
    mCollision->world.stepSimulation(mStepLength, 0, mStepLength);
    for (PxRigidDynamic* body : mDynamics)
    {
        btRigidBody* rb = body->getBody();
        const btScalar limit = body->getMaxAngularVelocity();
        const btScalar speed = rb->getAngularVelocity().length();
        // Scaling keeps the axis of rotation: a speed of 14 with a limit of 7 is halved.
        if (speed > limit)
            rb->setAngularVelocity(rb->getAngularVelocity() * (limit / speed));
    }
}

void PxScene::StepTask::release()
{
    // The base release goes first because stepFinished may wake a thread that deletes the scene,
    // and this task is a member of it. Nothing here may touch the task after that call.
    PxLightCpuTask::release();
    mScene.stepFinished();
}

void PxScene::stepFinished()
{
    std::lock_guard<std::mutex> lock(mStepMutex);
    mStepFinished = true;
    // Notifying under the lock keeps the waiter from leaving wait, and perhaps destroying the
    // condition variable, before this call is done with it.
    mStepDone.notify_all();
}

bool PxScene::fetchResults(bool block)
{
    if (!mSimulating)
        return false;
    {
        std::unique_lock<std::mutex> lock(mStepMutex);
        if (block)
            mStepDone.wait(lock, [this] { return mStepFinished; });
        else if (!mStepFinished)
            return false;
    }
    // mSimulating is used only by the calling side, never by the worker, so it needs no lock. The
    // mutex is already released here, so the event callbacks run without it.
    mSimulating = false;
    // A kinematic target serves one step; the next simulate needs a new one.
    for (PxRigidDynamic* body : mDynamics)
        body->clearKinematicTarget();
    reportEvents();
    return true;
}

void PxScene::release()
{
    // Waits for the worker to leave the scene. The event callback is still set, so this last
    // step's events are delivered before the scene goes.
    if (mSimulating)
        fetchResults(true);
    mPhysics.releaseScene(*this);
    PxDelete(this);
}
} // namespace physx
