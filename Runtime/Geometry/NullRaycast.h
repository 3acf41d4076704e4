#pragma once
// Test-only: a raycast interface that finds nothing (no hits, no particle collisions), for fakes
// that override only what their tests look at.
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Geometry/PhysicsRecords.h"
#include "Runtime/Math/Vector3.h"

class NullRaycast : public IRaycast
{
  public:
    void ParticleCollision(const float*, const ParticleCollisionBlock*, int32_t, const ParticleCollisionParameters&,
                           dynamic_array<ParticleCollisionInfo>&, dynamic_array<ParticleForce>&) override
    {
    }
    void ApplyParticleForces(const dynamic_array<ParticleForce>&) override {}
    void ParticleOverlapTest(ParticleOverlapBlock*, int32_t, Collider* const*, int32_t) override {}
    bool Raycast(const Vector3f&, const Vector3f&, RaycastHit&, float, int32_t, int32_t) override { return false; }
    void RaycastAll(const Vector3f&, const Vector3f&, float, int32_t, int32_t, dynamic_array<RaycastHit>&) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
};
