/*
 * Checks corner order and point distance for the center form of the box, and growth by points for
 * the min/max form. Expected values are worked out by hand.
 */
#include "Runtime/Geometry/AABB.h"

#include "Runtime/Geometry/GeometryTestHelpers.h"
#include "Runtime/Geometry/MinMaxAABB.h"

#include <cmath>
#include <limits>

TEST(AABB, CornersRunXFastestThenYThenZWithMinusFirst)
{
    // The box spans 9 to 11, 18 to 22 and 27 to 33. These small whole numbers are exact in float,
    // so plain equality works.
    const AABB box(Vector3f(10.0f, 20.0f, 30.0f), Vector3f(1.0f, 2.0f, 3.0f));
    const Vector3f expected[8] = {{9, 18, 27}, {11, 18, 27}, {9, 22, 27}, {11, 22, 27},
                                  {9, 18, 33}, {11, 18, 33}, {9, 22, 33}, {11, 22, 33}};
    Vector3f corners[8];
    box.GetCorners(corners);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << "corner " << i;

    // Both box types must number their corners alike, so the same table serves for each.
    MinMaxAABB minMax(box.GetMin(), box.GetMax());
    minMax.GetCorners(corners);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << "min/max corner " << i;
}

TEST(AABB, SqrDistanceSumsTheOutsideDistancePerAxis)
{
    struct Case
    {
        const char* name;
        AABB box;
        Vector3f point;
        float expected;
    };
    // Spans 0 to 2 on each axis. The point (3, -2, 4) lies 1, 2 and 2 outside, which gives 1 + 4 +
    // 4 = 9.
    const AABB unit(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    const Case cases[] = {
        {"inside", unit, {1.5f, 0.5f, 1.0f}, 0.0f},
        {"on a face", unit, {2.0f, 1.0f, 1.0f}, 0.0f},
        {"on a corner", unit, {0.0f, 0.0f, 2.0f}, 0.0f},
        {"beyond one face", unit, {5.0f, 1.0f, 1.0f}, 9.0f},
        {"beyond the min side", unit, {-2.0f, 1.0f, 1.0f}, 4.0f},
        {"beyond a corner", unit, {3.0f, -2.0f, 4.0f}, 1.0f + 4.0f + 4.0f},
        {"zero extent is a point", AABB(Vector3f(1, 2, 3), Vector3f::zero), {2.0f, 4.0f, 5.0f}, 1.0f + 4.0f + 4.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SqrDistanceToAABB(c.point, c.box), c.expected) << c.name;
}

TEST(MinMaxAABB, StartsEmptyAndGrowsByPointsIgnoringNaN)
{
    MinMaxAABB box;
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(box.m_Min, Vector3f(inf, inf, inf));
    EXPECT_EQ(box.m_Max, Vector3f(-inf, -inf, -inf));

    // Against the infinite start values the first point becomes both minimum and maximum.
    box.Encapsulate(Vector3f(1.0f, -2.0f, 3.0f));
    EXPECT_EQ(box.m_Min, Vector3f(1.0f, -2.0f, 3.0f));
    EXPECT_EQ(box.m_Max, Vector3f(1.0f, -2.0f, 3.0f));

    // The NaN leaves the x bounds at 1, while y and z of the same point still count: 5 raises the
    // y maximum and -1 lowers the z minimum.
    box.Encapsulate(Vector3f(std::nanf(""), 5.0f, -1.0f));
    EXPECT_EQ(box.m_Min, Vector3f(1.0f, -2.0f, -1.0f));
    EXPECT_EQ(box.m_Max, Vector3f(1.0f, 5.0f, 3.0f));
    EXPECT_EQ(box.GetCenter(), Vector3f(1.0f, 1.5f, 1.0f));
    EXPECT_EQ(box.GetExtent(), Vector3f(0.0f, 3.5f, 2.0f));
}
