/*
 * Checks which positions and directions share a cache key, then stores and looks up values through
 * a real table. Keys are compared with one another and not with literal hashes, so the tests fix
 * the cell layout without fixing the hash output.
 */
#include "Runtime/Geometry/SpatialPlaneCache.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct DirectionCase
{
    Vector3f direction;
    int32_t code;
};

TEST(SpatialPlaneCache, DirectionCodeFollowsTheDominantAxis)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The zero vector ties on x and is not positive, so it gives 1. A NaN in x alone leaves y and
    // z tied at zero, which gives 3; with NaN in all three the choice falls through to z and gives
    // 5.
    const DirectionCase cases[] = {
        {{1, 0, 0}, 0}, {{-1, 0.5f, 0}, 1}, {{0.1f, 2, 0}, 2}, {{0, -2, 1}, 3},  {{0, 0, 1}, 4},       {{0, 0, -1}, 5},
        {{0, 0, 0}, 1}, {{1, 1, 1}, 0},     {{0, -1, -1}, 3},  {{nan, 0, 0}, 3}, {{nan, nan, nan}, 5},
    };
    for (const DirectionCase& c : cases)
        EXPECT_EQ(SpatialPlaneCache::DirectionCode(c.direction), c.code)
            << c.direction.x << ", " << c.direction.y << ", " << c.direction.z;
}

TEST(SpatialPlaneCache, CellsAreFourTimesTallerThanWide)
{
    const Vector3f up(0, 1, 0);
    const float size = 2.0f;
    const int64_t key = SpatialPlaneCache::MakeKey({0.5f, 0.5f, 0.5f}, up, size);
    EXPECT_EQ(SpatialPlaneCache::MakeKey({1.9f, 7.9f, 1.9f}, up, size), key);
    EXPECT_NE(SpatialPlaneCache::MakeKey({2.0f, 0.5f, 0.5f}, up, size), key);
    EXPECT_NE(SpatialPlaneCache::MakeKey({0.5f, 8.0f, 0.5f}, up, size), key);
    // -0.1 must land in the cell below zero; rounding toward zero would merge it with the cell of
    // 0.5.
    EXPECT_NE(SpatialPlaneCache::MakeKey({0.5f, 0.5f, -0.1f}, up, size), key);
    EXPECT_NE(SpatialPlaneCache::MakeKey({0.5f, 0.5f, 0.5f}, -up, size), key);
}

TEST(SpatialPlaneCache, StoreOverwritesAndLookupCopiesOut)
{
    SpatialPlaneCacheTable cache;
    const Vector3f position(3, 4, 5);
    const Vector3f direction(0, 0, -1);
    Vector3f a(9, 9, 9), b(9, 9, 9);
    int32_t i = 9, j = 9;
    EXPECT_FALSE(SpatialPlaneCache::Lookup(cache, position, direction, a, b, i, j, 1.0f));
    EXPECT_EQ(a, Vector3f(9, 9, 9));

    EXPECT_TRUE(SpatialPlaneCache::Store(cache, position, direction, {1, 2, 3}, {4, 5, 6}, 7, 8, 1.0f));
    EXPECT_TRUE(SpatialPlaneCache::Store(cache, position, direction, {1, 2, 3}, {4, 5, 6}, 70, 80, 1.0f));
    // At size 1 a cell is 4 tall, so y = 4 and y = 4.5 share cell 1 and this position finds the
    // stored value.
    ASSERT_TRUE(SpatialPlaneCache::Lookup(cache, {3.5f, 4.5f, 5.5f}, direction, a, b, i, j, 1.0f));
    EXPECT_EQ(a, Vector3f(1, 2, 3));
    EXPECT_EQ(b, Vector3f(4, 5, 6));
    EXPECT_EQ(i, 70);
    EXPECT_EQ(j, 80);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_FALSE(SpatialPlaneCache::Lookup(cache, position, Vector3f(0, 0, 1), a, b, i, j, 1.0f));
}

TEST(SpatialPlaneCache, NonFiniteCoordinatesGiveAKeyWithoutOverflow)
{
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3f dir(1, 0, 0);
    // Values beyond the integer cell range must share its end cell: infinity with 3e38, and NaN
    // with minus infinity.
    EXPECT_EQ(SpatialPlaneCache::MakeKey({inf, 0, 0}, dir, 1.0f), SpatialPlaneCache::MakeKey({3e38f, 0, 0}, dir, 1.0f));
    EXPECT_EQ(SpatialPlaneCache::MakeKey({std::numeric_limits<float>::quiet_NaN(), 0, 0}, dir, 1.0f),
              SpatialPlaneCache::MakeKey({-inf, 0, 0}, dir, 1.0f));
}
} // namespace
