/*
 * Computes a box's corners and a point's squared distance to it from the center and half sizes.
 */
#include "Runtime/Geometry/AABB.h"

#include <cmath>

void AABB::GetCorners(Vector3f outCorners[8]) const
{
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of i choose the signs of x, y and z: i = 5 gives (+,-,+).
        float sx = (i & 1) ? 1.0f : -1.0f;
        float sy = (i & 2) ? 1.0f : -1.0f;
        float sz = (i & 4) ? 1.0f : -1.0f;
        outCorners[i] = m_Center + Vector3f(sx * m_Extent.x, sy * m_Extent.y, sz * m_Extent.z);
    }
}

float SqrDistanceToAABB(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Negative between the two faces, where the axis must add nothing.
        float outside = std::fabs(point[axis] - box.m_Center[axis]) - box.m_Extent[axis];
        if (outside > 0.0f)
            sum += outside * outside;
    }
    return sum;
}
