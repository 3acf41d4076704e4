#pragma once
// The physics module's scene queries as other subsystems use them (GetRaycastInterface,
// InterfaceSlots.h): particle collisions against the scene's colliders and the pushes they give
// bodies, particle touch tests against given colliders, the closest hit and every hit along a
// ray, and the game object a hit belongs to. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/PhysicsRecords.h"

#include <cstdint>

class Collider;
class GameObject;

class IRaycast
{
  public:
    virtual ~IRaycast() = default;
    // The particles (blocks of four; lanes at or past the count are unused) moved from start to
    // end during the step (time data: the step's length first) against the scene's colliders;
    // each collision and, for bodies the particles push, each force are appended.
    virtual void ParticleCollision(const float* timeData, const ParticleCollisionBlock* blocks, int32_t particleCount,
                                   const ParticleCollisionParameters& parameters,
                                   dynamic_array<ParticleCollisionInfo>& collisions,
                                   dynamic_array<ParticleForce>& forces) = 0;
    // Adds each force at its point to its body (kinematic bodies and zero forces skipped).
    virtual void ApplyParticleForces(const dynamic_array<ParticleForce>& forces) = 0;
    // Each lane's result becomes 1 when its particle swept from start to end touches one of the
    // colliders, else 0.
    virtual void ParticleOverlapTest(ParticleOverlapBlock* blocks, int32_t particleCount, Collider* const* colliders,
                                     int32_t colliderCount) = 0;
    // The closest hit within the distance on the layers of the mask; trigger choice 0 uses the
    // project's setting, 1 skips triggers, 2 hits them. The direction is unit length.
    virtual bool Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit, float maxDistance,
                         int32_t layerMask, int32_t triggerChoice) = 0;
    // Every hit, unsorted, appended to the caller's list.
    virtual void RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, int32_t layerMask,
                            int32_t triggerChoice, dynamic_array<RaycastHit>& hits) = 0;
    // The attached rigid body's game object when the collider has one, else the collider's; null
    // when the collider is gone.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit) = 0;
};
