#pragma once
// Test, fuzz and benchmark support: an active game object with a transform and a particle
// system, destroyed at the end of the scope, in an object model that registers the particle
// system class.
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

#include <array>

// A system that does not play on awake, with a fixed seed.
struct ParticleSystemObject
{
    ParticleSystemObject();
    ~ParticleSystemObject();
    ParticleSystemObject(const ParticleSystemObject&) = delete;
    ParticleSystemObject& operator=(const ParticleSystemObject&) = delete;

    GameObject& gameObject;
    Transform& transform;
    ParticleSystem& system;
};

// The particle count after the system is stepped n times by dt seconds while playing.
size_t StepPlaying(ParticleSystem& system, int n, float dt);

// The velocity module's eleven curves in their stored order: x, y, z, the orbital and offset trios,
// radial and the speed modifier.
std::array<MinMaxCurve*, 11> VelocityModuleCurves(VelocityModule& module);
