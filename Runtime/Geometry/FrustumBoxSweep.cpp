/*
 * Collects points that span the part of a frustum inside a box, together with that part swept
 * against a direction until it leaves the box. The frustum's faces are clipped by one box plane
 * after another, passing between two polygon stages that swap roles. Each surviving vertex is then
 * added along with the point where its ray exits the box. When the working storage runs out, the
 * box's eight corners are added instead. Points are appended, so earlier contents of the output
 * stay.
 */
#include "Runtime/Geometry/FrustumBoxSweep.h"

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/PolygonClipping.h"

#include <cmath>
#include <utility>

namespace
{
// A convex frustum clipped by the six box planes stays far below these.
const int kSweepMaxPolygons = 128;
const int kSweepMaxVertices = 256;
const int kSweepMaxCapPoints = 256;

// Corner indices of the six faces, all wound the same way: an edge shared by two faces runs in
// opposite directions in them, as 0 to 1 in the first and 1 to 0 in the fifth.
const int kFrustumQuads[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
const float kSweepFarLimit = 1e30f;
const float kParallelSweepEpsilon = 1e-10f;

// A list of polygons in borrowed storage. Vertices lie back to back and sizes holds one count per
// polygon, so a polygon's start is found by adding up the sizes before it.
struct PolygonStage
{
    ClipPointBuffer vertices;
    int* sizes;
    int polygonCount;
    int polygonCapacity;

    PolygonStage(Vector3f* vertexStorage, int vertexCapacity, int* sizeStorage, int sizeCapacity)
        : vertices(vertexStorage, vertexCapacity), sizes(sizeStorage), polygonCount(0), polygonCapacity(sizeCapacity)
    {
    }

    void Clear()
    {
        vertices.Clear();
        polygonCount = 0;
    }
    // False when the polygon did not fit.
    bool ClosePolygon(int firstVertex)
    {
        // Callers append vertices without checking each one; an overflow is caught here, when the
        // polygon is closed.
        if (vertices.overflowed || polygonCount >= polygonCapacity)
            return false;
        sizes[polygonCount++] = vertices.count - firstVertex;
        return true;
    }
};

// Inward-facing planes of the box in the order the clipping uses them.
void GetInwardBoxPlanes(const MinMaxAABB& box, Plane outPlanes[6])
{
    // A point's distance is positive inside the box: with m_Min.y = 2, a point at y = 5 gives 5 -
    // 2 = 3.
    outPlanes[0] = Plane(0.0f, 1.0f, 0.0f, -box.m_Min.y);
    outPlanes[1] = Plane(0.0f, -1.0f, 0.0f, box.m_Max.y);
    outPlanes[2] = Plane(1.0f, 0.0f, 0.0f, -box.m_Min.x);
    outPlanes[3] = Plane(-1.0f, 0.0f, 0.0f, box.m_Max.x);
    outPlanes[4] = Plane(0.0f, 0.0f, 1.0f, -box.m_Min.z);
    outPlanes[5] = Plane(0.0f, 0.0f, -1.0f, box.m_Max.z);
}

// Slab test of the ray point - s direction, s >= 0. False when it misses the box.
bool FindSweepExit(const Vector3f& point, const Vector3f& direction, const MinMaxAABB& box, Vector3f& outExit)
{
    // Starting at 0 leaves out the part of the line behind the point.
    float nearT = 0.0f;
    float farT = kSweepFarLimit;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float step = -direction[axis];
        if (std::fabs(step) <= kParallelSweepEpsilon)
        {
            // A ray parallel to this slab never crosses its faces, so it either stays inside,
            // leaving the range as it is, or misses the box. With a zero direction all axes end
            // here and the exit is the point itself.
            if (point[axis] < box.m_Min[axis] || point[axis] > box.m_Max[axis])
                return false;
            continue;
        }
        float t0 = (box.m_Min[axis] - point[axis]) / step;
        float t1 = (box.m_Max[axis] - point[axis]) / step;
        // A negative step meets the max face first. For a slab 0..10, point 4 and direction 1,
        // step is -1 and the values are 4 and -6; swapped, the ray leaves at 4, which is
        // coordinate 0.
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > nearT)
            nearT = t0;
        if (t1 < farT)
            farT = t1;
    }
    if (nearT > farT)
        return false;
    outExit = point - direction * farT;
    return true;
}

void AppendBoxCorners(const MinMaxAABB& box, dynamic_array<Vector3f>& outPoints)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    for (const Vector3f& corner : corners)
        outPoints.push_back(corner);
}

// Clips the frustum's faces by the box planes into one of the two stages; returns it, or
// null when the working storage ran out.
const PolygonStage* ClipFrustumToBox(const Vector3f corners[8], const MinMaxAABB& box,
                                     const FrustumSweepWorkspace& workspace, PolygonStage stages[2])
{
    PolygonStage* source = &stages[0];
    PolygonStage* destination = &stages[1];
    for (const int* quad : kFrustumQuads)
    {
        const int first = source->vertices.count;
        for (int k = 0; k < 4; ++k)
            source->vertices.Append(corners[quad[k]]);
        if (!source->ClosePolygon(first))
            return nullptr;
    }

    Plane planes[6];
    GetInwardBoxPlanes(box, planes);
    ClipPointBuffer capPoints(workspace.capPoints, workspace.capPointCapacity);
    // Stops early once nothing is left. That result is a stage with no polygons, which the caller
    // must tell apart from null, the sign of exhausted storage.
    for (int p = 0; p < 6 && source->polygonCount > 0; ++p)
    {
        destination->Clear();
        capPoints.Clear();
        const Vector3f* polygon = source->vertices.points;
        for (int i = 0; i < source->polygonCount; ++i)
        {
            const int first = destination->vertices.count;
            // A polygon gets a size entry only when the clip reports true; first is taken
            // beforehand so the size covers just its own vertices.
            if (ClipPolygonByPlane(polygon, source->sizes[i], planes[p], destination->vertices, capPoints) &&
                !destination->ClosePolygon(first))
                return nullptr;
            polygon += source->sizes[i];
        }
        // Closing a polygon does not look at the cap buffer, and a clip that returned false was
        // never closed, so both overflows are checked again here.
        if (capPoints.overflowed || destination->vertices.overflowed)
            return nullptr;
        // The cap closes the hole this plane cut, so that later planes have a face to clip there.
        // Without caps, a frustum that surrounds the box would lose all its faces and seem to miss
        // it. After the last plane no further clip needs one.
        if (p < 5 && capPoints.count > 0)
        {
            const int first = destination->vertices.count;
            for (int i = 0; i < capPoints.count; ++i)
                destination->vertices.Append(capPoints.points[i]);
            if (!destination->ClosePolygon(first))
                return nullptr;
        }
        // The result just written becomes the next input, and after the last pass source is the
        // finished stage.
        std::swap(source, destination);
    }
    return source;
}
} // namespace

void CollectFrustumBoxSweepPoints(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                  const FrustumSweepWorkspace& workspace, dynamic_array<Vector3f>& outPoints)
{
    PolygonStage stages[2] = {PolygonStage(workspace.stageVertices[0], workspace.vertexCapacity,
                                           workspace.stagePolygonSizes[0], workspace.polygonCapacity),
                              PolygonStage(workspace.stageVertices[1], workspace.vertexCapacity,
                                           workspace.stagePolygonSizes[1], workspace.polygonCapacity)};
    const PolygonStage* clipped = ClipFrustumToBox(corners, box, workspace, stages);
    if (clipped == nullptr)
    {
        // The box holds every clipped vertex and exit point, so its corners are a looser but still
        // sufficient bound.
        AppendBoxCorners(box, outPoints);
        return;
    }
    if (clipped->polygonCount == 0)
        return;

    // Room for the most that can follow, a vertex and its exit each.
    outPoints.reserve(outPoints.size() + 2 * static_cast<size_t>(clipped->vertices.count));
    for (int i = 0; i < clipped->vertices.count; ++i)
    {
        const Vector3f& vertex = clipped->vertices.points[i];
        outPoints.push_back(vertex);
        Vector3f exit;
        // Rounding can leave a vertex slightly outside the box, so the ray may miss; the vertex
        // itself is kept either way.
        if (FindSweepExit(vertex, direction, box, exit))
            outPoints.push_back(exit);
    }
}

void CollectFrustumBoxSweepPoints(const Vector3f corners[8], const Vector3f& direction, const MinMaxAABB& box,
                                  dynamic_array<Vector3f>& outPoints)
{
    // Working storage on the stack, valid only for this call; the points that outlive it are
    // copied into outPoints.
    Vector3f vertices[2][kSweepMaxVertices];
    int polygonSizes[2][kSweepMaxPolygons];
    Vector3f capPoints[kSweepMaxCapPoints];
    const FrustumSweepWorkspace workspace = {
        {vertices[0], vertices[1]}, {polygonSizes[0], polygonSizes[1]}, capPoints, kSweepMaxVertices, kSweepMaxPolygons,
        kSweepMaxCapPoints};
    CollectFrustumBoxSweepPoints(corners, direction, box, workspace, outPoints);
}
