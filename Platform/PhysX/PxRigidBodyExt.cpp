/*
 * Derives a body's mass, mass centre and principal inertia from its shapes, and splits an
 * off-centre force into a force and a torque. Both mass functions check their number and end in
 * Apply, which builds a temporary compound of weighted boxes, lets Bullet find the principal axes
 * and writes the result through the body's setters. The shapes are read at the time of the call,
 * so attach and place them first.
 */
#include "Platform/PhysX/PxRigidBodyExt.h"

#include "Platform/PhysX/PxBulletConvert.h"
#include "Platform/PhysX/PxBulletShapes.h"
#include "Platform/PhysX/PxFoundation.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <cmath>
#include <vector>

namespace physx
{
namespace PxRigidBodyExt
{
namespace
{
// Triangle meshes have no volume and take no mass.
bool IsSimulationBox(const PxShape& shape)
{
    return (shape.getFlags() & PxShapeFlag::eSIMULATION_SHAPE) != 0 &&
           (shape.getFlags() & PxShapeFlag::eTRIGGER_SHAPE) == 0 &&
           shape.getGeometryType() != PxGeometryType::eTRIANGLEMESH;
}

// A convex mesh weighs as the box of its bounds.
PxVec3 HalfExtentsOf(const PxShape& shape) { return LocalHalfExtents(shape.getGeometry()); }

float VolumeOf(const PxShape& shape)
{
    const PxVec3 h = HalfExtentsOf(shape);
    // h holds half sizes, hence the 8: half extents of 0.5 give volume 1.
    return 8.0f * h.x * h.y * h.z;
}

// Mass split over the boxes by volume; the compound's principal axes give the mass frame.
void Apply(PxRigidDynamic& body, float mass)
{
    btCompoundShape compound(false);
    std::vector<btBoxShape> boxes;
    std::vector<btScalar> masses;
    float volume = 0.0f;
    for (uint32_t i = 0; i < body.getNbShapes(); ++i)
        if (IsSimulationBox(*body.getShape(i)))
            volume += VolumeOf(*body.getShape(i));
    // The compound keeps pointers into boxes, so the vector must not reallocate; the full shape
    // count is an upper bound.
    boxes.reserve(body.getNbShapes());
    for (uint32_t i = 0; i < body.getNbShapes(); ++i)
    {
        const PxShape& shape = *body.getShape(i);
        if (!IsSimulationBox(shape))
            continue;
        boxes.emplace_back(ToBullet(HalfExtentsOf(shape)));
        compound.addChildShape(ToBullet(shape.getLocalPose()), &boxes.back());
        // Mass 2 over two unit cubes gives 2 * 1 / 2 = 1 for each.
        masses.push_back(volume > 0.0f ? mass * VolumeOf(shape) / volume : 0.0f);
    }
    body.setMass(mass);
    // Without volume the masses would sum to zero, and Bullet's calculation divides by that sum.
    if (masses.empty() || !(volume > 0.0f))
    {
        body.setCMassLocalPose(PxTransform{});
        body.setMassSpaceInertiaTensor(PxVec3{1.0f, 1.0f, 1.0f});
        return;
    }
    btTransform principal;
    btVector3 inertia;
    compound.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    body.setCMassLocalPose(ToPx(principal));
    body.setMassSpaceInertiaTensor(ToPx(inertia));
}
} // namespace

bool setMassAndUpdateInertia(PxRigidDynamic& body, float mass)
{
    // Zero is refused here although setMass takes it.
    if (!std::isfinite(mass) || mass <= 0.0f)
    {
        PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                      "PxRigidBodyExt::setMassAndUpdateInertia: mass must be finite and > 0");
        return false;
    }
    Apply(body, mass);
    return true;
}

bool updateMassAndInertia(PxRigidDynamic& body, float density)
{
    if (!std::isfinite(density) || density <= 0.0f)
    {
        PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                      "PxRigidBodyExt::updateMassAndInertia: density must be finite and > 0");
        return false;
    }
    float volume = 0.0f;
    for (uint32_t i = 0; i < body.getNbShapes(); ++i)
        if (IsSimulationBox(*body.getShape(i)))
            volume += VolumeOf(*body.getShape(i));
    // Density 3 over volume 2 gives mass 6; without volume the density number itself becomes the
    // mass, so it stays above zero.
    Apply(body, volume > 0.0f ? density * volume : density);
    return true;
}

void addForceAtPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& position, PxForceMode::Enum mode,
                   bool wakeup)
{
    if (!force.isFinite() || !position.isFinite())
    {
        PxReportError(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                      "PxRigidBodyExt::addForceAtPos: invalid force or position");
        return;
    }
    const btTransform massFrame = ToBullet(body.getGlobalPose()) * ToBullet(body.getCMassLocalPose());
    // The arm runs from the mass centre, not the actor's origin: an arm of (0.5, 0, 0) with force
    // (0, 1, 0) gives torque (0, 0, 0.5).
    const btVector3 torque = (ToBullet(position) - massFrame.getOrigin()).cross(ToBullet(force));
    body.addForce(force, mode, wakeup);
    body.addTorque(ToPx(torque), mode, wakeup);
}
} // namespace PxRigidBodyExt
} // namespace physx
