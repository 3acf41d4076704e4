/*
 * Tests packed boxes against a list and stops at the first overlapping pair.
 */
#include "Runtime/Geometry/IntersectAnyAABB4.h"

#include <cmath>

bool IntersectAnyAABB4(const float centers[3][4], const float extents[3][4], const AABB* boxes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const AABB& box = boxes[i];
        for (int lane = 0; lane < 4; ++lane)
        {
            bool overlaps = true;
            // A pair overlaps only if the centres are within the summed half sizes on all three
            // axes, so one separated axis ends the loop.
            for (int axis = 0; axis < 3 && overlaps; ++axis)
                overlaps =
                    std::fabs(centers[axis][lane] - box.m_Center[axis]) <= extents[axis][lane] + box.m_Extent[axis];
            if (overlaps)
                return true;
        }
    }
    return false;
}
