/*
 * Turns a kit geometry into a library shape, frees such shapes again and measures a geometry's
 * reach from its origin. Creation and destruction must agree on where memory comes from: boxes
 * live in the box slot pool, while hulls and scaled meshes come from PxNew and go back through
 * PxDelete. The shape type alone decides the way back, so a box made elsewhere must not be passed
 * in.
 */
#include "Platform/PhysX/PxBulletShapes.h"

#include "Platform/PhysX/PxAllocation.h"
#include "Platform/PhysX/PxBulletConvert.h"
#include "Platform/PhysX/PxConvexMesh.h"
#include "Platform/PhysX/PxSlotPool.h"
#include "Platform/PhysX/PxTriangleMesh.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace physx
{
btCollisionShape* CreateBulletShape(const PxGeometryHolder& geometry, float restOffset)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eBOX:
    {
        const PxVec3& half = geometry.box().halfExtents;
        void* slot = BoxShapeSlots().take();
        if (slot == nullptr)
            return nullptr;
        // The library keeps a box's margin inside its extents, so growing them is enough: a half
        // extent of 1 with a rest offset of 0.1 gives 1.1.
        return new (slot) btBoxShape(ToBullet(PxVec3{half.x + restOffset, half.y + restOffset, half.z + restOffset}));
    }
    case PxGeometryType::eCONVEXMESH:
    {
        const PxConvexMeshGeometry& convex = geometry.convexMesh();
        static_assert(sizeof(PxVec3) == 3 * sizeof(btScalar), "the library reads the vertices in place");
        auto* hull = PxNew<btConvexHullShape>(reinterpret_cast<const btScalar*>(convex.convexMesh->getVertices()),
                                              static_cast<int>(convex.convexMesh->getNbVertices()),
                                              static_cast<int>(sizeof(PxVec3)));
        if (hull == nullptr)
            return nullptr;
        // The hull is the shape: no margin around it beyond the rest offset.
        hull->setMargin(restOffset);
        hull->setLocalScaling(ToBullet(convex.scale.scale));
        return hull;
    }
    case PxGeometryType::eTRIANGLEMESH:
    {
        const PxTriangleMeshGeometry& mesh = geometry.triangleMesh();
        // The scaled shape only points to the mesh's own shape, so the mesh must outlive it. The
        // rest offset is not applied here.
        return PxNew<btScaledBvhTriangleMeshShape>(mesh.triangleMesh->getBulletShape(), ToBullet(mesh.scale.scale));
    }
    default: return nullptr;
    }
}

void DestroyBulletShape(btCollisionShape* shape)
{
    // Null takes this branch too, as PxDelete ignores it; testing it first keeps the type from
    // being read through null.
    if (shape == nullptr || shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
    {
        PxDelete(shape);
        return;
    }
    shape->~btCollisionShape();
    BoxShapeSlots().give(shape);
}

PxVec3 LocalHalfExtents(const PxGeometryHolder& geometry)
{
    // Takes the largest distance from the origin on each axis, not half the width: x from -1 to 3
    // with scale 2 gives 6, where half the width would be 4.
    const auto boundsOf = [](const PxVec3* vertices, uint32_t count, const PxVec3& scale)
    {
        PxVec3 half;
        for (uint32_t i = 0; i < count; ++i)
        {
            half.x = std::max(half.x, std::fabs(vertices[i].x * scale.x));
            half.y = std::max(half.y, std::fabs(vertices[i].y * scale.y));
            half.z = std::max(half.z, std::fabs(vertices[i].z * scale.z));
        }
        return half;
    };
    switch (geometry.getType())
    {
    case PxGeometryType::eBOX: return geometry.box().halfExtents;
    case PxGeometryType::eCONVEXMESH:
    {
        const PxConvexMeshGeometry& convex = geometry.convexMesh();
        return boundsOf(convex.convexMesh->getVertices(), convex.convexMesh->getNbVertices(), convex.scale.scale);
    }
    case PxGeometryType::eTRIANGLEMESH:
    {
        const PxTriangleMeshGeometry& mesh = geometry.triangleMesh();
        return boundsOf(mesh.triangleMesh->getVertices(), mesh.triangleMesh->getNbVertices(), mesh.scale.scale);
    }
    default: return PxVec3{};
    }
}
} // namespace physx
