#pragma once
// Geometry tests between shapes in world poses, without a scene.
#include "Platform/PhysX/PxMath.h"
#include "Platform/PhysX/PxQueryReport.h"
#include "Platform/PhysX/PxShape.h"

namespace physx
{
class PxGeometryQuery
{
  public:
    // True when the two boxes share a point (touching faces count).
    static bool overlap(const PxBoxGeometry& geometry0, const PxTransform& pose0, const PxBoxGeometry& geometry1,
                        const PxTransform& pose1);
    // Where the ray (unit direction) enters the box within the distance: position, normal and
    // distance of the hit; from inside, distance 0 and the normal against the ray.
    static bool raycast(const PxVec3& origin, const PxVec3& unitDir, const PxBoxGeometry& geometry,
                        const PxTransform& pose, float maxDistance, PxRaycastHit& hit);
};
} // namespace physx
