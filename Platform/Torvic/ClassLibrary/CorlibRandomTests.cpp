#include "Platform/Torvic/ClassLibrary/CorlibRandom.h"

#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
using Managed::System::Random;

class CorlibRandom : public ::testing::Test
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
};

// The first draws of known seeds, as the class library's generator gives them on every platform.
TEST_F(CorlibRandom, ASeedGivesItsKnownSequence)
{
    struct Case
    {
        int32_t seed;
        int32_t first;
        int32_t second;
    };
    const Case cases[] = {
        {0, 1559595546, 1755192844},
        {1, 534011718, 237820880},
        // A negative seed and its opposite share one sequence.
        {-1, 534011718, 237820880},
    };
    for (const Case& c : cases)
    {
        Random* random = Random::New(c.seed);
        EXPECT_EQ(random->Next(), c.first) << c.seed;
        EXPECT_EQ(random->Next(), c.second) << c.seed;
    }
    EXPECT_DOUBLE_EQ(Random::New(0)->NextDouble(), 1559595546.0 / std::numeric_limits<int32_t>::max());
}

// Seeds far from the generator's constant make its differences wrap around, as managed arithmetic does.
TEST_F(CorlibRandom, DrawsStayInRangeForExtremeSeeds)
{
    for (const int32_t seed : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 161803398})
    {
        Random* random = Random::New(seed);
        for (int i = 0; i < 1000; ++i)
        {
            const double d = random->NextDouble();
            ASSERT_GE(d, 0.0) << seed;
            ASSERT_LT(d, 1.0) << seed;
        }
    }
}
} // namespace
