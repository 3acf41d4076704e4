#pragma once
// The script-facing particle record, shared byte for byte with compiled managed code, and its
// conversion from and to the particle store.
#include "Modules/ParticleSystem/ParticleStore.h"

#include <cstddef>
#include <cstdint>

struct ParticleRecord
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f initialVelocity;
    Vector3f axisOfRotation;
    Vector3f rotation; // radians
    Vector3f angularVelocity;
    Vector3f startSize;
    ColorRGBA32 startColor;
    uint32_t randomSeed;
    float remainingLifetime;
    float startLifetime;
    float subEmitterAccumulators[2];
};
static_assert(sizeof(ParticleRecord) == 120, "the managed side shares this layout");
static_assert(offsetof(ParticleRecord, startColor) == 96);
static_assert(offsetof(ParticleRecord, remainingLifetime) == 104);
static_assert(offsetof(ParticleRecord, subEmitterAccumulators) == 112);

// Records of particles first .. first + count - 1; attributes without a stream read as their
// absent values (axis (0, 0, 1), sizes equal to x, the rest 0).
void GetParticleRecords(const ParticleStore& store, ParticleRecord* records, size_t count, size_t first);
// The inverse into particles first ..; streams that are absent are left alone.
void SetParticleRecords(ParticleStore& store, const ParticleRecord* records, size_t count, size_t first);
