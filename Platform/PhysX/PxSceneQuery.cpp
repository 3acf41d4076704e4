// The scene's ray and overlap queries through the caller's filter. Rays find the shapes of the
// library's compounds through its broadphase and test the other scene-query shapes (triggers,
// query-only shapes) one by one; overlaps test every scene-query shape in the order the actors
// were added.
#include "Platform/PhysX/PxActorKinds.h"
#include "Platform/PhysX/PxBulletConvert.h"
#include "Platform/PhysX/PxGeometryQuery.h"
#include "Platform/PhysX/PxScene.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <cmath>
#include <limits>

namespace physx
{
namespace
{
// Every actor that is not static counts as dynamic. Query flags with neither bit set select no
// actor, so such a query finds nothing.
bool ActorSelected(const PxRigidActor& actor, uint32_t queryFlags)
{
    const uint32_t kind = actor.getType() == PxActorType::eRIGID_STATIC ? PxQueryFlag::eSTATIC : PxQueryFlag::eDYNAMIC;
    return (queryFlags & kind) != 0;
}

// True for a simulation shape that is not a trigger. raycast() uses this test and its negation for
// its two passes, so no shape is tested in both.
bool InCompound(const PxShape& shape)
{
    return (shape.getFlags() & (PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eTRIGGER_SHAPE)) ==
           PxShapeFlag::eSIMULATION_SHAPE;
}

float HitDistance(const PxRaycastHit& hit) { return hit.distance; }
// Overlaps have no distance. With 0 for all of them the first block found is kept, and no touch is
// ever dropped as lying behind a block.
float HitDistance(const PxOverlapHit&) { return 0.0f; }

// One query's state: `test` (shape, distance limit, hit) -> bool tests one shape; the limit
// shrinks to the closest block so far.
template <typename Hit, typename Test> class QueryRun
{
  public:
    // A filter stage runs only when there is a callback and its flag is set. The hits and filter
    // data are held by reference and must outlive the run.
    QueryRun(float distance, PxHitCallback<Hit>& hits, const PxQueryFilterData& filterData,
             PxQueryFilterCallback* filterCall, Test test)
        : mLimit(distance), mHits(hits), mFilterData(filterData), mFilterCall(filterCall), mTest(test),
          mPre(filterCall != nullptr && (filterData.flags & PxQueryFlag::ePREFILTER) != 0),
          mPost(filterCall != nullptr && (filterData.flags & PxQueryFlag::ePOSTFILTER) != 0)
    {
        // Clears what an earlier query left in the caller's object. `block` itself keeps its old
        // content, so it means something only while hasBlock is true.
        hits.hasBlock = false;
        hits.nbTouches = 0;
    }

    bool done() const { return mDone; }
    float limit() const { return mLimit; }

    // The actor's scene-query shapes that `wanted` accepts.
    template <typename Wanted> void visitActor(PxRigidActor& actor, Wanted wanted)
    {
        if (mDone || !ActorSelected(actor, mFilterData.flags))
            return;
        // mDone is checked again for each shape, because visiting one can end the query in the
        // middle of an actor.
        for (uint32_t i = 0; i < actor.getNbShapes() && !mDone; ++i)
        {
            PxShape* shape = actor.getShape(i);
            if ((shape->getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE) != 0 && wanted(*shape))
                visitShape(actor, *shape);
        }
    }

    bool finish()
    {
        // stop() has already called finalizeQuery(), so returning here keeps it to one call per
        // query.
        if (mDone)
            return true;
        // Worked out before the touches are handed over, which may reset their count. mHandedOver
        // stands for earlier batches: with room for 8 touches and exactly 8 found, the count is
        // back at 0 but the query did hit.
        const bool any = mHits.hasBlock || mHits.nbTouches > 0 || mHandedOver;
        // If processTouches() returns false, the count stays and the remaining touches are left in
        // the buffer for the caller.
        if (mHits.nbTouches > 0 && mHits.processTouches(mHits.touches, mHits.nbTouches))
            mHits.nbTouches = 0;
        mHits.finalizeQuery();
        return any;
    }

  private:
    void visitShape(PxRigidActor& actor, PxShape& shape)
    {
        PxQueryHitType::Enum type = PxQueryHitType::eBLOCK;
        if (mPre)
        {
            uint32_t queryFlags = mFilterData.flags;
            type = mFilterCall->preFilter(mFilterData.data, &shape, &actor, queryFlags);
            // Rejected before the geometry test, which saves its cost.
            if (type == PxQueryHitType::eNONE)
                return;
        }
        Hit hit;
        // Passes the current limit, so after a block at 3 a ray looks no further than 3 for the
        // remaining shapes.
        if (!mTest(shape, mLimit, hit))
            return;
        // Filled in before the post-filter runs, so that it can see what was hit.
        hit.actor = &actor;
        hit.shape = &shape;
        if (mPost)
        {
            type = mFilterCall->postFilter(mFilterData.data, hit);
            if (type == PxQueryHitType::eNONE)
                return;
        }
        // Applied after both filters: a rejected hit stays rejected, and anything else becomes a
        // touch, including the default block.
        if ((mFilterData.flags & PxQueryFlag::eNO_BLOCK) != 0)
            type = PxQueryHitType::eTOUCH;
        if (type == PxQueryHitType::eBLOCK)
        {
            // The strict comparison keeps the first of two equally distant blocks.
            if (!mHits.hasBlock || HitDistance(hit) < HitDistance(mHits.block))
            {
                mHits.block = hit;
                mHits.hasBlock = true;
                mLimit = HitDistance(hit);
            }
            if ((mFilterData.flags & PxQueryFlag::eANY_HIT) != 0)
                stop();
            return;
        }
        // Without a touch buffer, touches are dropped and do not make the query succeed. A touch
        // at the same distance as the block is kept.
        if (mHits.maxNbTouches == 0 || (mHits.hasBlock && HitDistance(hit) > HitDistance(mHits.block)))
            return;
        // There is always room here: a buffer that fills up is either emptied below or ends the
        // query.
        mHits.touches[mHits.nbTouches++] = hit;
        if (mHits.nbTouches < mHits.maxNbTouches)
            return;
        // True from the callback empties the buffer and the search goes on; false ends the query
        // with the full buffer left in place.
        mHandedOver = true;
        if (mHits.processTouches(mHits.touches, mHits.nbTouches))
            mHits.nbTouches = 0;
        else
            stop();
    }

    void stop()
    {
        mHits.finalizeQuery();
        mDone = true;
    }

    float mLimit;
    PxHitCallback<Hit>& mHits;
    const PxQueryFilterData& mFilterData;
    PxQueryFilterCallback* mFilterCall;
    Test mTest;
    bool mPre;
    bool mPost;
    bool mHandedOver = false;
    bool mDone = false;
};

// Hands each actor whose broadphase box the ray crosses to `visit`.
template <typename Visit> class BroadphaseRay : public btBroadphaseRayCallback
{
  public:
    BroadphaseRay(const btVector3& from, const btVector3& to, Visit visit) : mVisit(visit)
    {
        btVector3 direction = to - from;
        direction.normalize();
        for (int i = 0; i < 3; ++i)
        {
            // Bullet's broadphase reads the inverse direction, the signs and the length from these
            // members. An axis the ray does not move along gets a huge value in place of a
            // division by zero.
            m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // The direction is normalized, so this is the ray's length: for (3, 0, 4) it is 0.6·3 +
        // 0.8·4 = 5.
        m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        // Relies on every collision object in the broadphase having its PxRigidActor as user
        // pointer; any other object would be cast wrongly.
        mVisit(*static_cast<PxRigidActor*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer()));
        return true;
    }

  private:
    Visit mVisit;
};

// The ray's parameter range inside the box, or false when it misses it.
bool ClipToBounds(const btVector3& origin, const btVector3& direction, const btVector3& minimum,
                  const btVector3& maximum, float& leave)
{
    // Starting at 0 leaves out a box behind the origin. `leave` comes in as the query's limit and
    // only shrinks: from x = -5 along +x with bounds of ±10 and a limit of 100, it becomes 15.
    float enter = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // A ray parallel to this pair of faces would divide by almost zero; it misses if it starts
        // outside them, and otherwise the axis sets no bound.
        if (std::fabs(direction[axis]) < 1e-12f)
        {
            if (origin[axis] < minimum[axis] || origin[axis] > maximum[axis])
                return false;
            continue;
        }
        float t0 = (minimum[axis] - origin[axis]) / direction[axis];
        float t1 = (maximum[axis] - origin[axis]) / direction[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave;
}
} // namespace

void PxScene::refreshLooseQueryActors() const
{
    // The list is rebuilt only on demand, so a change to the actors, their shapes or the shape
    // flags reaches queries only once mLooseQueryDirty is set.
    if (!mLooseQueryDirty)
        return;
    mLooseQueryActors.clear();
    for (PxRigidActor* actor : mActors)
        for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
            if ((actor->getShape(i)->getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE) != 0 &&
                !InCompound(*actor->getShape(i)))
            {
                mLooseQueryActors.push_back(actor);
                // One entry per actor is enough, since visitActor() goes through all its shapes; a
                // second entry would report them twice.
                break;
            }
    mLooseQueryDirty = false;
}

bool PxScene::raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastCallback& hits,
                      uint32_t hitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    // Replaces an infinite distance with the largest float, so that the limit itself is a finite
    // number.
    const float limit = std::isfinite(distance) ? distance : std::numeric_limits<float>::max();
    if (!origin.isFinite() || !unitDir.isFinite() || !(limit >= 0.0f))
    {
        // No QueryRun exists yet to reset the results, so a rejected query has to do it here.
        hits.hasBlock = false;
        hits.nbTouches = 0;
        return false;
    }
    const auto test = [&](const PxShape& shape, float maxDistance, PxRaycastHit& hit)
    {
        if (!PxGeometryQuery::raycast(origin, unitDir, shape.getGeometry(), ShapeWorldPose(shape), maxDistance, hit,
                                      hitFlags))
            return false;
        hit.flags = hitFlags;
        return true;
    };
    QueryRun<PxRaycastHit, decltype(test)> run(limit, hits, filterData, filterCall, test);
    refreshLooseQueryActors();
    // Loose shapes come first, and a block among them already shortens the ray for the broadphase
    // pass.
    for (PxRigidActor* actor : mLooseQueryActors)
        run.visitActor(*actor, [](const PxShape& shape) { return !InCompound(shape); });

    // The compounds' shapes: the ray within the broadphase's bounds, to a finite end.
    btVector3 minimum;
    btVector3 maximum;
    getWorld().getBroadphase()->getBroadphaseAabb(minimum, maximum);
    const btVector3 from = ToBullet(origin);
    const btVector3 direction = ToBullet(unitDir);
    // Starts from the limit the first pass left; ClipToBounds() then shortens it to where the ray
    // leaves the world's bounds.
    float end = run.limit();
    if (!run.done() && ClipToBounds(from, direction, minimum, maximum, end))
    {
        // A unit past the clipped end: the broadphase counts a box whose face lies at the ray's end
        // (a flat mesh's bounds) as missed. The shapes are still tested against the query's limit.
        const btVector3 to = from + direction * (end + 1.0f);
        const auto visit = [&run](PxRigidActor& actor) { run.visitActor(actor, InCompound); };
        // The end point can overflow when the origin or the bounds are huge. Every actor is then
        // visited without the broadphase, with the same shape tests.
        if (std::isfinite(to.x()) && std::isfinite(to.y()) && std::isfinite(to.z()))
        {
            BroadphaseRay<decltype(visit)> ray(from, to, visit);
            getWorld().getBroadphase()->rayTest(from, to, ray);
        }
        else
        {
            for (PxRigidActor* actor : mActors)
                visit(*actor);
        }
    }
    return run.finish();
}

bool PxScene::overlap(const PxBoxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits,
                      const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    if (!geometry.isValid() || !pose.isValid())
    {
        hits.hasBlock = false;
        hits.nbTouches = 0;
        return false;
    }
    // The distance limit means nothing to an overlap and the hit needs no details; the run adds
    // the actor and shape itself.
    const auto test = [&](const PxShape& shape, float, PxOverlapHit&)
    { return PxGeometryQuery::overlap(geometry, pose, shape.getGeometry(), ShapeWorldPose(shape)); };
    QueryRun<PxOverlapHit, decltype(test)> run(0.0f, hits, filterData, filterCall, test);
    // Accepts compound and loose shapes alike in one pass, so the list of loose actors is not
    // needed here.
    for (PxRigidActor* actor : mActors)
        run.visitActor(*actor, [](const PxShape&) { return true; });
    return run.finish();
}
} // namespace physx
