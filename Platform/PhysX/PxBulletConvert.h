/*
 * Copies vectors, quaternions and poses component by component in both directions. btTransform
 * holds its rotation as a matrix, so a pose that goes there and back has a rebuilt quaternion,
 * which may differ in sign or rounding.
 */
#pragma once
// Conversions between the kit's value types and the library's.
#include "Platform/PhysX/PxMath.h"

#include <LinearMath/btTransform.h>

namespace physx
{
inline btVector3 ToBullet(const PxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBullet(const PxQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBullet(const PxTransform& t) { return btTransform(ToBullet(t.q), ToBullet(t.p)); }

inline PxVec3 ToPx(const btVector3& v) { return PxVec3{v.x(), v.y(), v.z()}; }
inline PxQuat ToPx(const btQuaternion& q) { return PxQuat{q.x(), q.y(), q.z(), q.w()}; }
inline PxTransform ToPx(const btTransform& t) { return PxTransform{ToPx(t.getOrigin()), ToPx(t.getRotation())}; }
} // namespace physx
