#pragma once
// What the filter shader is told of an actor and its shape, the pairs that never interact, and
// a shape's world pose.
#include "Platform/PhysX/PxBulletConvert.h"
#include "Platform/PhysX/PxFiltering.h"
#include "Platform/PhysX/PxRigidActor.h"

namespace physx
{
inline bool IsStaticOrKinematic(const PxRigidActor& actor)
{
    return actor.getType() == PxActorType::eRIGID_STATIC ||
           (static_cast<const PxRigidDynamic&>(actor).getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC) != 0;
}

inline PxFilterObjectAttributes AttributesOf(const PxRigidActor& actor, const PxShape& shape)
{
    PxFilterObjectAttributes attributes = actor.getType() == PxActorType::eRIGID_DYNAMIC
                                              ? PxFilterObjectFlag::eRIGID_DYNAMIC
                                              : PxFilterObjectFlag::eRIGID_STATIC;
    if (actor.getType() == PxActorType::eRIGID_DYNAMIC && IsStaticOrKinematic(actor))
        attributes |= PxFilterObjectFlag::eKINEMATIC;
    if ((shape.getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0)
        attributes |= PxFilterObjectFlag::eTRIGGER;
    return attributes;
}

inline PxTransform ShapeWorldPose(const PxShape& shape)
{
    return ToPx(ToBullet(shape.getActor()->getGlobalPose()) * ToBullet(shape.getLocalPose()));
}
} // namespace physx
