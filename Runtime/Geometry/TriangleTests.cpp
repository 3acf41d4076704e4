/*
 * Checks triangle area and barycentric weights on hand-computed triangles, including degenerate
 * areas, points outside the triangle and the tie rule for the projection plane.
 */
#include "Runtime/Geometry/Triangle.h"

#include <gtest/gtest.h>

TEST(Triangle, AreaIsHalfTheCrossProductLength)
{
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(0, 4, 0)), 6.0f);
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(1, 1, 1), Vector3f(1, 4, 1), Vector3f(1, 1, 5)), 6.0f);
    // Collinear corners, and below them coincident ones, give a zero cross product and so a plain
    // zero area.
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)), 0.0f);
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(2, 2, 2), Vector3f(2, 2, 2), Vector3f(2, 2, 2)), 0.0f);
}

TEST(Triangle, BarycentricWeightsOfTheCornersAndOutsidePoints)
{
    // The normal is (2, -4, 8), so x-y is kept and d is 8. Its inverse is exact in floating point,
    // which lets the first two corners be compared without a tolerance.
    const Vector3f triangle[3] = {Vector3f(1, 0, 0), Vector3f(3, 1, 0), Vector3f(1, 4, 2)};
    EXPECT_EQ(GetBarycentricCoordinates(triangle, triangle[0]), Vector3f(1, 0, 0));
    EXPECT_EQ(GetBarycentricCoordinates(triangle, triangle[1]), Vector3f(0, 1, 0));
    const Vector3f third = GetBarycentricCoordinates(triangle, triangle[2]);
    EXPECT_NEAR(third.x, 0.0f, 1e-6f);
    EXPECT_NEAR(third.y, 0.0f, 1e-6f);
    EXPECT_NEAR(third.z, 1.0f, 1e-6f);

    // Inside: the weights rebuild the point; outside: beyond 0..1, still summing to 1.
    const Vector3f inside = triangle[0] * 0.2f + triangle[1] * 0.3f + triangle[2] * 0.5f;
    const Vector3f w = GetBarycentricCoordinates(triangle, inside);
    EXPECT_NEAR(w.x, 0.2f, 1e-5f);
    EXPECT_NEAR(w.y, 0.3f, 1e-5f);
    EXPECT_NEAR(w.z, 0.5f, 1e-5f);
    // Twice the second corner minus the first has weights -1, 2 and 0 by construction.
    const Vector3f outside = triangle[1] * 2.0f - triangle[0];
    const Vector3f o = GetBarycentricCoordinates(triangle, outside);
    EXPECT_NEAR(o.x, -1.0f, 1e-5f);
    EXPECT_NEAR(o.y, 2.0f, 1e-5f);
    EXPECT_NEAR(o.x + o.y + o.z, 1.0f, 1e-6f);
}

TEST(Triangle, EqualNormalXAndYProjectOntoTheYZPlane)
{
    // Normal (1, 1, 0): the point off the plane lands on the first corner in y-z, not in x-z.
    const Vector3f triangle[3] = {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, -1, 0)};
    // Projected onto x-z instead, this point would get the weights -4, 0 and 5.
    EXPECT_EQ(GetBarycentricCoordinates(triangle, Vector3f(5, 0, 0)), Vector3f(1, 0, 0));
}
