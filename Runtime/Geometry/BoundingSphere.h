#pragma once

#include "Runtime/Math/Vector3.h"

// The sphere through four points. Points that are coplanar (within float rounding of their
// spread) have no such sphere: the result is then false and the output is a finite sphere
// that still encloses all four (centered between the two farthest apart), so callers that
// only need a bound stay correct.
bool CircumsphereOfFourPoints(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3,
                              Vector3f& outCenter, float& outRadius);

// A sphere around a frustum slice (corners in frustum-corner order): the far-face diagonal
// sphere or the near-face one when it holds the other face's probe corners, else the sphere
// through corners 0, 3, 5 and 7; when those four are coplanar (a slice of no depth), a sphere
// around all eight corners.
void BoundingSphereOfFrustumSlice(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
