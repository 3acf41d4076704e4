#pragma once
// Convex meshes: hulls cooked by PxCooking::cookConvexMesh into a stream of the kit's own format
// and made from such a stream by PxPhysics::createConvexMesh. A mesh keeps its hull vertices and
// the planes of its faces (outward normals). Meshes belong to the physics object; release drops
// the caller's reference, shapes keep their own.
#include "Platform/PhysX/PxBase.h"
#include "Platform/PhysX/PxMath.h"

#include <cstdint>
#include <vector>

class btConvexHullShape;

namespace physx
{
class PxInputStream;
class PxOutputStream;
class PxPhysics;
struct PxBoundedData;

namespace PxConvexFlag
{
enum Enum : uint32_t
{
    eCOMPUTE_CONVEX = 4,
    // Pushes the hull outwards by the cooking parameters' skin width.
    eINFLATE_CONVEX = 8
};
}

struct PxConvexMeshDesc
{
    // PxVec3 points.
    const void* pointsData = nullptr;
    uint32_t pointsStride = 0;
    uint32_t pointsCount = 0;
    uint32_t flags = 0;
    // Hulls with more vertices are refused.
    uint16_t vertexLimit = 256;
};

// A face plane: dot(n, x) + d = 0 on the face, negative inside.
struct PxPlane
{
    PxVec3 n;
    float d = 0.0f;
};

// The cooked stream: "VCVX", format version, vertex and plane counts, the vertices (three floats
// each) and the planes (four floats each), all little-endian.
constexpr uint32_t kConvexMeshStreamVersion = 1;
constexpr uint32_t kMaxConvexMeshVertices = 256;
// A hull of n vertices has at most 2n - 4 faces.
constexpr uint32_t kMaxConvexMeshPlanes = 2 * kMaxConvexMeshVertices;

class PxConvexMesh : public PxBase
{
  public:
    uint32_t getNbVertices() const { return static_cast<uint32_t>(mVertices.size()); }
    const PxVec3* getVertices() const { return mVertices.data(); }
    uint32_t getNbPolygons() const { return static_cast<uint32_t>(mPlanes.size()); }
    const PxPlane* getPlanes() const { return mPlanes.data(); }
    uint32_t getReferenceCount() const { return mReferences; }

    // Drops one reference; the last one frees the mesh.
    void release() override;

    // Internal: references held by shapes, the stream's contents, checked (null with a code-4
    // report when bad), and the writer cooking uses.
    void acquireReference() { ++mReferences; }
    static PxConvexMesh* read(PxPhysics& physics, PxInputStream& stream);
    static bool write(PxOutputStream& stream, const std::vector<PxVec3>& vertices, const std::vector<PxPlane>& planes);
    void destroy();

    PxConvexMesh(PxPhysics& physics, std::vector<PxVec3> vertices, std::vector<PxPlane> planes);

  private:
    PxPhysics& mPhysics;
    std::vector<PxVec3> mVertices;
    std::vector<PxPlane> mPlanes;
    uint32_t mReferences = 1;
};
} // namespace physx
