#pragma once
// Geometry tests between shapes in world poses, without a scene: boxes exactly (separating axes,
// slabs), convex meshes by their face planes and the library's distance test, triangle meshes
// triangle by triangle. Two triangle meshes never overlap.
#include "Platform/PhysX/PxMath.h"
#include "Platform/PhysX/PxQueryReport.h"
#include "Platform/PhysX/PxScene.h"
#include "Platform/PhysX/PxShape.h"

namespace physx
{
class PxGeometryQuery
{
  public:
    // True when the two geometries share a point (touching faces count).
    static bool overlap(const PxGeometryHolder& geometry0, const PxTransform& pose0, const PxGeometryHolder& geometry1,
                        const PxTransform& pose1);
    // Where the ray (unit direction) enters the geometry within the distance: position, normal
    // and distance of the hit. From inside a box or convex mesh: distance 0 and the normal against
    // the ray. A triangle mesh is hit on the front of its triangles only, unless hitFlags has
    // eMESH_BOTH_SIDES or the geometry is double-sided; the hit's faceIndex is the triangle of the
    // cooked description (through the remap table), and u, v its barycentric coordinates.
    static bool raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometryHolder& geometry,
                        const PxTransform& pose, float maxDistance, PxRaycastHit& hit,
                        uint32_t hitFlags = PxHitFlag::eDEFAULT);
    // The first contact of the sphere moved from its pose along the unit direction within the
    // distance. A sphere that starts in contact hits at distance 0 with the normal against the
    // direction, or with eMTD at minus the penetration depth with the separating normal. False for
    // an invalid sphere and against two triangle meshes' worth of nothing.
    static bool sweep(const PxVec3& unitDir, float distance, const PxSphereGeometry& sphere,
                      const PxTransform& spherePose, const PxGeometryHolder& geometry, const PxTransform& pose,
                      PxSweepHit& hit, uint32_t hitFlags = PxHitFlag::eDEFAULT);
    // The box around the geometry at the pose, its extents scaled by the inflation.
    static PxBounds3 getWorldBounds(const PxGeometryHolder& geometry, const PxTransform& pose, float inflation = 1.01f);
};
} // namespace physx
