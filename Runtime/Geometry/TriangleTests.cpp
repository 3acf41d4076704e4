#include "Runtime/Geometry/Triangle.h"

#include <gtest/gtest.h>

TEST(Triangle, AreaIsHalfTheCrossProductLength)
{
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(0, 4, 0)), 6.0f);
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(1, 1, 1), Vector3f(1, 4, 1), Vector3f(1, 1, 5)), 6.0f);
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)), 0.0f);
    EXPECT_FLOAT_EQ(TriangleArea(Vector3f(2, 2, 2), Vector3f(2, 2, 2), Vector3f(2, 2, 2)), 0.0f);
}
