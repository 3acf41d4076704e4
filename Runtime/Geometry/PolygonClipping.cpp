#include "Runtime/Geometry/PolygonClipping.h"

#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <cstdint>

namespace
{
// Compared as addresses: when the call is valid these are unrelated arrays. Referenced only by
// a check, which release builds leave unevaluated.
[[maybe_unused]] bool OverlapsStorage(const Vector3f* polygon, int vertexCount, const ClipPointBuffer& buffer)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(polygon);
    const uintptr_t storage = reinterpret_cast<uintptr_t>(buffer.points);
    return first < storage + sizeof(Vector3f) * size_t(buffer.capacity) &&
           storage < first + sizeof(Vector3f) * size_t(vertexCount);
}
} // namespace

bool ClipPolygonByPlane(const Vector3f* polygon, int vertexCount, const Plane& plane, ClipPointBuffer& out,
                        ClipPointBuffer& capPoints)
{
    VORUN_ASSERT(vertexCount <= 0 ||
                     (!OverlapsStorage(polygon, vertexCount, out) && !OverlapsStorage(polygon, vertexCount, capPoints)),
                 "the polygon is read while out and capPoints are written");
    if (vertexCount <= 2)
        return false;

    // Counted apart from out.count, which stops growing once out is full.
    int produced = 0;
    bool currentOutside = plane.GetDistanceToPoint(polygon[0]) < 0.0f;
    for (int k = 0; k < vertexCount; ++k)
    {
        const Vector3f& current = polygon[k];
        const Vector3f& next = polygon[k + 1 < vertexCount ? k + 1 : 0];
        const bool nextOutside = plane.GetDistanceToPoint(next) < 0.0f;
        Vector3f crossing;
        if (!currentOutside && !nextOutside)
        {
            out.Append(next);
            ++produced;
        }
        else if (!currentOutside && nextOutside)
        {
            // An edge this close to parallel leaves the plane right at its inside end.
            if (!IntersectSegmentPlane(current, next, plane, crossing))
                crossing = current;
            out.Append(crossing);
            capPoints.Append(crossing);
            ++produced;
        }
        else if (currentOutside && !nextOutside)
        {
            if (IntersectSegmentPlane(current, next, plane, crossing))
            {
                out.Append(crossing);
                capPoints.Append(crossing);
                ++produced;
            }
            out.Append(next);
            ++produced;
        }
        currentOutside = nextOutside;
    }
    return produced > 0;
}
