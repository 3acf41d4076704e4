// The scene's simulation events: touches of simulation shapes from the library's contact
// manifolds, trigger overlaps from the kit's geometry tests, and the pairs of removed shapes.
// All on the thread that fetches the step, after the step.
#include "Platform/PhysX/PxActorKinds.h"
#include "Platform/PhysX/PxBulletConvert.h"
#include "Platform/PhysX/PxGeometryQuery.h"
#include "Platform/PhysX/PxJoint.h"
#include "Platform/PhysX/PxScene.h"
#include "Platform/PhysX/PxTriangleMesh.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <algorithm>

namespace physx
{
namespace
{
// A contact pair with none of these bits is not counted in mReportingContactPairs and keeps no
// touch state; a trigger pair without them skips the overlap test.
constexpr uint32_t kTouchBits =
    PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS | PxPairFlag::eNOTIFY_TOUCH_LOST;

// The touch event of a pair from its state before and after the step.
uint32_t TouchEvent(bool wasTouching, bool touching)
{
    // Touching before and after gives persists, only after gives found, only before gives lost,
    // and neither gives 0. Callers mask the result with the flags the pair asked for.
    if (touching)
        return wasTouching ? PxPairFlag::eNOTIFY_TOUCH_PERSISTS : PxPairFlag::eNOTIFY_TOUCH_FOUND;
    return wasTouching ? PxPairFlag::eNOTIFY_TOUCH_LOST : 0u;
}

// The cooked description's triangle of a mesh shape's contact; none for other shapes.
uint32_t FaceOf(const PxShape& shape, int triangle)
{
    PxTriangleMeshGeometry geometry;
    // The negative test comes first, so that -1 is never cast to a huge unsigned index. 0xFFFFFFFF
    // stands for no face.
    if (triangle < 0 || !shape.getTriangleMeshGeometry(geometry) ||
        static_cast<uint32_t>(triangle) >= geometry.triangleMesh->getNbTriangles())
        return 0xFFFFFFFFu;
    // The mesh may store its triangles in another order than the description: if entry 5 of the
    // remap holds 12, a contact on stored triangle 5 is reported as face 12.
    return geometry.triangleMesh->getTrianglesRemap()[triangle];
}

// Owns the points that its pair refers to. The pointer in the pair is filled in only when the list
// of reports is complete, so growth of that list cannot leave it stale.
struct ContactReport
{
    PxContactPairHeader header;
    PxContactPair pair;
    std::vector<PxContactPairPoint> points;
};
} // namespace

uint32_t PxContactPair::extractContacts(PxContactPairPoint* buffer, uint32_t capacity) const
{
    // Copies no more than the buffer holds: with 5 contacts and a capacity of 2, the first 2 are
    // copied and 2 is returned. The source points live in reportContacts' local reports, so this
    // is to be called during onContact.
    const uint32_t count = std::min(capacity, contactCount);
    std::copy(contactPoints, contactPoints + count, buffer);
    return count;
}

// Erases the pairs of the shape, handing each touching one that asked for lost touches to
// `lost` (with whether the shape is the pair's first) first.
template <typename Map, typename Lost> void ErasePairsOfShape(Map& pairs, const PxShape& shape, Lost lost)
{
    for (auto it = pairs.begin(); it != pairs.end();)
    {
        const auto& state = it->second;
        if (state.shape0 != &shape && state.shape1 != &shape)
        {
            ++it;
            continue;
        }
        // The callback runs before the erase because state refers into the map entry.
        if (state.touching && (state.pairFlags & PxPairFlag::eNOTIFY_TOUCH_LOST) != 0)
            lost(state, state.shape0 == &shape);
        it = pairs.erase(it);
    }
}

// Every change to a contact pair's flags goes through here, so that mReportingContactPairs stays
// equal to the number of records with a touch bit. The old flags are taken off the count before
// they are overwritten: going from found to 0 lowers it by one, going from found to lost leaves it
// as it was.
void PxScene::setContactPairFlags(ShapePairState& state, uint32_t pairFlags)
{
    mReportingContactPairs -= (state.pairFlags & kTouchBits) != 0 ? 1 : 0;
    state.pairFlags = pairFlags;
    mReportingContactPairs += (pairFlags & kTouchBits) != 0 ? 1 : 0;
    // Such a pair is no longer followed, so an old touch would be wrong by the time the bits come
    // back and would give persists instead of found. The touch ends here without a lost event.
    if ((pairFlags & kTouchBits) == 0)
        state.touching = false;
}

void PxScene::shapeRemoved(PxShape& shape, bool actorRemoved)
{
    // The count is corrected in a pass of its own, because the erase below is shared with trigger
    // pairs and calls back only for touching pairs that want lost events.
    for (auto& [key, state] : mContactPairs)
        if (state.shape0 == &shape || state.shape1 == &shape)
            mReportingContactPairs -= (state.pairFlags & kTouchBits) != 0 ? 1 : 0;
    ErasePairsOfShape(mContactPairs, shape,
                      [this, actorRemoved](const ShapePairState& state, bool first)
                      {
                          RemovedContact removed;
                          removed.header.actors[0] = state.shape0->getActor();
                          removed.header.actors[1] = state.shape1->getActor();
                          // The actor flag is set only when the whole actor leaves; a single shape
                          // removed from a staying actor sets just the shape flag. Together they
                          // tell the receiver which of the pointers belong to what was removed.
                          if (actorRemoved)
                              removed.header.flags = first ? PxContactPairHeaderFlag::eREMOVED_ACTOR_0
                                                           : PxContactPairHeaderFlag::eREMOVED_ACTOR_1;
                          removed.pair.shapes[0] = state.shape0;
                          removed.pair.shapes[1] = state.shape1;
                          removed.pair.events = PxPairFlag::eNOTIFY_TOUCH_LOST;
                          removed.pair.flags =
                              first ? PxContactPairFlag::eREMOVED_SHAPE_0 : PxContactPairFlag::eREMOVED_SHAPE_1;
                          // Queued instead of sent, so the receiver is called only from the fetch,
                          // as with other events.
                          mRemovedContacts.push_back(removed);
                      });
    ErasePairsOfShape(mTriggerPairs, shape,
                      [this](const ShapePairState& state, bool first)
                      {
                          // In trigger records shape0 is the trigger, so being first means that
                          // the trigger itself was removed.
                          mRemovedTriggers.push_back(PxTriggerPair{state.shape0, state.shape1,
                                                                   PxPairFlag::eNOTIFY_TOUCH_LOST,
                                                                   first ? PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER
                                                                         : PxTriggerPairFlag::eREMOVED_SHAPE_OTHER});
                      });
}

void PxScene::reportEvents()
{
    if (mEventCallback != nullptr)
    {
        // Removals from before this fetch are sent ahead of what the new step found. The removed
        // pairs are already gone from the maps, so the reports below cannot announce them lost a
        // second time.
        if (!mRemovedTriggers.empty())
            mEventCallback->onTrigger(mRemovedTriggers.data(), static_cast<uint32_t>(mRemovedTriggers.size()));
        for (const RemovedContact& removed : mRemovedContacts)
            mEventCallback->onContact(removed.header, &removed.pair, 1);
    }
    // The queues are emptied even without a callback, so a receiver set later does not get old
    // removals.
    mRemovedTriggers.clear();
    mRemovedContacts.clear();
    reportContacts();
    reportTriggers();
    reportBrokenJoints();
}

void PxScene::reportBrokenJoints()
{
    std::vector<PxConstraintInfo> broken;
    // Every joint is asked for its break whether or not a callback is set. Broken joints stay in
    // mJoints.
    for (PxFixedJoint* joint : mJoints)
        if (joint->takeBreak())
            broken.push_back(PxConstraintInfo{joint, joint->userData, PxJointConcreteType::eFIXED});
    if (!broken.empty() && mEventCallback != nullptr)
        mEventCallback->onConstraintBreak(broken.data(), static_cast<uint32_t>(broken.size()));
}

// A pair touches while its manifolds hold points. Reports are made first and sent after, so the
// receiver never sees the pair records change under it.
void PxScene::reportContacts()
{
    // Pairs that report nothing keep no touch state: without any, the manifolds are not read.
    if (mReportingContactPairs == 0)
        return;
    // Holds only keys with at least one contact point, so finding a key here is the test for
    // touching.
    std::map<ShapePairKey, std::vector<PxContactPairPoint>> touching;
    btDispatcher& dispatcher = *getWorld().getDispatcher();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
    {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        const auto* actor0 = static_cast<const PxRigidActor*>(manifold.getBody0()->getUserPointer());
        const auto* actor1 = static_cast<const PxRigidActor*>(manifold.getBody1()->getUserPointer());
        // The library orders a manifold's bodies as it likes, while the records put the lower
        // actor id first. With body 0 as actor 9 and body 1 as actor 4, everything that has sides
        // is swapped: the normal, the faces and the key.
        const bool swap = actor0->getId() > actor1->getId();
        for (int i = 0; i < manifold.getNumContacts(); ++i)
        {
            const btManifoldPoint& contact = manifold.getContactPoint(i);
            const PxShape* shape0 = actor0->getSimulationShape(contact.m_index0);
            const PxShape* shape1 = actor1->getSimulationShape(contact.m_index1);
            // A point whose child index leads to no simulation shape cannot be matched to a
            // record.
            if (shape0 == nullptr || shape1 == nullptr)
                continue;
            // The library's normal points from body 1 to body 0.
            const btVector3 normal = swap ? -contact.m_normalWorldOnB : contact.m_normalWorldOnB;
            PxContactPairPoint point;
            // The position is the midpoint between the two surfaces; the separation is negative
            // when they penetrate.
            point.position = ToPx((contact.getPositionWorldOnA() + contact.getPositionWorldOnB()) * 0.5f);
            point.separation = contact.getDistance();
            point.normal = ToPx(normal);
            // Built from the normal after the swap, so impulse and normal agree in direction.
            point.impulse = ToPx(normal * contact.getAppliedImpulse());
            const uint32_t face0 = FaceOf(*shape0, contact.m_partId0);
            const uint32_t face1 = FaceOf(*shape1, contact.m_partId1);
            point.internalFaceIndex0 = swap ? face1 : face0;
            point.internalFaceIndex1 = swap ? face0 : face1;
            const ShapePairKey key =
                swap ? ShapePairKey{shape1->getId(), shape0->getId()} : ShapePairKey{shape0->getId(), shape1->getId()};
            // Pairs without a record or without touch bits are passed over, which saves storing
            // points that nobody asked for.
            const auto state = mContactPairs.find(key);
            if (state == mContactPairs.end() || (state->second.pairFlags & kTouchBits) == 0)
                continue;
            touching[key].push_back(point);
        }
    }
    std::vector<ContactReport> reports;
    // Walks all records and not just the touching ones, because a lost touch shows up only as a
    // key missing from `touching`.
    for (auto& [key, state] : mContactPairs)
    {
        const auto found = touching.find(key);
        const bool now = found != touching.end();
        // A pair that asked only for lost gets no event when it starts to touch, yet the touch is
        // stored on the next line, so its end is reported later.
        const uint32_t events = TouchEvent(state.touching, now) & state.pairFlags & kTouchBits;
        state.touching = now;
        // The touch state is already updated here, so it stays right while no callback is set; one
        // installed during a touch sees persists, not a late found.
        if (events == 0 || mEventCallback == nullptr)
            continue;
        ContactReport& report = reports.emplace_back();
        report.header.actors[0] = state.shape0->getActor();
        report.header.actors[1] = state.shape1->getActor();
        report.pair.shapes[0] = state.shape0;
        report.pair.shapes[1] = state.shape1;
        report.pair.events = events;
        // Moving the points out is fine, as each key is looked up once. Without
        // eNOTIFY_CONTACT_POINTS the report goes out with a count of 0.
        if (now && (state.pairFlags & PxPairFlag::eNOTIFY_CONTACT_POINTS) != 0)
            report.points = std::move(found->second);
    }
    for (ContactReport& report : reports)
    {
        report.pair.contactPoints = report.points.data();
        report.pair.contactCount = static_cast<uint32_t>(report.points.size());
        mEventCallback->onContact(report.header, &report.pair, 1);
    }
}

// Every trigger shape against every simulation or trigger shape of the other actors; a pair of
// two triggers is tested once, with the trigger of the earlier actor first.
void PxScene::refreshTriggerActors()
{
    // The list is rebuilt only after addActor, removeActor or actorFilteringChanged marks it
    // dirty. A change of trigger flags therefore has to pass through one of these to be noticed.
    if (!mTriggerActorsDirty)
        return;
    mTriggerActors.clear();
    for (PxRigidActor* actor : mActors)
        for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
            if ((actor->getShape(i)->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0)
            {
                mTriggerActors.push_back(actor);
                // One trigger shape is enough; going on would list the actor twice and test its
                // triggers twice.
                break;
            }
    mTriggerActorsDirty = false;
}

void PxScene::reportTriggers()
{
    refreshTriggerActors();
    // Old pairs keep the function going even when no trigger is left, so that their touches can
    // still end below.
    if (mTriggerActors.empty() && mTriggerPairs.empty())
        return;
    // Marks all pairs as unseen; updateTriggerPair marks those tested in this pass, and the loop
    // at the end drops the others.
    for (auto& entry : mTriggerPairs)
        entry.second.visited = false;
    std::vector<PxTriggerPair> reports;
    for (PxRigidActor* actor : mTriggerActors)
    {
        for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
        {
            PxShape& trigger = *actor->getShape(i);
            if ((trigger.getFlags() & PxShapeFlag::eTRIGGER_SHAPE) == 0)
                continue;
            for (PxRigidActor* other : mActors)
            {
                // An actor's own shapes never trigger each other, and pairs such as static with
                // static are left out by the same rule as for contacts.
                if (other == actor || !actorKindsMeet(*actor, *other))
                    continue;
                for (uint32_t j = 0; j < other->getNbShapes(); ++j)
                {
                    PxShape& shape = *other->getShape(j);
                    const uint32_t flags = shape.getFlags();
                    if ((flags & (PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eTRIGGER_SHAPE)) == 0)
                        continue;
                    // Two triggers would otherwise meet twice, under two keys. For actors 3 and 8
                    // the pair is tested from 3 and skipped from 8.
                    if ((flags & PxShapeFlag::eTRIGGER_SHAPE) != 0 && other->getId() < actor->getId())
                        continue;
                    const uint32_t status = updateTriggerPair(*actor, trigger, *other, shape);
                    if (status != 0)
                        reports.push_back(PxTriggerPair{&trigger, &shape, status, 0});
                }
            }
        }
    }
    // Pairs no longer tested (a shape stopped being a trigger or a simulation shape) end.
    for (auto it = mTriggerPairs.begin(); it != mTriggerPairs.end();)
    {
        const ShapePairState& state = it->second;
        if (state.visited)
        {
            ++it;
            continue;
        }
        // A pair that was not touching, or did not ask for lost events, goes without a report.
        if (state.touching && (state.pairFlags & PxPairFlag::eNOTIFY_TOUCH_LOST) != 0)
            reports.push_back(PxTriggerPair{state.shape0, state.shape1, PxPairFlag::eNOTIFY_TOUCH_LOST, 0});
        it = mTriggerPairs.erase(it);
    }
    // Sent as one batch after the walk over mTriggerPairs, so the receiver is not called while the
    // map is being iterated.
    if (mEventCallback != nullptr && !reports.empty())
        mEventCallback->onTrigger(reports.data(), static_cast<uint32_t>(reports.size()));
}

uint32_t PxScene::updateTriggerPair(PxRigidActor& triggerActor, PxShape& trigger, PxRigidActor& otherActor,
                                    PxShape& other)
{
    auto [it, inserted] = mTriggerPairs.try_emplace({trigger.getId(), other.getId()});
    ShapePairState& state = it->second;
    // The shader is asked again only for a new pair or when either actor's filter revision has
    // moved. A new record starts with revisions of 0, so the inserted flag is needed to make sure
    // of the first question.
    if (inserted || state.revision0 != triggerActor.getFilterRevision() ||
        state.revision1 != otherActor.getFilterRevision())
    {
        state.shape0 = &trigger;
        state.shape1 = &other;
        state.revision0 = triggerActor.getFilterRevision();
        state.revision1 = otherActor.getFilterRevision();
        // The flags are assigned directly and not through setContactPairFlags, because
        // mReportingContactPairs counts contact pairs only.
        state.pairFlags = filterShapePair(triggerActor, trigger, otherActor, other);
    }
    state.visited = true;
    // The flag test comes first, so the geometry test is skipped for pairs that would report
    // nothing. If the touch bits are taken away during an overlap, the touch ends silently.
    const bool now =
        (state.pairFlags & kTouchBits) != 0 && PxGeometryQuery::overlap(trigger.getGeometry(), ShapeWorldPose(trigger),
                                                                        other.getGeometry(), ShapeWorldPose(other));
    // The mask leaves out persists, so a shape resting inside a trigger gives one found event,
    // then 0 on each step until it leaves.
    const uint32_t status = TouchEvent(state.touching, now) &
                            (PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST) & state.pairFlags;
    // Stored after TouchEvent has read the previous value; the other way round, no change would
    // ever be seen.
    state.touching = now;
    return status;
}
} // namespace physx
