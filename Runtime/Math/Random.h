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
// draw advances all lanes at once. Not thread-safe, like Rand.
struct Rand4
{
    uint32_t x[4];
    uint32_t y[4];
    uint32_t z[4];
    uint32_t w[4];

    // Every lane as Rand(0) leaves it.
    constexpr Rand4() : x{}, y{}, z{}, w{}
    {
        const Rand zero(0);
        for (int lane = 0; lane < 4; ++lane)
        {
            x[lane] = zero.x;
            y[lane] = zero.y;
            z[lane] = zero.z;
            w[lane] = zero.w;
        }
    }

    // Lane k is seeded like Rand::SetSeed(seed + 367 * k).
    static void SetSeed(Rand4& state, uint32_t seed);

    // One xorshift128 step in every lane; out gets the four new w.
    constexpr void GetUInt(uint32_t out[4])
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const uint32_t t = x[lane] ^ (x[lane] << 11);
            x[lane] = y[lane];
            y[lane] = z[lane];
            z[lane] = w[lane];
            w[lane] = w[lane] ^ (w[lane] >> 19) ^ t ^ (t >> 8);
            out[lane] = w[lane];
        }
    }
    // GetUInt mapped to [0, 1] per lane as Rand::GetFloat maps it.
    constexpr void GetFloat(float out[4])
    {
        uint32_t bits[4];
        GetUInt(bits);
        for (int lane = 0; lane < 4; ++lane)
            out[lane] = static_cast<float>(bits[lane] & 0x7FFFFFu) * 1.1920930e-07f;
    }
};

static_assert(sizeof(Rand) == 16);
static_assert(sizeof(Rand4) == 64);

// The process-wide generator behind the managed random API, seeded from the current time in
// seconds at runtime start-up.
Rand& GetGlobalRand();
