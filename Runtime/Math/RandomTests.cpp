/*
 * Pins the random generators to exact numbers. The scalar generator is compared word by word with
 * tabulated states and outputs, and its float form is then tied to the low bits of the same output
 * stream. The four-lane generator is checked by running it in lockstep with four scalar
 * generators. The last test recovers the global generator's seed by trying recent clock values.
 */
#include "Runtime/Math/Random.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(Random, SeedAndSequences)
{
    struct Case
    {
        // In the rows for 0 and 0xFFFFFFFF the second state word is the seed times 1812433253 plus
        // 1, modulo 2^32: 0 gives 1, and 0xFFFFFFFF gives 0x93f8769c.
        uint32_t seed;
        uint32_t state[4];
        uint32_t sequence[5];
    };
    // Worked out independently of this implementation.
    const Case cases[] = {
        {0, {0x0, 0x1, 0x6c078966, 0x714acb3f}, {0x714ac516, 0x714ac336, 0x215638c0, 0x6621ce6, 0x21270b49}},
        {1, {0x1, 0x6c078966, 0x714acb3f, 0xdbffe6dc}, {0xdbfff5aa, 0x8be31b0a, 0xacd72a7a, 0x883af03a, 0xac4c1632}},
        {12345,
         {0x3039, 0x7770877e, 0x3459e2b7, 0x28cb6134},
         {0x294b1dec, 0xdaf324cc, 0x2144297f, 0x52f52ea2, 0x2320fd6d}},
        {0xFFFFFFFFu,
         {0xffffffff, 0x93f8769c, 0x66c4478d, 0x695afa2},
         {0x695a888, 0x56897250, 0x1235af23, 0xb976fa78, 0x120cd436}},
    };
    for (const Case& c : cases)
    {
        Rand r(c.seed);
        EXPECT_EQ(r.x, c.state[0]);
        EXPECT_EQ(r.y, c.state[1]);
        EXPECT_EQ(r.z, c.state[2]);
        EXPECT_EQ(r.w, c.state[3]);
        for (uint32_t expected : c.sequence)
            EXPECT_EQ(expected, r.Get());
    }
    // Seed 0: the first output is w ^ (w >> 19).
    Rand r;
    r.SetSeed(0);
    // The shift gives 0xe29, and 0x714acb3f ^ 0xe29 is 0x714ac516, the first tabulated output for
    // seed 0.
    EXPECT_EQ(1900727103u ^ (1900727103u >> 19), r.Get());
}

TEST(Random, GetFloatUsesTheLow23Bits)
{
    Rand r(0);
    // The mask leaves 0x4ac516, or 4900118, which scales to about 0.58414.
    EXPECT_FLOAT_EQ((0x714ac516u & 0x7FFFFF) * 1.1920930e-07f, r.GetFloat());
    // All 23 bits set map to 1 within rounding.
    EXPECT_NEAR(0x7FFFFF * 1.1920930e-07f, 1.0f, 1e-6f);
    for (int i = 0; i < 1000; ++i)
    {
        float f = r.GetFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f + 1e-6f);
    }
}

TEST(Random, Rand4LanesAreSeededApartAndStepLikeRand)
{
    Rand4 unseeded;
    EXPECT_EQ(unseeded.x[3], 0u);
    EXPECT_EQ(unseeded.y[2], 1u);
    EXPECT_EQ(unseeded.z[1], 1812433254u);
    EXPECT_EQ(unseeded.w[0], 1900727103u);

    // The largest seed makes the lane offsets wrap: 0xFFFFFFFF + 367 becomes 366.
    for (uint32_t seed : {0u, 1000u, 0xFFFFFFFFu})
    {
        Rand4 state;
        Rand4::SetSeed(state, seed);
        Rand expected[4] = {Rand(seed), Rand(seed + 367u), Rand(seed + 734u), Rand(seed + 1101u)};
        for (uint32_t lane = 0; lane < 4; ++lane)
        {
            EXPECT_EQ(state.x[lane], expected[lane].x);
            EXPECT_EQ(state.w[lane], expected[lane].w);
        }
        // Draws alternate between the integer and float forms; each advances every lane once.
        for (int draw = 0; draw < 64; ++draw)
        {
            if (draw % 2 == 0)
            {
                uint32_t bits[4];
                state.GetUInt(bits);
                for (int lane = 0; lane < 4; ++lane)
                    ASSERT_EQ(bits[lane], expected[lane].Get()) << seed << " " << draw << " " << lane;
            }
            else
            {
                float values[4];
                state.GetFloat(values);
                // Exact equality, so the lane form has to round just as the scalar form does.
                for (int lane = 0; lane < 4; ++lane)
                    ASSERT_EQ(values[lane], expected[lane].GetFloat()) << seed << " " << draw << " " << lane;
            }
        }
    }
}

TEST(Random, GlobalRandIsSeededFromTheClockAtStartup)
{
    // The test runner starts the runtime, which seeds the generator with the time in seconds;
    // the window only has to contain the start of this process.
    const Rand global = GetGlobalRand();
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
    bool matches = false;
    // Tries one seed per second over the past 24 hours. A match needs the state as it was right
    // after seeding, so an earlier draw from the global generator would make this fail.
    for (uint32_t t = now - 24 * 3600; t <= now && !matches; ++t)
        matches = Rand(t).x == global.x && Rand(t).y == global.y && Rand(t).w == global.w;
    EXPECT_TRUE(matches);
}
