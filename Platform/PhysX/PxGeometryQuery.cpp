#include "Platform/PhysX/PxGeometryQuery.h"

#include "Platform/PhysX/PxBulletConvert.h"

#include <cmath>
#include <limits>

namespace physx
{
namespace
{
// Half the box's extent along a unit axis.
btScalar ProjectedRadius(const btMatrix3x3& basis, const btVector3& half, const btVector3& axis)
{
    return half.x() * std::fabs(basis.getColumn(0).dot(axis)) + half.y() * std::fabs(basis.getColumn(1).dot(axis)) +
           half.z() * std::fabs(basis.getColumn(2).dot(axis));
}
} // namespace

// Separating axes: the six face normals and the nine edge cross products.
bool PxGeometryQuery::overlap(const PxBoxGeometry& geometry0, const PxTransform& pose0, const PxBoxGeometry& geometry1,
                              const PxTransform& pose1)
{
    const btTransform a = ToBullet(pose0);
    const btTransform b = ToBullet(pose1);
    const btVector3 halfA = ToBullet(geometry0.halfExtents);
    const btVector3 halfB = ToBullet(geometry1.halfExtents);
    const btVector3 offset = b.getOrigin() - a.getOrigin();
    btVector3 axes[15];
    int count = 0;
    for (int i = 0; i < 3; ++i)
    {
        axes[count++] = a.getBasis().getColumn(i);
        axes[count++] = b.getBasis().getColumn(i);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            const btVector3 cross = a.getBasis().getColumn(i).cross(b.getBasis().getColumn(j));
            // Parallel edges give no new axis; the face axes cover them.
            if (cross.length2() > 1e-10f)
                axes[count++] = cross.normalized();
        }
    for (int i = 0; i < count; ++i)
    {
        const btScalar distance = std::fabs(offset.dot(axes[i]));
        if (distance > ProjectedRadius(a.getBasis(), halfA, axes[i]) + ProjectedRadius(b.getBasis(), halfB, axes[i]))
            return false;
    }
    return true;
}

// Slabs in the box's frame.
bool PxGeometryQuery::raycast(const PxVec3& origin, const PxVec3& unitDir, const PxBoxGeometry& geometry,
                              const PxTransform& pose, float maxDistance, PxRaycastHit& hit)
{
    const btTransform box = ToBullet(pose);
    const btVector3 localOrigin = box.invXform(ToBullet(origin));
    const btVector3 localDir = box.getBasis().transpose() * ToBullet(unitDir);
    const btVector3 half = ToBullet(geometry.halfExtents);
    btScalar enter = -std::numeric_limits<btScalar>::infinity();
    btScalar leave = std::numeric_limits<btScalar>::infinity();
    int enterAxis = -1;
    btScalar enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const btScalar o = localOrigin[axis];
        const btScalar d = localDir[axis];
        if (std::fabs(d) < 1e-12f)
        {
            if (o < -half[axis] || o > half[axis])
                return false;
            continue;
        }
        btScalar t0 = (-half[axis] - o) / d;
        btScalar t1 = (half[axis] - o) / d;
        btScalar sign = -1.0f;
        if (t0 > t1)
        {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > enter)
        {
            enter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    if (leave < 0.0f)
        return false;
    if (enter <= 0.0f || enterAxis < 0)
    {
        hit.distance = 0.0f;
        hit.position = origin;
        hit.normal = PxVec3{-unitDir.x, -unitDir.y, -unitDir.z};
        return true;
    }
    if (enter > maxDistance)
        return false;
    btVector3 localNormal(0.0f, 0.0f, 0.0f);
    localNormal[enterAxis] = enterSign;
    hit.distance = enter;
    hit.position = ToPx(ToBullet(origin) + ToBullet(unitDir) * enter);
    hit.normal = ToPx(box.getBasis() * localNormal);
    return true;
}
} // namespace physx
