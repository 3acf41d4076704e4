#include "Runtime/Geometry/CullingPlanes.h"

#include <cmath>

namespace
{
// The packed forms evaluate the same expression in the same order, so both agree bit for bit.
inline bool IsAABBBehindPlane(const AABB& box, const Plane& plane)
{
    const Vector3f& n = plane.m_Normal;
    const float centerDistance = Dot(n, box.m_Center) + plane.m_Distance;
    const float reach =
        std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
    return centerDistance + reach < 0.0f;
}
} // namespace

bool AABBIntersectsPlanes(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (IsAABBBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool AABBIntersectsFrustum(const AABB& box, const Plane frustumPlanes[6])
{
    return AABBIntersectsPlanes(box, frustumPlanes, 6);
}

bool AABBIntersectsMaskedPlanes(const AABB& box, const Plane* planes, uint32_t mask)
{
    // Shifting the mask rather than the bit also stops cleanly when bit 31 is set.
    for (int i = 0; mask != 0; ++i, mask >>= 1)
    {
        if ((mask & 1u) && IsAABBBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

float DistanceBehindPlanes(const Vector3f& point, const Plane* planes, int count)
{
    bool behindAny = false;
    float nearestBehind = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float distance = planes[i].GetDistanceToPoint(point);
        if (distance < 0.0f && (!behindAny || distance > nearestBehind))
        {
            nearestBehind = distance;
            behindAny = true;
        }
    }
    return std::fabs(nearestBehind);
}
