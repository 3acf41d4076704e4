#pragma once
// Mass properties from a body's box shapes, and forces at world points.
#include "Platform/PhysX/PxMath.h"
#include "Platform/PhysX/PxRigidActor.h"

namespace physx
{
namespace PxRigidBodyExt
{
// Sets the mass and, from the simulation boxes at uniform density, the centre of mass and the
// principal inertia (mass-local pose and mass-space tensor). A body without simulation boxes
// gets inertia (1, 1, 1) at its origin. False with a code-4 report for a bad mass.
bool setMassAndUpdateInertia(PxRigidDynamic& body, float mass);

// The same at a density (mass = density x volume).
bool updateMassAndInertia(PxRigidDynamic& body, float density);

// A force at a world point: the force at the centre of mass plus the torque about it.
void addForceAtPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& position,
                   PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
} // namespace PxRigidBodyExt
} // namespace physx
