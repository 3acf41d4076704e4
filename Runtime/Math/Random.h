#pragma once

#include <cstdint>

// xorshift128. Not thread-safe: each instance belongs to one thread or one job at a time.
class Rand
{
  public:
    explicit constexpr Rand(uint32_t seed = 0) { SetSeed(seed); }

    constexpr void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    constexpr uint32_t Get()
    {
        uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // In [0, 1]: 0x7FFFFF maps to 1 within rounding.
    constexpr float GetFloat() { return static_cast<float>(Get() & 0x7FFFFFu) * 1.1920930e-07f; }

    uint32_t x = 0, y = 0, z = 0, w = 0;
};

// Four independent generators stored word-major (four x, then four y, z and w) so that one
// step advances all lanes at once.
struct Rand4
{
    uint32_t x[4];
    uint32_t y[4];
    uint32_t z[4];
    uint32_t w[4];

    // Lane k is seeded like Rand::SetSeed(seed + 367 * k).
    static void SetSeed(Rand4& state, uint32_t seed);
};

static_assert(sizeof(Rand) == 16);
static_assert(sizeof(Rand4) == 64);

// The process-wide generator behind the managed random API, seeded from the current time in
// seconds at runtime start-up.
Rand& GetGlobalRand();
