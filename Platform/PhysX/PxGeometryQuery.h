#pragma once
// Geometry tests between shapes in world poses, without a scene.
#include "Platform/PhysX/PxMath.h"
#include "Platform/PhysX/PxShape.h"

namespace physx
{
class PxGeometryQuery
{
  public:
    // True when the two boxes share a point (touching faces count).
    static bool overlap(const PxBoxGeometry& geometry0, const PxTransform& pose0, const PxBoxGeometry& geometry1,
                        const PxTransform& pose1);
};
} // namespace physx
