/*
 * Checks the sphere builders against spheres known in advance, and checks their handling of flat
 * input by what a caller relies on: a finite sphere that holds the points. Centers and radii are
 * compared directly where the input fixes them. For the flat slices a shared helper tests
 * containment instead, and a separate limit on the radius rejects a sphere that is merely huge.
 */
#include "Runtime/Geometry/BoundingSphere.h"

#include "Runtime/Geometry/FrustumCorners.h"
#include "Runtime/Geometry/GeometryTestHelpers.h"

#include <cmath>

namespace
{
testing::AssertionResult SphereHoldsPoints(const Vector3f& center, float radius, const Vector3f* points, int count)
{
    // Must come before the loop: a comparison with NaN is false, so a NaN center or radius would
    // pass every distance test, and an infinite radius would hold anything.
    if (!std::isfinite(radius) || !std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z))
        return testing::AssertionFailure() << "sphere " << ToString(center) << " r " << radius << " is not finite";
    for (int i = 0; i < count; ++i)
    {
        const float distance = Magnitude(points[i] - center);
        // The relative part covers rounding on large spheres, the absolute part still leaves some
        // slack when the radius is 0, as for four equal points.
        if (distance > radius * (1.0f + 1e-5f) + 1e-5f)
            return testing::AssertionFailure() << "point " << i << " " << ToString(points[i]) << " lies " << distance
                                               << " from the center, radius " << radius;
    }
    return testing::AssertionSuccess();
}
} // namespace

TEST(BoundingSphere, CircumsphereRecoversSpheresThroughFourPoints)
{
    Vector3f center;
    float radius;
    // Alternate corners of the cube -1..1, each sqrt(3) from the origin, so the cube's own sphere
    // is the only one through them.
    EXPECT_TRUE(CircumsphereOfFourPoints({1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}, center, radius));
    EXPECT_VECTOR_NEAR(center, Vector3f(0, 0, 0), 1e-6f);
    EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-6f);

    // Points on known spheres, some far from the origin and some small.
    TestRandom random(3);
    for (int i = 0; i < 100; ++i)
    {
        const Vector3f expectedCenter = random.Vector(-1000, 1000);
        const float expectedRadius = random.Range(0.5f, 50);
        Vector3f points[4];
        for (Vector3f& p : points)
        {
            // The polar angle stays clear of 0 and pi, where every azimuth gives the same point
            // and the four draws would bunch together.
            const float polar = random.Range(0.2f, 2.9f), azimuth = random.Range(0, 6.28f);
            p = expectedCenter +
                Vector3f(std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth), std::cos(polar)) *
                    expectedRadius;
        }
        if (!CircumsphereOfFourPoints(points[0], points[1], points[2], points[3], center, radius))
            continue; // the draw happened to be nearly flat
        // Grows with the radius, from 0.003 at 0.5 to about 0.1 at 50. Floats near 1000 are about
        // 6e-5 apart, and a draw that is close to flat magnifies that rounding in the solved
        // center.
        const float tolerance = 2e-3f * (1 + expectedRadius);
        EXPECT_VECTOR_NEAR(center, expectedCenter, tolerance) << i;
        EXPECT_NEAR(radius, expectedRadius, tolerance) << i;
    }
}

TEST(BoundingSphere, CoplanarPointsGiveAFiniteEnclosingSphere)
{
    struct Case
    {
        const char* name;
        Vector3f points[4];
        Vector3f center;
        float radius;
    };
    // Each expected sphere sits midway between the two points farthest apart: (0, 0, 0) and (4, 2,
    // 4) are 6 apart, giving center (2, 1, 2) and radius 3. Four equal points have determinant and
    // limit both 0, which the strict comparison still counts as flat. The last case has a
    // determinant of about 1e-5 against a limit of about 2.8e-3 (1e-6 times 14.14 cubed), so it is
    // flat without being exactly zero.
    const Case cases[] = {
        {"square", {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}, {0, 0, 0}, std::sqrt(2.0f)},
        {"tilted rectangle", {{0, 0, 0}, {4, 0, 4}, {4, 2, 4}, {0, 2, 0}}, {2, 1, 2}, 3},
        {"line", {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {2, 2, 2}}, {1.5f, 1.5f, 1.5f}, 1.5f * std::sqrt(3.0f)},
        {"one point four times", {{5, 6, 7}, {5, 6, 7}, {5, 6, 7}, {5, 6, 7}}, {5, 6, 7}, 0},
        {"flat within float rounding",
         {{1000, 0, 0.1f}, {1000, 10, 0.1f}, {1010, 10, 0.1f}, {1010, 0, 0.1000001f}},
         {1005, 5, 0.1f},
         5 * std::sqrt(2.0f)},
    };
    for (const Case& c : cases)
    {
        Vector3f center;
        float radius;
        EXPECT_FALSE(CircumsphereOfFourPoints(c.points[0], c.points[1], c.points[2], c.points[3], center, radius))
            << c.name;
        EXPECT_TRUE(SphereHoldsPoints(center, radius, c.points, 4)) << c.name;
        EXPECT_VECTOR_NEAR(center, c.center, 1e-4f) << c.name;
        EXPECT_NEAR(radius, c.radius, 1e-4f) << c.name;
    }
}

TEST(BoundingSphere, FrustumSliceTakesTheFirstSphereThatHoldsTheProbeCorners)
{
    struct Case
    {
        const char* name;
        Vector3f corners[8];
        Vector3f center;
        float radius;
    };
    // The far diagonal is tried first, then the edge from corner 0 to 3, then the sphere through
    // all four. In the first case corners 0 and 3 lie at squared distance 83 from (0, 0, -10),
    // within 200. In the cube corner 0 is at 6 against 2, and corner 5 at 9 against 1, so both
    // early choices fail.
    const Case cases[] = {
        // The far face diagonal from corner 5 to 7 holds the small near face.
        {"wide far face",
         {{-1, -1, -1},
          {1, -1, -1},
          {1, 1, -1},
          {-1, 1, -1},
          {-10, -10, -10},
          {10, -10, -10},
          {10, 10, -10},
          {-10, 10, -10}},
         {0, 0, -10},
         std::sqrt(200.0f)},
        // The edge from corner 0 to 3 is long enough to hold corners 5 and 7.
        {"tall near edge",
         {{-1, -10, 0}, {1, -10, 0}, {1, 10, 0}, {-1, 10, 0}, {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
         {-1, 0, 0},
         10},
        // A cube: neither holds, the sphere through corners 0, 3, 5, 7 is the cube's.
        {"cube",
         {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
         {0, 0, 0},
         std::sqrt(3.0f)},
    };
    for (const Case& c : cases)
    {
        Vector3f center;
        float radius;
        BoundingSphereOfFrustumSlice(c.corners, center, radius);
        EXPECT_VECTOR_NEAR(center, c.center, 1e-5f) << c.name;
        EXPECT_NEAR(radius, c.radius, 1e-5f) << c.name;
    }
}

TEST(BoundingSphere, FlatSliceGivesAFiniteSphereAroundIt)
{
    // Slices of zero depth: all eight corners lie in one plane, neither diagonal sphere holds
    // its probe corners. The second frustum's faces are lopsided, so corner 2 lies outside any
    // sphere around corners 0, 3, 5 and 7 alone.
    const Vector3f skewed[8] = {{-1, -2, -1},   {3, -2, -1},    {3, 2, -1},    {-1, 2, -1},
                                {-4, -10, -20}, {36, -10, -20}, {36, 10, -20}, {-4, 10, -20}};
    const Vector3f lopsided[8] = {{0, 0, 0},  {4, 0, 0},  {9, 7, 0},  {1, 4, 0},
                                  {0, 0, -4}, {4, 0, -4}, {9, 7, -4}, {1, 4, -4}};
    for (const Vector3f* frustum : {skewed, lopsided})
    {
        Vector3f slice[8];
        // Equal start and end fractions put the near and far faces of the slice in the same place.
        SliceFrustumCorners(frustum, 0.37f, 0.37f, slice);
        Vector3f center;
        float radius;
        BoundingSphereOfFrustumSlice(slice, center, radius);
        EXPECT_TRUE(SphereHoldsPoints(center, radius, slice, 8));
        // Containment alone would accept any oversized sphere. The lopsided slice's farthest
        // corners are about 11.4 apart, so a tight radius is near 5.7.
        EXPECT_LT(radius, 20.0f);
    }
}
