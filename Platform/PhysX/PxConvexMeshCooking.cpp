// Convex-mesh cooking: the hull of the description's points (the library's hull computer), its
// faces pushed outwards by the skin width when inflation is asked for, refused past
// the vertex limit, written with its face planes.
#include "Platform/PhysX/PxBulletConvert.h"
#include "Platform/PhysX/PxConvexMesh.h"
#include "Platform/PhysX/PxExtensions.h"
#include "Platform/PhysX/PxFoundation.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace physx
{
namespace
{
void ReportBadConvexCooking(const char* message)
{
    PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, message);
}

struct Hull
{
    std::vector<btVector3> vertices;
    std::vector<PxPlane> planes;
    // Per vertex, the normals of the faces around it.
    std::vector<std::vector<btVector3>> vertexNormals;
};

bool IsFinitePoint(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// False for fewer than four points off one plane, for a point that is not finite (inflated ones
// can overflow) and for a face too small to have a unit normal in floats.
bool ComputeHull(const std::vector<btVector3>& points, Hull& hull)
{
    if (!std::all_of(points.begin(), points.end(), IsFinitePoint))
        return false;
    btConvexHullComputer computer;
    computer.compute(points.data()->m_floats, static_cast<int>(sizeof(btVector3)), static_cast<int>(points.size()),
                     0.0f, 0.0f);
    if (computer.vertices.size() < 4 || computer.faces.size() < 4)
        return false;
    hull.vertices.assign(&computer.vertices[0], &computer.vertices[0] + computer.vertices.size());
    hull.vertexNormals.assign(hull.vertices.size(), {});
    hull.planes.clear();
    for (int f = 0; f < computer.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const btConvexHullComputer::Edge* edge = first;
        const btVector3& a = computer.vertices[first->getSourceVertex()];
        btVector3 normal(0, 0, 0);
        std::vector<int> corners;
        do
        {
            corners.push_back(edge->getSourceVertex());
            const btVector3& b = computer.vertices[edge->getTargetVertex()];
            const btVector3& c = computer.vertices[edge->getNextEdgeOfFace()->getTargetVertex()];
            normal += (b - a).cross(c - a);
            edge = edge->getNextEdgeOfFace();
        } while (edge != first);
        if (!(normal.length2() > 0.0f) || !IsFinitePoint(normal))
            return false;
        normal.normalize();
        if (!IsFinitePoint(normal) || std::fabs(normal.length() - 1.0f) >= 1e-3f)
            return false;
        hull.planes.push_back(PxPlane{ToPx(normal), -normal.dot(a)});
        for (int corner : corners)
            hull.vertexNormals[static_cast<size_t>(corner)].push_back(normal);
    }
    return true;
}

// Moves the vertex along the mean of its faces' normals far enough that the face closest to
// that direction moves out by the skin width (a cube's corner moves by the width on every axis).
btVector3 InflatedVertex(const btVector3& vertex, const std::vector<btVector3>& normals, float skinWidth)
{
    btVector3 sum(0, 0, 0);
    for (const btVector3& normal : normals)
        sum += normal;
    if (sum.length2() <= 0.0f)
        return vertex;
    const btVector3 direction = sum.normalized();
    btScalar nearest = 1.0f;
    for (const btVector3& normal : normals)
        nearest = std::min(nearest, normal.dot(direction));
    // Sharp corners would move without bound.
    nearest = std::max(nearest, btScalar(0.2f));
    return vertex + direction * (skinWidth / nearest);
}
} // namespace

bool PxCooking::cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const
{
    if (desc.pointsData == nullptr || desc.pointsCount < 4 || desc.pointsCount > (1u << 22) ||
        desc.pointsStride < sizeof(PxVec3) || (desc.flags & PxConvexFlag::eCOMPUTE_CONVEX) == 0 ||
        desc.vertexLimit < 4 || desc.vertexLimit > kMaxConvexMeshVertices)
    {
        ReportBadConvexCooking("PxCooking::cookConvexMesh: invalid description");
        return false;
    }
    std::vector<btVector3> points(desc.pointsCount);
    for (uint32_t i = 0; i < desc.pointsCount; ++i)
    {
        PxVec3 point;
        std::memcpy(&point, static_cast<const uint8_t*>(desc.pointsData) + size_t(i) * desc.pointsStride,
                    sizeof(point));
        if (!point.isFinite())
        {
            ReportBadConvexCooking("PxCooking::cookConvexMesh: a point is not finite");
            return false;
        }
        points[i] = ToBullet(point);
    }
    Hull hull;
    if (!ComputeHull(points, hull))
    {
        ReportBadConvexCooking("PxCooking::cookConvexMesh: the points span no volume");
        return false;
    }
    if ((desc.flags & PxConvexFlag::eINFLATE_CONVEX) != 0 && mParams.skinWidth > 0.0f)
    {
        std::vector<btVector3> inflated(hull.vertices.size());
        for (size_t i = 0; i < hull.vertices.size(); ++i)
            inflated[i] = InflatedVertex(hull.vertices[i], hull.vertexNormals[i], mParams.skinWidth);
        if (!ComputeHull(inflated, hull))
        {
            ReportBadConvexCooking("PxCooking::cookConvexMesh: the inflated hull spans no volume");
            return false;
        }
    }
    if (hull.vertices.size() > desc.vertexLimit)
    {
        ReportBadConvexCooking("PxCooking::cookConvexMesh: the hull has more vertices than the limit");
        return false;
    }
    std::vector<PxVec3> vertices;
    vertices.reserve(hull.vertices.size());
    for (const btVector3& vertex : hull.vertices)
        vertices.push_back(ToPx(vertex));
    return PxConvexMesh::write(stream, vertices, hull.planes);
}
} // namespace physx
