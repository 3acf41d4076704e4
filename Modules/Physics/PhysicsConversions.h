/*
 * Copies vectors, quaternions and poses between engine and PhysX types component by component,
 * with no change of axes or scale, and composes, inverts and checks poses.
 */
#pragma once
// The engine's vectors, rotations and poses as the kit's, and back.
#include "Platform/PhysX/PxMath.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

inline physx::PxVec3 ToPx(const Vector3f& v) { return physx::PxVec3{v.x, v.y, v.z}; }
inline physx::PxQuat ToPx(const Quaternionf& q) { return physx::PxQuat{q.x, q.y, q.z, q.w}; }
inline physx::PxTransform ToPx(const Vector3f& position, const Quaternionf& rotation)
{
    return physx::PxTransform{ToPx(position), ToPx(rotation)};
}
inline Vector3f FromPx(const physx::PxVec3& v) { return Vector3f(v.x, v.y, v.z); }
inline Quaternionf FromPx(const physx::PxQuat& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

// A rigid pose: rotation, then translation.
struct PhysicsPose
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
};
inline PhysicsPose FromPx(const physx::PxTransform& t) { return PhysicsPose{FromPx(t.p), FromPx(t.q)}; }
inline physx::PxTransform ToPx(const PhysicsPose& pose) { return ToPx(pose.position, pose.rotation); }

// Applies b first, then a. With a at (1, 0, 0), b at (0, 2, 0) and no rotation, the result is at
// (1, 2, 0).
inline PhysicsPose operator*(const PhysicsPose& a, const PhysicsPose& b)
{
    return PhysicsPose{a.position + RotateVectorByQuat(a.rotation, b.position), a.rotation * b.rotation};
}
inline PhysicsPose InversePose(const PhysicsPose& pose)
{
    // The conjugate equals the inverse only for a unit quaternion, so the pose's rotation must be
    // normalised.
    const Quaternionf inverse = Conjugate(pose.rotation);
    return PhysicsPose{RotateVectorByQuat(inverse, -pose.position), inverse};
}
// One NaN or infinity in the seven components fails the pose; the rotation's length is not
// checked.
inline bool IsFinitePose(const PhysicsPose& pose)
{
    return std::isfinite(pose.position.x) && std::isfinite(pose.position.y) && std::isfinite(pose.position.z) &&
           std::isfinite(pose.rotation.x) && std::isfinite(pose.rotation.y) && std::isfinite(pose.rotation.z) &&
           std::isfinite(pose.rotation.w);
}
