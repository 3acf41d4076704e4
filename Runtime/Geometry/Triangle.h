#pragma once

#include "Runtime/Math/Vector3.h"

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Weights (w0, w1, w2) of the point with respect to the triangle v[0], v[1], v[2], summing to 1,
// computed in the coordinate plane the triangle's normal is most nearly perpendicular to (y-z
// when its x component is the largest, ties going to x, then y). A triangle of zero area gives
// non-finite weights.
Vector3f GetBarycentricCoordinates(const Vector3f v[3], const Vector3f& point);
