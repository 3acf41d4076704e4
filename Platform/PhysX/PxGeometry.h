#pragma once
// Shape geometries: boxes, convex meshes and triangle meshes with a mesh scale, and the holder a
// shape keeps one of them in. Meshes are held by pointer; the shape keeps a reference on them.
#include "Platform/PhysX/PxMath.h"

#include <cmath>
#include <cstdint>

namespace physx
{
class PxConvexMesh;
class PxTriangleMesh;

namespace PxGeometryType
{
enum Enum : int32_t
{
    eSPHERE = 0,
    ePLANE = 1,
    eCAPSULE = 2,
    eBOX = 3,
    eCONVEXMESH = 4,
    eTRIANGLEMESH = 5,
    eHEIGHTFIELD = 6,
    eINVALID = -1
};
}

struct PxBoxGeometry
{
    PxVec3 halfExtents;

    // Finite and every extent above zero.
    bool isValid() const
    {
        return halfExtents.isFinite() && halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f;
    }
};

struct PxSphereGeometry
{
    float radius = 0.0f;

    bool isValid() const { return std::isfinite(radius) && radius > 0.0f; }
};

// A scale along the mesh's own axes. The rotation of the scale frame must be the identity: the
// kit scales along the shape's axes only.
struct PxMeshScale
{
    PxVec3 scale{1.0f, 1.0f, 1.0f};
    PxQuat rotation;

    bool isValid() const
    {
        return scale.isFinite() && scale.x != 0.0f && scale.y != 0.0f && scale.z != 0.0f && rotation.isFinite() &&
               std::fabs(rotation.x) < 1e-6f && std::fabs(rotation.y) < 1e-6f && std::fabs(rotation.z) < 1e-6f;
    }
};

struct PxConvexMeshGeometry
{
    PxMeshScale scale;
    PxConvexMesh* convexMesh = nullptr;

    bool isValid() const { return convexMesh != nullptr && scale.isValid(); }
};

namespace PxMeshGeometryFlag
{
enum Enum : uint32_t
{
    eDOUBLE_SIDED = 2
};
}

struct PxTriangleMeshGeometry
{
    PxMeshScale scale;
    uint32_t meshFlags = 0;
    PxTriangleMesh* triangleMesh = nullptr;

    bool isValid() const { return triangleMesh != nullptr && scale.isValid(); }
};

// One geometry of any kind; implicitly made from each.
class PxGeometryHolder
{
  public:
    PxGeometryHolder() = default;
    PxGeometryHolder(const PxBoxGeometry& geometry) : mType(PxGeometryType::eBOX), mBox(geometry) {}
    PxGeometryHolder(const PxConvexMeshGeometry& geometry) : mType(PxGeometryType::eCONVEXMESH), mConvex(geometry) {}
    PxGeometryHolder(const PxTriangleMeshGeometry& geometry)
        : mType(PxGeometryType::eTRIANGLEMESH), mTriangles(geometry)
    {
    }

    PxGeometryType::Enum getType() const { return mType; }
    const PxBoxGeometry& box() const { return mBox; }
    const PxConvexMeshGeometry& convexMesh() const { return mConvex; }
    const PxTriangleMeshGeometry& triangleMesh() const { return mTriangles; }

    bool isValid() const
    {
        switch (mType)
        {
        case PxGeometryType::eBOX: return mBox.isValid();
        case PxGeometryType::eCONVEXMESH: return mConvex.isValid();
        case PxGeometryType::eTRIANGLEMESH: return mTriangles.isValid();
        default: return false;
        }
    }

  private:
    PxGeometryType::Enum mType = PxGeometryType::eINVALID;
    PxBoxGeometry mBox;
    PxConvexMeshGeometry mConvex;
    PxTriangleMeshGeometry mTriangles;
};
} // namespace physx
