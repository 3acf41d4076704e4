#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"

#include <cstdint>

// The box is culled as soon as it lies wholly behind one plane; a box touching a plane from
// behind is kept. No planes (count <= 0) culls nothing.
bool AABBIntersectsPlanes(const AABB& box, const Plane* planes, int count);
bool AABBIntersectsFrustum(const AABB& box, const Plane frustumPlanes[6]);
// Plane i takes part only when bit i of mask is set; planes must hold an entry for the
// highest set bit.
bool AABBIntersectsMaskedPlanes(const AABB& box, const Plane* planes, uint32_t mask);

// How far the point lies behind the nearest of the planes it is behind; 0 when it is in front
// of all of them.
float DistanceBehindPlanes(const Vector3f& point, const Plane* planes, int count);
