#pragma once
// Collisions of particles with planes or the scene's colliders.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

#include <cstdint>

class CollisionModule : public ParticleSystemModule
{
  public:
    explicit CollisionModule(MemLabelId label) : m_Dampen(label), m_Bounce(label), m_EnergyLossOnCollision(label)
    {
        Reset();
    }
    static const char* GetTypeString() { return "CollisionModule"; }

    // The defaults of a new component.
    void Reset()
    {
        enabled = false;
        type = kCollisionTypePlanes;
        quality = 0;
        collisionMode = 0;
    }

    static constexpr int32_t kCollisionTypePlanes = 0;
    static constexpr int32_t kCollisionTypeWorld = 1;

    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLossOnCollision;
    int32_t type = kCollisionTypePlanes;
    // 0 high (every particle queries), 1 medium, 2 low (every fifth frame); both share the budget.
    int32_t quality = 0;
    // 0: 3D; others name the 2D query interface, which this system does not have.
    int32_t collisionMode = 0;
};
