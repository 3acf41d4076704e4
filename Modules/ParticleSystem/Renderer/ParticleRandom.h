#pragma once
// The particle renderer's random value of a 32-bit input: the same value for the same particle
// every frame, in [0, 1] (the largest input bits give exactly 1). Pure.
#include <cstdint>

inline float ParticleRandomValue(uint32_t x)
{
    const uint32_t w = x * 1790253981u + 1900727103u;
    const uint32_t t = x ^ (x << 11);
    const uint32_t r = ((w ^ t ^ (t >> 8)) & 0x7FFFFFu) ^ (w >> 19);
    return static_cast<float>(r) * 1.1920930e-7f;
}
