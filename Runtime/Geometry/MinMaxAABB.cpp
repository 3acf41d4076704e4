/*
 * Grows a box by another box's two extreme corners and lists its own eight corners.
 */
#include "Runtime/Geometry/MinMaxAABB.h"

#include "Runtime/Geometry/AABB.h"

void MinMaxAABB::Encapsulate(const AABB& box)
{
    Encapsulate(box.GetMin());
    Encapsulate(box.GetMax());
}

void MinMaxAABB::GetCorners(Vector3f outCorners[8]) const
{
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 choose the maximum of x, y and z: corner 5 is (max, min, max).
        outCorners[i] = Vector3f((i & 1) ? m_Max.x : m_Min.x, (i & 2) ? m_Max.y : m_Min.y, (i & 4) ? m_Max.z : m_Min.z);
    }
}
