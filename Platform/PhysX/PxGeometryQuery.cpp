#include "Platform/PhysX/PxGeometryQuery.h"

#include "Platform/PhysX/PxBulletConvert.h"

#include <cmath>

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
} // namespace physx
