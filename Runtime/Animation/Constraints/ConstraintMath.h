#pragma once
// The math of constraint evaluation: Euler angles of rotation order ZXY (z applied first) from
// the runtime's sine polynomial, the guarded normalizations, the shortest rotation between two
// vectors, and the approximated powers of the scale constraint.
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

constexpr float kConstraintDegreesToRadians = 0.0174532924f;

// Euler radians to a rotation: y x z, so z is applied first.
Quaternionf ConstraintEulerToQuaternion(const Vector3f& radians);
Quaternionf ConstraintEulerDegreesToQuaternion(const Vector3f& degrees);
// Zero (vector) or the identity (quaternion) when the squared length is at most 1e-30.
Vector3f GuardedNormalize(const Vector3f& v);
Quaternionf GuardedNormalize(const Quaternionf& q);
// b turned into a's hemisphere, then normalize(a + (b - a) t).
Quaternionf ConstraintNlerp(const Quaternionf& a, Quaternionf b, float t);
Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to);
// v divided by the scales of the slot and its ancestors (factor 0 below 1e-9).
void DivideByAncestorScales(const TransformHierarchy& hierarchy, int32_t index, Vector3f& v);
// |x|^e as 2^(e log2 |x|) with the constraint's polynomial approximations.
float ApproximatePower(float magnitude, float exponent);
