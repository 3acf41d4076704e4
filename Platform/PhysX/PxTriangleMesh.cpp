/*
 * Turns a cooked stream into a mesh and back, and lends the mesh's arrays to Bullet. Reading
 * checks identity, counts, length and contents in that order and creates the mesh only after the
 * last check, so a refused stream leaves no object to clean up. The Bullet shape is built on first
 * request and points into the mesh's own vectors, which therefore must not be resized or freed
 * while it exists. References decide when mesh and shape go together.
 */
#include "Platform/PhysX/PxTriangleMesh.h"

#include "Platform/PhysX/PxAllocation.h"
#include "Platform/PhysX/PxIO.h"
#include "Platform/PhysX/PxPhysics.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cstring>

namespace physx
{
namespace
{
// Four characters without a terminating zero, so sizeof gives exactly the bytes compared and
// written.
constexpr char kTriangleMeshMagic[4] = {'V', 'T', 'R', 'M'};
// Elements read per call, so that a stream claiming much but holding little fails early.
constexpr uint32_t kChunk = 4096;

void ReportBadTriangleMesh(const char* message)
{
    PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, message);
}

// A short read is final; the rest is not asked for again.
bool ReadExact(PxInputStream& stream, void* destination, uint32_t size)
{
    return stream.read(destination, size) == size;
}

// Reads `count` elements of T in chunks.
template <typename T> bool ReadArray(PxInputStream& stream, uint64_t count, std::vector<T>& out)
{
    out.clear();
    while (out.size() < count)
    {
        // Memory grows only as data arrives: 10000 elements are read as 4096, 4096 and 1808.
        const size_t take = static_cast<size_t>(std::min<uint64_t>(kChunk, count - out.size()));
        const size_t at = out.size();
        out.resize(at + take);
        if (!ReadExact(stream, out.data() + at, static_cast<uint32_t>(take * sizeof(T))))
            return false;
    }
    return true;
}

bool WriteTriangleMeshBytes(PxOutputStream& stream, const void* source, size_t size)
{
    // The size must fit 32 bits. At the cooking limits the largest array is the indices, 2^22 * 3
    // * 4 = 50331648 bytes.
    return stream.write(source, static_cast<uint32_t>(size)) == size;
}
} // namespace

PxTriangleMesh::PxTriangleMesh(PxPhysics& physics, std::vector<PxVec3> vertices, std::vector<uint32_t> indices,
                               std::vector<uint32_t> remap)
    : mPhysics(physics), mVertices(std::move(vertices)), mIndices(std::move(indices)), mRemap(std::move(remap))
{
}

void PxTriangleMesh::release()
{
    // The count starts at 1 for the creator, and acquireReference adds the others. It is a plain
    // integer, so changes from several threads need outside ordering.
    if (--mReferences == 0)
        destroy();
}

// Frees the mesh whatever its count. The physics object is told while the mesh is still whole;
// then the shape goes before the array it refers to, and both before the vectors that the array
// points into.
void PxTriangleMesh::destroy()
{
    mPhysics.releaseTriangleMesh(*this);
    PxDelete(mBulletShape);
    PxDelete(mBulletArray);
    PxDelete(this);
}

btBvhTriangleMeshShape* PxTriangleMesh::getBulletShape()
{
    if (mBulletShape != nullptr)
        return mBulletShape;
    static_assert(sizeof(PxVec3) == 3 * sizeof(btScalar), "the library reads the vertices in place");
    mBulletArray = PxNew<btTriangleIndexVertexArray>(
        static_cast<int>(getNbTriangles()), reinterpret_cast<int*>(mIndices.data()),
        3 * static_cast<int>(sizeof(uint32_t)), static_cast<int>(mVertices.size()),
        reinterpret_cast<btScalar*>(mVertices.data()), static_cast<int>(sizeof(PxVec3)));
    // The flag asks Bullet for a tree with quantized, smaller bounding boxes.
    mBulletShape = PxNew<btBvhTriangleMeshShape>(mBulletArray, true);
    return mBulletShape;
}

bool PxTriangleMesh::write(PxOutputStream& stream, const std::vector<PxVec3>& vertices,
                           const std::vector<uint32_t>& indices, const std::vector<uint32_t>& remap)
{
    const uint32_t header[3] = {kTriangleMeshStreamVersion, static_cast<uint32_t>(vertices.size()),
                                static_cast<uint32_t>(indices.size() / 3)};
    // Stops at the first failed write, which leaves a partial stream behind. A cube of 8 vertices
    // and 12 triangles takes 4 + 12 + 96 + 144 + 48 = 304 bytes.
    return WriteTriangleMeshBytes(stream, kTriangleMeshMagic, sizeof(kTriangleMeshMagic)) &&
           WriteTriangleMeshBytes(stream, header, sizeof(header)) &&
           WriteTriangleMeshBytes(stream, vertices.data(), vertices.size() * sizeof(PxVec3)) &&
           WriteTriangleMeshBytes(stream, indices.data(), indices.size() * sizeof(uint32_t)) &&
           WriteTriangleMeshBytes(stream, remap.data(), remap.size() * sizeof(uint32_t));
}

PxTriangleMesh* PxTriangleMesh::read(PxPhysics& physics, PxInputStream& stream)
{
    char magic[4];
    uint32_t header[3];
    if (!ReadExact(stream, magic, sizeof(magic)) ||
        std::memcmp(magic, kTriangleMeshMagic, sizeof(kTriangleMeshMagic)) != 0 ||
        !ReadExact(stream, header, sizeof(header)) || header[0] != kTriangleMeshStreamVersion)
    {
        ReportBadTriangleMesh("PxPhysics::createTriangleMesh: not a cooked triangle mesh of this version");
        return nullptr;
    }
    const uint32_t vertexCount = header[1];
    const uint32_t triangleCount = header[2];
    // Bounds the work before any array is read, and refuses empty meshes.
    if (vertexCount == 0 || triangleCount == 0 || vertexCount > kMaxTriangleMeshVertices ||
        triangleCount > kMaxTriangleMeshTriangles)
    {
        ReportBadTriangleMesh("PxPhysics::createTriangleMesh: bad vertex or triangle count");
        return nullptr;
    }
    std::vector<PxVec3> vertices;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> remap;
    if (!ReadArray(stream, vertexCount, vertices) || !ReadArray(stream, uint64_t(triangleCount) * 3, indices) ||
        !ReadArray(stream, triangleCount, remap))
    {
        ReportBadTriangleMesh("PxPhysics::createTriangleMesh: the stream ends early");
        return nullptr;
    }
    const bool finite = std::all_of(vertices.begin(), vertices.end(), [](const PxVec3& v) { return v.isFinite(); });
    // Bullet follows the indices straight into the vertex array, so an index equal to vertexCount
    // would already read beyond it.
    const bool inRange =
        std::all_of(indices.begin(), indices.end(), [vertexCount](uint32_t index) { return index < vertexCount; });
    if (!finite || !inRange)
    {
        ReportBadTriangleMesh("PxPhysics::createTriangleMesh: a vertex is not finite or an index is out of range");
        return nullptr;
    }
    return PxNew<PxTriangleMesh>(physics, std::move(vertices), std::move(indices), std::move(remap));
}
} // namespace physx
