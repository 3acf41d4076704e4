#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Vector4.h"

class Matrix4x4f;

// Spheres are Vector4f {center x, y, z, radius}.

// Touching faces count as contained.
bool AABBContainedIn(const AABB& inner, const AABB& outer);
// Strict: boxes that only touch along a face do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Boxes that touch intersect.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
// Boxes that touch overlap.
bool MinMaxAABBOverlap(const MinMaxAABB& a, const MinMaxAABB& b);
// out is left untouched when the boxes do not overlap.
bool MinMaxAABBIntersection(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);

// Strict: a sphere touching the box does not intersect it.
bool SphereIntersectsAABB(const AABB& box, const Vector4f& sphere);
// localBox is in the space of transform; transformType holds the TransformScaleClass bits of
// transform (kUniformScaleTransform, kNonUniformScaleTransform). Errs towards true for skewed
// matrices.
bool SphereIntersectsTransformedAABB(const AABB& localBox, const Matrix4x4f& transform, int transformType,
                                     const Vector4f& sphere);

// Only planes the ray runs into from the front (normal . direction < 0) are hit. t is written
// even on a miss (for a facing-away plane it is where the ray crosses, for a parallel one it
// is not finite); true when t > 0.
bool IntersectRayPlaneFacing(const Ray& ray, const Plane& plane, float& t);
// The smallest t of IntersectRayPlaneFacing over the planes; -1 and index -1 when none is hit.
float IntersectRayNearestPlane(const Ray& ray, const Plane* planes, int count, int& outIndex);
// point is written only when the segment from a to b crosses the plane.
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& outPoint);

// Two-sided; t = 0 and hits on an edge count.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& outT);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
