// The scene's ray and overlap queries: every scene-query shape of the selected actors is tested
// in the order the actors were added, through the caller's filter.
#include "Platform/PhysX/PxActorKinds.h"
#include "Platform/PhysX/PxBulletConvert.h"
#include "Platform/PhysX/PxGeometryQuery.h"
#include "Platform/PhysX/PxScene.h"

#include <cmath>
#include <limits>

namespace physx
{
namespace
{
bool ActorSelected(const PxRigidActor& actor, uint32_t queryFlags)
{
    const uint32_t kind = actor.getType() == PxActorType::eRIGID_STATIC ? PxQueryFlag::eSTATIC : PxQueryFlag::eDYNAMIC;
    return (queryFlags & kind) != 0;
}

float HitDistance(const PxRaycastHit& hit) { return hit.distance; }
float HitDistance(const PxOverlapHit&) { return 0.0f; }

// `test` (shape, distance limit, hit) -> bool tests one shape; the limit shrinks to the closest
// block so far.
template <typename Hit, typename Test>
bool RunQuery(const std::vector<PxRigidActor*>& actors, float distance, PxHitCallback<Hit>& hits,
              const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall, Test test)
{
    hits.hasBlock = false;
    hits.nbTouches = 0;
    const bool pre = filterCall != nullptr && (filterData.flags & PxQueryFlag::ePREFILTER) != 0;
    const bool post = filterCall != nullptr && (filterData.flags & PxQueryFlag::ePOSTFILTER) != 0;
    float limit = distance;
    bool handedOver = false;
    for (PxRigidActor* actor : actors)
    {
        if (!ActorSelected(*actor, filterData.flags))
            continue;
        for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
        {
            PxShape* shape = actor->getShape(i);
            if ((shape->getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE) == 0)
                continue;
            PxQueryHitType::Enum type = PxQueryHitType::eBLOCK;
            if (pre)
            {
                uint32_t queryFlags = filterData.flags;
                type = filterCall->preFilter(filterData.data, shape, actor, queryFlags);
                if (type == PxQueryHitType::eNONE)
                    continue;
            }
            Hit hit;
            if (!test(*shape, limit, hit))
                continue;
            hit.actor = actor;
            hit.shape = shape;
            if (post)
            {
                type = filterCall->postFilter(filterData.data, hit);
                if (type == PxQueryHitType::eNONE)
                    continue;
            }
            if ((filterData.flags & PxQueryFlag::eNO_BLOCK) != 0)
                type = PxQueryHitType::eTOUCH;
            if (type == PxQueryHitType::eBLOCK)
            {
                if (!hits.hasBlock || HitDistance(hit) < HitDistance(hits.block))
                {
                    hits.block = hit;
                    hits.hasBlock = true;
                    limit = HitDistance(hit);
                }
                if ((filterData.flags & PxQueryFlag::eANY_HIT) != 0)
                {
                    hits.finalizeQuery();
                    return true;
                }
                continue;
            }
            if (hits.maxNbTouches == 0 || (hits.hasBlock && HitDistance(hit) > HitDistance(hits.block)))
                continue;
            hits.touches[hits.nbTouches++] = hit;
            if (hits.nbTouches == hits.maxNbTouches)
            {
                handedOver = true;
                if (!hits.processTouches(hits.touches, hits.nbTouches))
                {
                    hits.finalizeQuery();
                    return true;
                }
                hits.nbTouches = 0;
            }
        }
    }
    const bool any = hits.hasBlock || hits.nbTouches > 0 || handedOver;
    if (hits.nbTouches > 0 && hits.processTouches(hits.touches, hits.nbTouches))
        hits.nbTouches = 0;
    hits.finalizeQuery();
    return any;
}
} // namespace

bool PxScene::raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastCallback& hits,
                      uint32_t hitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    const float limit = std::isfinite(distance) ? distance : std::numeric_limits<float>::max();
    if (!origin.isFinite() || !unitDir.isFinite() || !(limit >= 0.0f))
    {
        hits.hasBlock = false;
        hits.nbTouches = 0;
        return false;
    }
    return RunQuery(mActors, limit, hits, filterData, filterCall,
                    [&](const PxShape& shape, float maxDistance, PxRaycastHit& hit)
                    {
                        if (!PxGeometryQuery::raycast(origin, unitDir, shape.getBoxGeometry(), ShapeWorldPose(shape),
                                                      maxDistance, hit))
                            return false;
                        hit.flags = hitFlags;
                        return true;
                    });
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
    return RunQuery(mActors, 0.0f, hits, filterData, filterCall,
                    [&](const PxShape& shape, float, PxOverlapHit&) {
                        return PxGeometryQuery::overlap(geometry, pose, shape.getBoxGeometry(), ShapeWorldPose(shape));
                    });
}
} // namespace physx
