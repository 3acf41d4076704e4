#pragma once
// What a sub-emitter emission reads of the particle that spawns it, and the request that carries
// it to the sub-emitter system. Update jobs.
#include "Modules/ParticleSystem/ParticleInheritedProperties.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;
struct ParticleEmissionState;
struct ParticlePlaybackState;
struct ParticleSystemMainSettings;
class ParticleSystemModules;

// One parent particle as read from its store.
struct ParticleSubEmitterParent
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    ColorRGBA32 color;
    Vector3f size;
    float remainingLifetime;
    Vector3f rotation;
    Vector3f axisOfRotation;
    uint32_t randomSeed;
};

// Particles for a sub-emitter system, placed along its parent's world velocity.
struct ParticleSubEmitterRequest
{
    ParticleEmissionState* emission; // spacing and carry place the particles in time
    Vector3f position;               // world space
    Vector3f velocity;               // world space
    ParticleInheritedProperties inherited;
    Vector3f direction; // zero: the shape module sets the rotation axes
    uint64_t count;
    uint64_t rateCount; // of count; the rest are burst particles
    float timeStep;
    float normalizedTime;
    float remainingTime; // the new particles are fast-forwarded by this much
};

// Position, velocity and (with inherit flags) the rest of particle i of a system with these
// modules: its colour and size are the current ones, after its colour and size modules.
ParticleSubEmitterParent ReadSubEmitterParent(const ParticleStore& store, const ParticleSystemModules& modules,
                                              size_t i, bool withInheritance);
// The parent particle's world position and velocity (its velocity plus its animated velocity).
void CalculateParentSpaceTransform(const ParticleSubEmitterParent& parent, const ParticleSystemMainSettings& settings,
                                   const ParticlePlaybackState& state, Vector3f& position, Vector3f& velocity);
// Applies the inherit flags to the record; bit 3 makes lifetime the record's lifetime factor.
void CalculateInheritedProperties(ParticleInheritedProperties& properties, uint32_t inheritFlags,
                                  const ParticleSubEmitterParent& parent, float lifetime);
