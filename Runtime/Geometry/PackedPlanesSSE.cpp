/*
 * Tests a box or a sphere against planes packed four to a group, one plane per SSE lane, and
 * returns false at the first group that has a plane with the whole volume behind it. Both
 * functions walk paddedCount / 4 groups, so they need the padded count, a multiple of four, and
 * 16-byte aligned group arrays for _mm_load_ps.
 */
#include "Runtime/Geometry/PackedPlanes.h"

#if VORUN_GEOMETRY_HAS_SSE

#include <emmintrin.h>

namespace
{
// -0.0f has only the sign bit set, so the and-not clears the sign of each lane: -3 becomes 3.
inline __m128 AbsSSE(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
} // namespace

bool AABBIntersectsPackedPlanesSSE(const AABB& box, const PackedPlaneGroup* groups, int paddedCount)
{
    const __m128 cx = _mm_set1_ps(box.m_Center.x), cy = _mm_set1_ps(box.m_Center.y), cz = _mm_set1_ps(box.m_Center.z);
    const __m128 ex = _mm_set1_ps(box.m_Extent.x), ey = _mm_set1_ps(box.m_Extent.y), ez = _mm_set1_ps(box.m_Extent.z);
    const __m128 zero = _mm_setzero_ps();
    for (int g = 0; g < paddedCount / 4; ++g)
    {
        const __m128 a = _mm_load_ps(groups[g].a), b = _mm_load_ps(groups[g].b);
        const __m128 c = _mm_load_ps(groups[g].c), d = _mm_load_ps(groups[g].d);
        __m128 centerDistance = _mm_add_ps(_mm_mul_ps(a, cx), _mm_mul_ps(b, cy));
        centerDistance = _mm_add_ps(_mm_add_ps(centerDistance, _mm_mul_ps(c, cz)), d);
        __m128 reach = _mm_add_ps(_mm_mul_ps(AbsSSE(a), ex), _mm_mul_ps(AbsSSE(b), ey));
        reach = _mm_add_ps(reach, _mm_mul_ps(AbsSSE(c), ez));
        // The strict comparison keeps a box that touches from behind: centre distance -1 plus
        // reach 1 is 0, not below it.
        if (_mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(centerDistance, reach), zero)) != 0)
            return false;
    }
    return true;
}

bool SphereIntersectsPackedPlanesSSE(const Vector4f& sphere, const PackedPlaneGroup* groups, int paddedCount)
{
    const __m128 x = _mm_set1_ps(sphere.x), y = _mm_set1_ps(sphere.y), z = _mm_set1_ps(sphere.z);
    const __m128 negativeRadius = _mm_set1_ps(-sphere.w);
    for (int g = 0; g < paddedCount / 4; ++g)
    {
        const __m128 a = _mm_load_ps(groups[g].a), b = _mm_load_ps(groups[g].b);
        const __m128 c = _mm_load_ps(groups[g].c), d = _mm_load_ps(groups[g].d);
        __m128 distance = _mm_add_ps(_mm_mul_ps(a, x), _mm_mul_ps(b, y));
        distance = _mm_add_ps(_mm_add_ps(distance, _mm_mul_ps(c, z)), d);
        if (_mm_movemask_ps(_mm_cmplt_ps(distance, negativeRadius)) != 0)
            return false;
    }
    return true;
}

#endif
