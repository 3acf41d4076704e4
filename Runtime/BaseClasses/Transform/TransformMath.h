#pragma once
// World-space values of one hierarchy slot, computed by walking parentIndex upward; nothing is
// cached. A negative scale component mirrors the rotations of everything below it (the mirror
// rule), so world rotations agree with the matrices. Scale components below 1e-9 in magnitude
// invert to 0, never to infinity.
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

Vector3f CalculateGlobalPosition(const TransformHierarchy& hierarchy, int32_t index);
Quaternionf CalculateGlobalRotation(const TransformHierarchy& hierarchy, int32_t index);
void CalculateGlobalPositionAndRotation(const TransformHierarchy& hierarchy, int32_t index, Vector3f& position,
                                        Quaternionf& rotation);
Matrix4x4f CalculateLocalToWorldMatrix(const TransformHierarchy& hierarchy, int32_t index);
Matrix4x4f CalculateWorldToLocalMatrix(const TransformHierarchy& hierarchy, int32_t index);
// The world rotation-and-scale matrix (root level first).
Matrix3x3f CalculateGlobalRotationScaleMatrix(const TransformHierarchy& hierarchy, int32_t index);
// That matrix with the world rotation taken out: scale and shear.
Matrix3x3f CalculateGlobalScaleMatrix(const TransformHierarchy& hierarchy, int32_t index);

// Point and direction transforms through the slot's own level and all its ancestors.
Vector3f TransformPointThrough(const TransformHierarchy& hierarchy, int32_t index, Vector3f point);
Vector3f InverseTransformPointThrough(const TransformHierarchy& hierarchy, int32_t index, Vector3f point);
Vector3f TransformDirectionThrough(const TransformHierarchy& hierarchy, int32_t index, Vector3f direction);
Vector3f InverseTransformDirectionThrough(const TransformHierarchy& hierarchy, int32_t index, Vector3f direction);
// The local rotation under `parentIndex` (-1: none) whose world rotation is `world`.
Quaternionf WorldToLocalRotation(const TransformHierarchy& hierarchy, int32_t parentIndex, Quaternionf world);

// Unit length, or the identity for a degenerate quaternion. One already of unit length within a
// few float roundings is returned unchanged.
Quaternionf NormalizeRotationSafe(const Quaternionf& q);
// The mirror rule: a rotation seen through a scale with these signs.
Quaternionf MirrorRotationByScaleSigns(const Quaternionf& q, const Vector3f& scale);
// 0 below 1e-9 in magnitude.
float InverseScaleSafe(float value);
