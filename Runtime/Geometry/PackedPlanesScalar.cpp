/*
 * Runs the packed plane tests in plain float arithmetic, one lane after another inside each group
 * of four. A box is reduced to its centre distance plus its reach along the normal, a sphere to
 * its centre distance against the negated radius.
 */
#include "Runtime/Geometry/PackedPlanes.h"

#include <cmath>

// Lane by lane in exactly the order of the vector path and of AABBIntersectsPlanes.

bool AABBIntersectsPackedPlanesScalar(const AABB& box, const PackedPlaneGroup* groups, int paddedCount)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int g = 0; g < paddedCount / 4; ++g)
    {
        const PackedPlaneGroup& p = groups[g];
        bool anyBehind = false;
        for (int lane = 0; lane < 4; ++lane)
        {
            const float centerDistance = p.a[lane] * c.x + p.b[lane] * c.y + p.c[lane] * c.z + p.d[lane];
            const float reach = std::fabs(p.a[lane]) * e.x + std::fabs(p.b[lane]) * e.y + std::fabs(p.c[lane]) * e.z;
            // Collected over the group and checked after it, as the vector path does with its lane
            // mask; the verdict is the same as leaving at once.
            anyBehind |= centerDistance + reach < 0.0f;
        }
        if (anyBehind)
            return false;
    }
    return true;
}

bool SphereIntersectsPackedPlanesScalar(const Vector4f& sphere, const PackedPlaneGroup* groups, int paddedCount)
{
    const float negativeRadius = -sphere.w;
    for (int g = 0; g < paddedCount / 4; ++g)
    {
        const PackedPlaneGroup& p = groups[g];
        bool anyBehind = false;
        for (int lane = 0; lane < 4; ++lane)
        {
            const float distance = p.a[lane] * sphere.x + p.b[lane] * sphere.y + p.c[lane] * sphere.z + p.d[lane];
            anyBehind |= distance < negativeRadius;
        }
        if (anyBehind)
            return false;
    }
    // Also the result for a padded count of 0, where no plane can reject.
    return true;
}
