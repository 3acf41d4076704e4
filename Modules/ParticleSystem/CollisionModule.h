#pragma once
// Collisions of particles with planes or the scene's colliders.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

class CollisionModule : public ParticleSystemModule
{
  public:
    explicit CollisionModule(MemLabelId label) : m_Dampen(label), m_Bounce(label), m_EnergyLossOnCollision(label)
    {
        Reset();
    }
    static const char* GetTypeString() { return "CollisionModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }

    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLossOnCollision;
};
