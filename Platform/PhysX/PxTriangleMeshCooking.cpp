// Triangle-mesh cooking: checks the description, welds vertices closer than the weld tolerance
// (when asked), cleans the mesh (exact duplicate vertices merged, degenerate and repeated
// triangles dropped, unused vertices removed) unless cleaning is disabled, flips the winding when
// asked and writes the cooked stream with the remap table, or inserts the mesh at once.
#include "Platform/PhysX/PxExtensions.h"
#include "Platform/PhysX/PxFoundation.h"
#include "Platform/PhysX/PxIO.h"
#include "Platform/PhysX/PxTriangleMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace physx
{
namespace
{
void ReportBadTriangleCooking(const char* message)
{
    PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, message);
}

PxVec3 Sub(const PxVec3& a, const PxVec3& b) { return PxVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// Length of the cross product of two edges: 1 for the corners (0,0,0), (1,0,0), (0,1,0), and 0
// when the corners lie on one line.
float TwiceArea(const PxVec3& a, const PxVec3& b, const PxVec3& c)
{
    const PxVec3 u = Sub(b, a);
    const PxVec3 v = Sub(c, a);
    const PxVec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    return std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
}

// A point's grid coordinate on one axis. Far points are clamped, which keeps the conversion
// defined; they only share cells with more points to compare by distance.
int64_t CellCoordinate(float value, float size)
{
    // Below the int64 maximum of about 9.2e18, so that adding or subtracting 1 for a neighbouring
    // cell cannot overflow.
    constexpr double kLimit = 4.0e18;
    // Rounds down rather than toward zero, so cells keep one width across the origin: -0.25 with
    // size 0.1 falls in cell -3.
    const double cell = std::floor(double(value) / double(size));
    return static_cast<int64_t>(std::clamp(cell, -kLimit, kLimit));
}

// For each vertex, the first vertex within the tolerance (itself when none); tolerance 0 merges
// exact copies only. Grid cells of the tolerance's size, neighbours searched.
std::vector<uint32_t> MergeVertices(const std::vector<PxVec3>& points, float tolerance)
{
    std::vector<uint32_t> target(points.size());
    using Cell = std::array<int64_t, 3>;
    // Holds only vertices that were kept, so a target is its own target and merging does not
    // chain. On one axis with tolerance 0.1, the point 0.08 merges into 0, but 0.16 stays, because
    // 0.08 is not in the grid and 0 is too far away.
    std::map<Cell, std::vector<uint32_t>> grid;
    // With tolerance 0 any positive size works, since exact copies share a cell; 1 avoids dividing
    // by zero.
    const float size = tolerance > 0.0f ? tolerance : 1.0f;
    auto cellOf = [size](const PxVec3& p) {
        return Cell{CellCoordinate(p.x, size), CellCoordinate(p.y, size), CellCoordinate(p.z, size)};
    };
    for (uint32_t i = 0; i < points.size(); ++i)
    {
        const PxVec3& p = points[i];
        const Cell cell = cellOf(p);
        target[i] = i;
        bool found = false;
        // Points within one cell size of each other differ by at most one cell per axis, so 27
        // cells are enough. The first match in this order wins, which need not be the nearest
        // vertex or the one with the lowest index.
        for (int64_t dx = -1; dx <= 1 && !found; ++dx)
            for (int64_t dy = -1; dy <= 1 && !found; ++dy)
                for (int64_t dz = -1; dz <= 1 && !found; ++dz)
                {
                    const auto it = grid.find(Cell{cell[0] + dx, cell[1] + dy, cell[2] + dz});
                    if (it == grid.end())
                        continue;
                    for (const uint32_t other : it->second)
                    {
                        const PxVec3 d = Sub(points[other], p);
                        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                        // The exact case compares bytes, so 0.0 and -0.0 remain different
                        // vertices.
                        if (tolerance > 0.0f ? distance <= tolerance : std::memcmp(&points[other], &p, sizeof(p)) == 0)
                        {
                            target[i] = other;
                            found = true;
                            break;
                        }
                    }
                }
        if (!found)
            grid[cell].push_back(i);
    }
    return target;
}
} // namespace

// The output vectors are meaningful only when this returns true. Everything is copied and checked
// first; later steps subscript with the indices unchecked.
bool PxCooking::cookTriangles(const PxTriangleMeshDesc& desc, std::vector<PxVec3>& cookedPoints,
                              std::vector<uint32_t>& cookedIndices, std::vector<uint32_t>& remap) const
{
    const bool shortIndices = (desc.flags & PxMeshFlag::e16_BIT_INDICES) != 0;
    const uint32_t indexSize = shortIndices ? 2u : 4u;
    // A stride may exceed the element, for interleaved data, but not fall below it: a triangle
    // needs at least 6 bytes with 16-bit indices and 12 with 32-bit ones.
    if (desc.points.data == nullptr || desc.triangles.data == nullptr || desc.points.count == 0 ||
        desc.triangles.count == 0 || desc.points.count > kMaxTriangleMeshVertices ||
        desc.triangles.count > kMaxTriangleMeshTriangles || desc.points.stride < sizeof(PxVec3) ||
        desc.triangles.stride < 3 * indexSize)
    {
        ReportBadTriangleCooking("PxCooking::cookTriangleMesh: invalid description");
        return false;
    }
    std::vector<PxVec3> points(desc.points.count);
    for (uint32_t i = 0; i < desc.points.count; ++i)
    {
        // Copying bytes allows data of any alignment, and the size_t product keeps large offsets
        // from wrapping at 32 bits.
        std::memcpy(&points[i], static_cast<const uint8_t*>(desc.points.data) + size_t(i) * desc.points.stride,
                    sizeof(PxVec3));
        if (!points[i].isFinite())
        {
            ReportBadTriangleCooking("PxCooking::cookTriangleMesh: a point is not finite");
            return false;
        }
    }
    std::vector<uint32_t> indices(size_t(desc.triangles.count) * 3);
    for (uint32_t t = 0; t < desc.triangles.count; ++t)
        for (uint32_t k = 0; k < 3; ++k)
        {
            const uint8_t* at =
                static_cast<const uint8_t*>(desc.triangles.data) + size_t(t) * desc.triangles.stride + k * indexSize;
            uint32_t index = 0;
            if (shortIndices)
            {
                uint16_t value = 0;
                std::memcpy(&value, at, sizeof(value));
                index = value;
            }
            else
            {
                std::memcpy(&index, at, sizeof(index));
            }
            if (index >= desc.points.count)
            {
                ReportBadTriangleCooking("PxCooking::cookTriangleMesh: an index is out of range");
                return false;
            }
            indices[size_t(t) * 3 + k] = index;
        }

    const bool clean = (mParams.meshPreprocessParams & PxMeshPreprocessingFlag::eDISABLE_CLEAN_MESH) == 0;
    // Welding does not depend on cleaning. With cleaning disabled it still merges vertices, and
    // triangles that collapse as a result are kept.
    const bool weld = (mParams.meshPreprocessParams & PxMeshPreprocessingFlag::eWELD_VERTICES) != 0 &&
                      mParams.meshWeldTolerance > 0.0f;
    std::vector<uint32_t> target(points.size());
    // Each vertex stands for itself when no merging is asked for.
    for (uint32_t i = 0; i < target.size(); ++i)
        target[i] = i;
    if (weld || clean)
        target = MergeVertices(points, weld ? mParams.meshWeldTolerance : 0.0f);

    cookedIndices.clear();
    remap.clear();
    std::set<std::array<uint32_t, 3>> seen;
    for (uint32_t t = 0; t < desc.triangles.count; ++t)
    {
        std::array<uint32_t, 3> tri{target[indices[size_t(t) * 3]], target[indices[size_t(t) * 3 + 1]],
                                    target[indices[size_t(t) * 3 + 2]]};
        if (clean)
        {
            // Merging can give two corners the same vertex, so this test has to use the merged
            // indices. The area test then catches three distinct corners on one line.
            if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2] ||
                TwiceArea(points[tri[0]], points[tri[1]], points[tri[2]]) <= 0.0f)
                continue;
            // The same triangle in either rotation of its winding counts once.
            std::array<uint32_t, 3> key = tri;
            // Rotates the smallest index to the front, which keeps the winding: (7, 2, 5) and (5,
            // 7, 2) both become (2, 5, 7). The opposite winding (2, 7, 5) has another key, so both
            // sides of a two-sided face survive.
            while (key[0] != std::min({tri[0], tri[1], tri[2]}))
                key = {key[1], key[2], key[0]};
            if (!seen.insert(key).second)
                continue;
        }
        // Swapping two corners reverses the winding. It comes after the duplicate check, whose
        // keys use the description's winding.
        if ((desc.flags & PxMeshFlag::eFLIPNORMALS) != 0)
            std::swap(tri[1], tri[2]);
        cookedIndices.insert(cookedIndices.end(), tri.begin(), tri.end());
        // Pushed once per kept triangle, in step with cookedIndices: if triangle 1 of 0 to 3 is
        // dropped, remap is 0, 2, 3.
        remap.push_back(t);
    }
    // Reached only with cleaning on, as otherwise each triangle of the non-empty description is
    // kept.
    if (cookedIndices.empty())
    {
        ReportBadTriangleCooking("PxCooking::cookTriangleMesh: no triangle is left after cleaning");
        return false;
    }

    // Only the vertices the triangles use, in their first order.
    std::vector<uint32_t> compact(points.size(), UINT32_MAX);
    cookedPoints.clear();
    // Runs with or without cleaning and rewrites the indices in place: 9, 4, 9 become 0, 1, 0,
    // with points 9 and 4 stored in that order. UINT32_MAX marks a vertex not yet met and cannot
    // be a real position, because the point count is capped at 2^22.
    for (uint32_t& index : cookedIndices)
    {
        if (compact[index] == UINT32_MAX)
        {
            compact[index] = static_cast<uint32_t>(cookedPoints.size());
            cookedPoints.push_back(points[index]);
        }
        index = compact[index];
    }
    return true;
}

bool PxCooking::cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const
{
    std::vector<PxVec3> points;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> remap;
    // Nothing reaches the stream unless cooking succeeded; false may also mean that a write
    // failed.
    return cookTriangles(desc, points, indices, remap) && PxTriangleMesh::write(stream, points, indices, remap);
}

PxTriangleMesh* PxCooking::createTriangleMesh(const PxTriangleMeshDesc& desc,
                                              PxPhysicsInsertionCallback& insertionCallback) const
{
    std::vector<PxVec3> points;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> remap;
    if (!cookTriangles(desc, points, indices, remap))
        return nullptr;
    // Skips the stream and the checks made when reading one; cookTriangles has already ensured
    // finite points and indices in range. The arrays are moved, not copied.
    return insertionCallback.insertTriangleMesh(std::move(points), std::move(indices), std::move(remap));
}
} // namespace physx
