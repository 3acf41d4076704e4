#pragma once
// The six frustum planes of a projection (or world-to-clip) matrix, in the order left, right,
// bottom, top, near, far, each normalised so that distances are in the matrix's input units.
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"

void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane outPlanes[6]);
// The same, with the far plane normalised robustly: a far plane pushed to a huge distance keeps a
// usable normal, and an all-zero one becomes (0, 1, 0).
void ExtractProjectionPlanesRobust(const Matrix4x4f& matrix, Plane outPlanes[6]);
// Whether any off-diagonal element of the upper-left 3x3 block is non-zero.
bool MatrixHasRotationTerms(const Matrix4x4f& matrix);
