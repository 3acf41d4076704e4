/*
 * Transposes planes into groups of four, with one row per plane coefficient.
 */
#include "Runtime/Geometry/PackedPlanes.h"

int PackPlanesForSIMD(const Plane* planes, int count, PackedPlaneGroup* outGroups)
{
    if (count <= 0)
        return 0;
    // Rounds up to a multiple of four: 6 planes give 8, and lanes 2 and 3 of the second group
    // repeat plane 5.
    const int paddedCount = (count + 3) & ~3;
    for (int i = 0; i < paddedCount; ++i)
    {
        const Plane& plane = planes[i < count ? i : count - 1];
        PackedPlaneGroup& group = outGroups[i / 4];
        const int lane = i % 4;
        group.a[lane] = plane.m_Normal.x;
        group.b[lane] = plane.m_Normal.y;
        group.c[lane] = plane.m_Normal.z;
        group.d[lane] = plane.m_Distance;
    }
    return paddedCount;
}
