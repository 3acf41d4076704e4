#pragma once
// Triangle meshes: cooked by PxCooking::cookTriangleMesh into a stream of the kit's own format and
// made from such a stream by PxPhysics::createTriangleMesh. A mesh keeps its vertices, 32-bit
// triangle indices and the remap table from each cooked triangle to the triangle of the
// description it came from. Meshes belong to the physics object; release drops the caller's
// reference, shapes keep their own.
#include "Platform/PhysX/PxBase.h"
#include "Platform/PhysX/PxMath.h"

#include <cstdint>
#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace physx
{
class PxInputStream;
class PxOutputStream;
class PxPhysics;

namespace PxMeshFlag
{
enum Enum : uint32_t
{
    eFLIPNORMALS = 1,
    e16_BIT_INDICES = 2
};
}

struct PxBoundedData
{
    const void* data = nullptr;
    uint32_t stride = 0;
    uint32_t count = 0;
};

struct PxTriangleMeshDesc
{
    // PxVec3 points; triangles of three 32-bit indices (16-bit with e16_BIT_INDICES).
    PxBoundedData points;
    PxBoundedData triangles;
    uint32_t flags = 0;
};

// The cooked stream: "VTRM", format version, vertex and triangle counts, the vertices (three
// floats each), the indices (three uint32 each) and the remap table (one uint32 per triangle),
// all little-endian.
constexpr uint32_t kTriangleMeshStreamVersion = 1;
// Streams claiming more are refused before anything is read.
constexpr uint32_t kMaxTriangleMeshVertices = 1u << 22;
constexpr uint32_t kMaxTriangleMeshTriangles = 1u << 22;

class PxTriangleMesh : public PxBase
{
  public:
    uint32_t getNbVertices() const { return static_cast<uint32_t>(mVertices.size()); }
    const PxVec3* getVertices() const { return mVertices.data(); }
    uint32_t getNbTriangles() const { return static_cast<uint32_t>(mIndices.size() / 3); }
    const uint32_t* getTriangles() const { return mIndices.data(); }
    const uint32_t* getTrianglesRemap() const { return mRemap.data(); }

    uint32_t getReferenceCount() const { return mReferences; }
    // Drops one reference; the last one frees the mesh.
    void release() override;

    // Internal: references held by shapes, the library's tree over the triangles (built on first
    // use, shared by the shapes), the stream's contents, checked (null with a code-4 report when bad), and the
    // writer cooking uses.
    static PxTriangleMesh* read(PxPhysics& physics, PxInputStream& stream);
    static bool write(PxOutputStream& stream, const std::vector<PxVec3>& vertices, const std::vector<uint32_t>& indices,
                      const std::vector<uint32_t>& remap);

    void acquireReference() { ++mReferences; }
    btBvhTriangleMeshShape* getBulletShape();
    void destroy();

    PxTriangleMesh(PxPhysics& physics, std::vector<PxVec3> vertices, std::vector<uint32_t> indices,
                   std::vector<uint32_t> remap);

  private:
    PxPhysics& mPhysics;
    uint32_t mReferences = 1;
    btTriangleIndexVertexArray* mBulletArray = nullptr;
    btBvhTriangleMeshShape* mBulletShape = nullptr;
    std::vector<PxVec3> mVertices;
    std::vector<uint32_t> mIndices;
    std::vector<uint32_t> mRemap;
};
} // namespace physx
