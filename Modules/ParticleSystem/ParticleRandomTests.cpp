/*
 * Checks the four-lane particle random generator against fixed words and floats, against its own
 * whole stream and against the scalar Rand. The macro wraps a FloatX4 namespace in a struct that
 * takes and returns plain arrays, so that one set of typed tests runs on every type in Backends.
 * Comparisons are exact, so a backend that differs in the last bit of a float fails.
 */
#include "Modules/ParticleSystem/FloatX4.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"

#include <gtest/gtest.h>

namespace
{
// Values added to the seed, wrapping at 32 bits, so that one seed gives a separate stream for each
// use: seed 0xFFFFFFFF with kOrbital starts from 0xD1293BAB.
constexpr uint32_t kOrbital = 0xD1293BACu;
constexpr uint32_t kOrbitalOffset = 0x348BBBC3u;
constexpr uint32_t kRadial = 0xCAB3921Du;
constexpr uint32_t kLinear = 0xE0FBD834u;
constexpr uint32_t kSpeedModifier = 0xBA821F34u;

struct StreamCase
{
    uint32_t seed;
    uint32_t use;
    // The first three draws of the stream, expected alike in all four lanes because the seed is
    // splatted.
    uint32_t words[3];
    float floats[3]; // 0 where not checked
};

// A word and its float agree through the low 23 bits: 0xE1172763 keeps 0x172763, which is 1517411,
// and 1517411 / 8388607 is about 0.18089.
constexpr StreamCase kStreams[] = {
    {0u, kOrbital, {0xE1172763u, 0x1ABD14E2u, 0x1ECD39DDu}, {0.18088950f, 0.47719985f, 0.60332841f}},
    {0u, kOrbitalOffset, {0x8F956863u, 0xEC70118Fu, 0xF1E73A0Cu}, {0.16724814f, 0.87553596f, 0.80645907f}},
    {0xFFFFFFFFu, kOrbital, {0x96AAFA0Eu, 0xCD7AAE6Eu, 0xFDEA57D8u}, {}},
    {0x12345678u, kLinear, {0x90689912u, 0x8264085Fu, 0x3A49D874u}, {}},
};

template <typename Words> void ExpectStream(const StreamCase& c)
{
    uint32_t words[3][4];
    float floats[3][4];
    uint32_t first[4];
    float firstFloat[4];
    // The words and floats come from two equal streams, so words[k] and floats[k] belong to the
    // same draw.
    Words::Run(c.seed, c.use, words, floats, first, firstFloat);
    for (int lane = 0; lane < 4; ++lane)
    {
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(words[k][lane], c.words[k]) << std::hex << c.seed << " " << c.use << " output " << k;
            // An entry of 0 skips the check, so an expected float of exactly 0 cannot be listed.
            if (c.floats[k] != 0.0f)
            {
                EXPECT_EQ(floats[k][lane], c.floats[k]) << c.seed << " output " << k;
            }
        }
        EXPECT_EQ(first[lane], c.words[0]);
        // Compared with the stream's own float, so this also covers the entries without listed
        // floats.
        EXPECT_EQ(firstFloat[lane], floats[0][lane]);
    }
}

// The using directives sit inside the function bodies, so the same names resolve to a different
// namespace in each struct. Run makes two streams from one seed because a draw moves its stream
// on. Lanes takes four separate seeds, where Run gives every lane the same one.
#define VORUN_PARTICLE_RANDOM_BACKEND(Name, Namespace)                                                                 \
    struct Name                                                                                                        \
    {                                                                                                                  \
        static void Run(uint32_t seed, uint32_t use, uint32_t words[3][4], float floats[3][4], uint32_t first[4],      \
                        float firstFloat[4])                                                                           \
        {                                                                                                              \
            using namespace Namespace;                                                                                 \
            ParticleRandom a(SplatUInt(seed), use), b(SplatUInt(seed), use);                                           \
            for (int k = 0; k < 3; ++k)                                                                                \
            {                                                                                                          \
                StoreUInt(words[k], a.NextWord());                                                                     \
                Store(floats[k], b.NextFloat());                                                                       \
            }                                                                                                          \
            StoreUInt(first, ParticleRandom::FirstWord(SplatUInt(seed), use));                                         \
            Store(firstFloat, ParticleRandom::FirstFloat(SplatUInt(seed), use));                                       \
        }                                                                                                              \
        static void Lanes(const uint32_t seeds[4], uint32_t use, float firsts[4], float nexts[4])                      \
        {                                                                                                              \
            using namespace Namespace;                                                                                 \
            Store(firsts, ParticleRandom::FirstFloat(LoadUInt(seeds), use));                                           \
            ParticleRandom stream(LoadUInt(seeds), use);                                                               \
            Store(nexts, stream.NextFloat());                                                                          \
        }                                                                                                              \
        static void Multiply(const uint32_t a[4], const uint32_t b[4], uint32_t out[4])                                \
        {                                                                                                              \
            using namespace Namespace;                                                                                 \
            StoreUInt(out, LoadUInt(a) * LoadUInt(b));                                                                 \
        }                                                                                                              \
        static void WordToFloat(const uint32_t w[4], float out[4])                                                     \
        {                                                                                                              \
            using namespace Namespace;                                                                                 \
            Store(out, RandomWordToFloat(LoadUInt(w)));                                                                \
        }                                                                                                              \
    }

VORUN_PARTICLE_RANDOM_BACKEND(PlainRandom, FloatX4Plain);
#if VORUN_FLOATX4_HAS_SSE2
// Backends below must list this struct under the same condition, or it would name a type that does
// not exist.
VORUN_PARTICLE_RANDOM_BACKEND(SSE2Random, FloatX4SSE2);
using Backends = ::testing::Types<PlainRandom, SSE2Random>;
#else
using Backends = ::testing::Types<PlainRandom>;
#endif

template <typename Backend> class ParticleRandomTest : public ::testing::Test
{
};
// Must follow the fixture and come before the first TYPED_TEST.
TYPED_TEST_SUITE(ParticleRandomTest, Backends);

TYPED_TEST(ParticleRandomTest, StreamsGiveTheWorkedWords)
{
    for (const StreamCase& c : kStreams)
        ExpectStream<TypeParam>(c);
    uint32_t words[3][4];
    float floats[3][4], firstFloat[4];
    uint32_t first[4];
    TypeParam::Run(0u, kRadial, words, floats, first, firstFloat);
    // Lane 0 stands for all four, since the seed is the same in each.
    EXPECT_EQ(first[0], 0x54202F25u);
    EXPECT_EQ(firstFloat[0], 0.25143877f);
    TypeParam::Run(0x12345678u, kSpeedModifier, words, floats, first, firstFloat);
    EXPECT_EQ(first[0], 0xD95203C4u);
    EXPECT_EQ(firstFloat[0], 0.64073998f);
}

// The shortcut equals the first draw of the whole stream, lane by lane, and equals the scalar
// generator the other modules use.
TYPED_TEST(ParticleRandomTest, FirstFloatIsTheFirstDraw)
{
    // A fixed start makes the 8000 seeds the same on every run, so a failure can be repeated.
    uint32_t seed = 0x9E3779B9u;
    for (int i = 0; i < 2000; ++i)
    {
        uint32_t seeds[4];
        // seed carries the chain from lane to lane and round to round, so the lanes differ and a
        // value in the wrong lane shows up.
        for (uint32_t& s : seeds)
            s = seed = seed * 747796405u + 2891336453u;
        const uint32_t use = seed ^ 0xA5A5A5A5u;
        float firsts[4], nexts[4];
        TypeParam::Lanes(seeds, use, firsts, nexts);
        for (int lane = 0; lane < 4; ++lane)
        {
            ASSERT_EQ(firsts[lane], nexts[lane]) << seeds[lane] << " " << use;
            // Ties the lanes to the scalar generator, whose whole seed is the particle's seed plus
            // use, wrapped.
            ASSERT_EQ(firsts[lane], Rand(seeds[lane] + use).GetFloat());
        }
    }
}

TYPED_TEST(ParticleRandomTest, LaneArithmeticWrapsAndMapsTheLowBits)
{
    // With the upper bits dropped, lane 0 multiplies to 1 and lane 1 to 0x80000003. SSE2 has no
    // single instruction for the low halves of four 32-bit products, so the lanes carry different
    // cases to show a half lost or misplaced.
    const uint32_t a[4] = {0xFFFFFFFFu, 0x80000001u, 1812433253u, 0u};
    const uint32_t b[4] = {0xFFFFFFFFu, 3u, 1812433253u, 0xDEADBEEFu};
    uint32_t product[4];
    TypeParam::Multiply(a, b, product);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(product[lane], a[lane] * b[lane]);

    struct FloatCase
    {
        uint32_t word;
        float value;
    };
    // A word maps to its low 23 bits divided by 8388607: 0x00400000 gives 4194304 / 8388607, just
    // above one half, and 0x007FFFFF gives exactly 1.
    const FloatCase cases[4] = {
        {0xFF800000u, 0.0f},        // low 23 bits clear
        {0x007FFFFFu, 1.0f},        // the only word reaching 1
        {0xFFFFFFFEu, 0.99999988f}, // upper bits play no part
        {0x00400000u, 0.50000006f},
    };
    uint32_t words[4];
    float values[4];
    for (int lane = 0; lane < 4; ++lane)
        words[lane] = cases[lane].word;
    TypeParam::WordToFloat(words, values);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(values[lane], cases[lane].value) << std::hex << cases[lane].word;
}
} // namespace
