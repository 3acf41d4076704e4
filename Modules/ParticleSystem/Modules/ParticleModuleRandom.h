#pragma once
// The per-particle random numbers of module properties: recomputed from the particle's seed and
// a constant of the property, so a particle gets the same values on every frame and different
// properties differ. Pure.
#include "Modules/ParticleSystem/FloatX4.h"

#include <cstdint>

// The constant of the rotation direction, shared by the main and both rotation modules so that a
// particle turns the same way under each.
inline constexpr uint32_t kParticleRotationDirectionSalt = 0xFF2BB1A4u;

// The first output of the stream of seed + k, in [0, 1] (exactly 1 when its low 23 bits are all
// set): ParticleRandom::FirstFloat of one lane.
inline float ParticleRandom01(uint32_t seed, uint32_t k)
{
    using namespace FloatX4Plain;
    return ParticleRandom::FirstFloat(SplatUInt(seed), k).v[0];
}

// The first three outputs, for the three axes of one property.
inline void ParticleRandom3(uint32_t seed, uint32_t k, float out[3])
{
    using namespace FloatX4Plain;
    ParticleRandom random(SplatUInt(seed), k);
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = random.NextFloat().v[0];
}
