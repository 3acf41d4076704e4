/*
 * Keeps a hull's vertices and face planes under a reference count and converts them to and from
 * the cooked binary stream. Writer and reader apply the same count and value checks, so a hull
 * that write accepts also passes read. The reader works from the front: magic and version, then
 * counts, then the arrays, then their values, and builds a mesh only after all of these hold. A
 * new mesh starts with one reference, and dropping the last one unregisters and frees it.
 */
#include "Platform/PhysX/PxConvexMesh.h"

#include "Platform/PhysX/PxAllocation.h"
#include "Platform/PhysX/PxIO.h"
#include "Platform/PhysX/PxPhysics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace physx
{
namespace
{
constexpr char kConvexMeshMagic[4] = {'V', 'C', 'V', 'X'};

void ReportBad(const char* message) { PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, message); }

bool WriteExact(PxOutputStream& stream, const void* source, size_t size)
{
    // A short write counts as failure. The narrowing loses nothing, as the largest block is 512
    // planes of 16 bytes, or 8192 bytes.
    return stream.write(source, static_cast<uint32_t>(size)) == size;
}

bool IsUnitPlane(const PxPlane& plane)
{
    const float length = std::sqrt(plane.n.x * plane.n.x + plane.n.y * plane.n.y + plane.n.z * plane.n.z);
    // The tolerance absorbs float rounding: a normal of length 1.0005 passes, one of 1.002 does
    // not.
    return plane.n.isFinite() && std::isfinite(plane.d) && std::fabs(length - 1.0f) < 1e-3f;
}

// What a stream may hold: the reader refuses anything else, so the writer never writes it.
bool HasValidCounts(size_t vertexCount, size_t planeCount)
{
    // Four vertices and four faces make a tetrahedron, the smallest solid.
    return vertexCount >= 4 && planeCount >= 4 && vertexCount <= kMaxConvexMeshVertices &&
           planeCount <= kMaxConvexMeshPlanes;
}
bool HasValidValues(const std::vector<PxVec3>& vertices, const std::vector<PxPlane>& planes)
{
    return std::all_of(vertices.begin(), vertices.end(), [](const PxVec3& v) { return v.isFinite(); }) &&
           std::all_of(planes.begin(), planes.end(), IsUnitPlane);
}
} // namespace

PxConvexMesh::PxConvexMesh(PxPhysics& physics, std::vector<PxVec3> vertices, std::vector<PxPlane> planes)
    : mPhysics(physics), mVertices(std::move(vertices)), mPlanes(std::move(planes))
{
}

void PxConvexMesh::release()
{
    // The object may be gone after this, so nothing may touch a member below.
    if (--mReferences == 0)
        destroy();
}

void PxConvexMesh::destroy()
{
    // Unregistering needs the mesh still alive, so it precedes the delete.
    mPhysics.releaseConvexMesh(*this);
    PxDelete(this);
}

bool PxConvexMesh::write(PxOutputStream& stream, const std::vector<PxVec3>& vertices,
                         const std::vector<PxPlane>& planes)
{
    if (!HasValidCounts(vertices.size(), planes.size()) || !HasValidValues(vertices, planes))
    {
        ReportBad("PxConvexMesh::write: the hull is degenerate or out of range");
        return false;
    }
    const uint32_t header[3] = {kConvexMeshStreamVersion, static_cast<uint32_t>(vertices.size()),
                                static_cast<uint32_t>(planes.size())};
    // The arrays go out as they lie in memory, so a change to the layout of PxVec3 or PxPlane
    // changes the format and needs a new stream version. A hull of 8 vertices and 6 planes takes 4
    // + 12 + 96 + 96 = 208 bytes. The chain stops at the first failure, leaving what was already
    // written in the stream.
    return WriteExact(stream, kConvexMeshMagic, sizeof(kConvexMeshMagic)) &&
           WriteExact(stream, header, sizeof(header)) &&
           WriteExact(stream, vertices.data(), vertices.size() * sizeof(PxVec3)) &&
           WriteExact(stream, planes.data(), planes.size() * sizeof(PxPlane));
}

PxConvexMesh* PxConvexMesh::read(PxPhysics& physics, PxInputStream& stream)
{
    char magic[4];
    uint32_t header[3];
    // The order matters: magic and header are uninitialised until read in full, so each length
    // test precedes the use of its bytes.
    if (stream.read(magic, sizeof(magic)) != sizeof(magic) ||
        std::memcmp(magic, kConvexMeshMagic, sizeof(kConvexMeshMagic)) != 0 ||
        stream.read(header, sizeof(header)) != sizeof(header) || header[0] != kConvexMeshStreamVersion)
    {
        ReportBad("PxPhysics::createConvexMesh: not a cooked convex mesh of this version");
        return nullptr;
    }
    const uint32_t vertexCount = header[1];
    const uint32_t planeCount = header[2];
    // Has to precede the vectors: it bounds their allocation for a damaged stream and keeps the
    // byte counts below from overflowing 32 bits.
    if (!HasValidCounts(vertexCount, planeCount))
    {
        ReportBad("PxPhysics::createConvexMesh: bad vertex or plane count");
        return nullptr;
    }
    std::vector<PxVec3> vertices(vertexCount);
    std::vector<PxPlane> planes(planeCount);
    const uint32_t vertexBytes = vertexCount * static_cast<uint32_t>(sizeof(PxVec3));
    const uint32_t planeBytes = planeCount * static_cast<uint32_t>(sizeof(PxPlane));
    if (stream.read(vertices.data(), vertexBytes) != vertexBytes ||
        stream.read(planes.data(), planeBytes) != planeBytes)
    {
        ReportBad("PxPhysics::createConvexMesh: the stream ends early");
        return nullptr;
    }
    if (!HasValidValues(vertices, planes))
    {
        ReportBad("PxPhysics::createConvexMesh: a vertex is not finite or a plane is not a unit plane");
        return nullptr;
    }
    return PxNew<PxConvexMesh>(physics, std::move(vertices), std::move(planes));
}
} // namespace physx
