#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/MinMaxAABB.h"

class Matrix4x4f;
struct Quaternionf;

// Every form accepts out aliasing the input box.

// The tight box of the transformed box: extent'[i] = sum over j of |M[i][j]| extent[j].
void TransformAABB(const AABB& box, const Matrix4x4f& transform, AABB& out);
// As TransformAABB with the rotation matrix of rotation (unit) and translation position.
void TransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
// Into the space of the pose: center' = R^-1 (center - position).
void InverseTransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
// The box of the eight transformed corners (points, no division by w).
AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& transform);
void TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& transform, MinMaxAABB& out);
