#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

// Corner order: the near face at clip (x, y) = (-1,-1), (1,-1), (1,1), (-1,1), then the far
// face in the same order.

// clipToWorld is an inverse view-projection (clip depth -1 near, +1 far). A corner whose w
// is within 1e-7 of 0 has no position and comes out as (0, 0, 0).
void GetFrustumCornersFromClipMatrix(const Matrix4x4f& clipToWorld, Vector3f outCorners[8]);
// Near and far faces of the slice at fractions t0 and t1 of each near-to-far edge.
// out may alias corners.
void SliceFrustumCorners(const Vector3f corners[8], float t0, float t1, Vector3f outCorners[8]);
// A light's pyramid: the apex (translation of transform) then the base square at range along
// its z axis, half size range / cotangent along its x and y axes.
void GetPyramidPoints(const Matrix4x4f& transform, float range, float cotangent, Vector3f outPoints[5]);
