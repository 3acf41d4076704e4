#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector4.h"

#if defined(__SSE2__) || defined(_M_X64)
#define VORUN_GEOMETRY_HAS_SSE 1
#endif

// Four planes transposed into rows, so one vector step tests a box against all four.
struct alignas(16) PackedPlaneGroup
{
    float a[4];
    float b[4];
    float c[4];
    float d[4];
};

static_assert(sizeof(PackedPlaneGroup) == 64);

// Writes (count + 3) / 4 groups; the last group repeats the last plane in its spare lanes,
// which changes no answer. Returns the padded plane count, 0 for count <= 0.
int PackPlanesForSIMD(const Plane* planes, int count, PackedPlaneGroup* outGroups);

// The two paths behind AABBIntersectsPackedPlanes and SphereIntersectsPackedPlanes; they
// give identical results.
bool AABBIntersectsPackedPlanesScalar(const AABB& box, const PackedPlaneGroup* groups, int paddedCount);
bool SphereIntersectsPackedPlanesScalar(const Vector4f& sphere, const PackedPlaneGroup* groups, int paddedCount);
#if VORUN_GEOMETRY_HAS_SSE
bool AABBIntersectsPackedPlanesSSE(const AABB& box, const PackedPlaneGroup* groups, int paddedCount);
bool SphereIntersectsPackedPlanesSSE(const Vector4f& sphere, const PackedPlaneGroup* groups, int paddedCount);
#endif

// paddedCount is what PackPlanesForSIMD returned. The same answers as AABBIntersectsPlanes.
inline bool AABBIntersectsPackedPlanes(const AABB& box, const PackedPlaneGroup* groups, int paddedCount)
{
#if VORUN_GEOMETRY_HAS_SSE
    return AABBIntersectsPackedPlanesSSE(box, groups, paddedCount);
#else
    return AABBIntersectsPackedPlanesScalar(box, groups, paddedCount);
#endif
}

// Sphere {center, radius}: false when its center is more than radius behind some plane.
inline bool SphereIntersectsPackedPlanes(const Vector4f& sphere, const PackedPlaneGroup* groups, int paddedCount)
{
#if VORUN_GEOMETRY_HAS_SSE
    return SphereIntersectsPackedPlanesSSE(sphere, groups, paddedCount);
#else
    return SphereIntersectsPackedPlanesScalar(sphere, groups, paddedCount);
#endif
}
