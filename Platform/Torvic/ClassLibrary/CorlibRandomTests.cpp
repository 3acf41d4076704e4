/*
 * Pins the generator to known first draws, compares equal seeds with each other, and holds the
 * ranged and floating-point draws to their bounds. The runtime is initialised before the first
 * generator is created, and the later range checks go on drawing from one generator seeded with 7.
 */
#include "Platform/Torvic/ClassLibrary/CorlibRandom.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace CorlibRandomTests
{
using Managed::System::Random;

Random* Seeded(int32_t seed) { return Random::New(seed); }

// One seed, one sequence, whatever else runs; the class library's first values for seed 0.
TEST(CorlibRandom, ASeedGivesItsOwnSequenceWithinTheAskedRanges)
{
    torvic_init("TORVIC Root Domain", nullptr);
    // The class library's first draws; a negative seed and its opposite share one sequence.
    const struct
    {
        int32_t seed, first, second;
    } known[] = {{0, 1559595546, 1755192844}, {1, 534011718, 237820880}, {-1, 534011718, 237820880}};
    for (const auto& k : known)
    {
        Random* random = Seeded(k.seed);
        EXPECT_EQ(random->Next(), k.first) << k.seed;
        EXPECT_EQ(random->Next(), k.second) << k.seed;
    }
    // A double is the first draw divided by INT32_MAX: 1559595546 / 2147483647, about 0.726.
    EXPECT_DOUBLE_EQ(Seeded(0)->NextDouble(), 1559595546.0 / INT32_MAX);

    for (const int32_t seed : {1, -1, 42, INT32_MIN, INT32_MAX})
    {
        Random* a = Seeded(seed);
        Random* b = Seeded(seed);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(a->Next(), b->Next()) << seed;
    }
    // INT32_MIN has no positive counterpart in int32_t; it is expected to share INT32_MAX's
    // sequence.
    EXPECT_EQ(Seeded(INT32_MIN)->Next(), Seeded(INT32_MAX)->Next());
    EXPECT_NE(Seeded(1)->Next(), Seeded(2)->Next());

    struct Range
    {
        int32_t min, max;
    };
    Random* random = Seeded(7);
    // {0, 1} and {10, 11} leave a single possible value, while INT32_MIN to INT32_MAX is
    // 4294967295 wide, more than int32_t holds.
    for (const Range r : {Range{0, 1}, Range{-5, 5}, Range{10, 11}, Range{INT32_MIN, INT32_MAX}, Range{-3, 0}})
        for (int i = 0; i < 500; ++i)
        {
            const int32_t value = random->Next(r.min, r.max);
            ASSERT_GE(value, r.min);
            ASSERT_LT(value, r.max);
        }
    // An empty range gives its lower bound and raises nothing.
    EXPECT_EQ(random->Next(5, 5), 5);
    EXPECT_EQ(random->Next(0), 0);
    for (int i = 0; i < 500; ++i)
    {
        const double d = random->NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    EXPECT_EQ(CorlibRaisedClassName([&] { random->Next(-1); }), "ArgumentOutOfRangeException");
    EXPECT_EQ(CorlibRaisedClassName([&] { random->Next(2, 1); }), "ArgumentOutOfRangeException");
}
} // namespace CorlibRandomTests
