#pragma once
// The library's collision shapes for the kit's geometries: boxes, convex hulls with their mesh
// scale, and scaled views of a triangle mesh's shared tree. Made from the foundation's allocator (boxes
// in the box shape slots); the caller frees them with DestroyBulletShape.
#include "Platform/PhysX/PxGeometry.h"

class btCollisionShape;

namespace physx
{
// Null for a geometry the library cannot hold. Boxes and hulls are grown by the rest offset,
// boxes in their extents and hulls by the library's collision margin.
btCollisionShape* CreateBulletShape(const PxGeometryHolder& geometry, float restOffset = 0.0f);
void DestroyBulletShape(btCollisionShape* shape);
// Half the extent of the geometry's bounds along its own axes, about its origin.
PxVec3 LocalHalfExtents(const PxGeometryHolder& geometry);
} // namespace physx
