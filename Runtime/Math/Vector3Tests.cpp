/*
 * Checks vector products, lengths, normalisation fallbacks and per-component helpers, mostly with
 * inputs whose results can be compared exactly.
 */
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Vector3, ProductsAndLengths)
{
    // Right-handed: x cross y is z.
    EXPECT_EQ(Cross(Vector3f::xAxis, Vector3f::yAxis), Vector3f::zAxis);
    EXPECT_EQ(Cross(Vector3f::yAxis, Vector3f::xAxis), -Vector3f::zAxis);
    const Vector3f a(1, -2, 3), b(4, 0.5f, -1);
    EXPECT_EQ(Dot(a, b), 4.0f - 1.0f - 3.0f);
    // The cross product is (0.5, 13, 8.5), and its dot with a is 0.5 - 26 + 25.5, exactly zero.
    EXPECT_EQ(Dot(Cross(a, b), a), 0.0f);
    EXPECT_EQ(SqrMagnitude(Vector3f(2, 3, 6)), 49.0f);
    EXPECT_EQ(Magnitude(Vector3f(2, 3, 6)), 7.0f);
    EXPECT_EQ(Normalize(Vector3f(0, -4, 3)), Vector3f(0, -0.8f, 0.6f));
    EXPECT_EQ(Scale(a, b), Vector3f(4, -1, -3));
}

TEST(Vector3, ZeroLengthAndComparison)
{
    EXPECT_EQ(NormalizeSafe(Vector3f::zero), Vector3f::zero);
    // The length 1e-7 is nonzero but below the 1e-5 cutoff, so the fallback comes back.
    EXPECT_EQ(NormalizeSafe(Vector3f(1e-7f, 0, 0), Vector3f::yAxis), Vector3f::yAxis);
    EXPECT_EQ(NormalizeSafe(Vector3f(0, 0, 5)), Vector3f::zAxis);

    // The distance between the vectors is compared, not each component.
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 1, 1), Vector3f(1.00003f, 1.00003f, 1.00003f), 1e-4f));
    // Each component differs by less than 1e-4, but the distance is about 1.2e-4; the passing case
    // above is about 5.2e-5.
    EXPECT_FALSE(CompareApproximately(Vector3f(1, 1, 1), Vector3f(1.00007f, 1.00007f, 1.00007f), 1e-4f));
    EXPECT_TRUE(std::isinf(Vector3f::infinityVec.x) && Vector3f::infinityVec.z > 0.0f);
}

TEST(Vector3, ComponentwiseHelpers)
{
    const Vector3f a(1, -5, 3), b(-2, 4, 3);
    EXPECT_EQ(Min(a, b), Vector3f(-2, -5, 3));
    EXPECT_EQ(Max(a, b), Vector3f(1, 4, 3));
    EXPECT_EQ(Abs(a), Vector3f(1, 5, 3));
    // Exact equality at both ends relies on Lerp weighting the other input by zero.
    EXPECT_EQ(Lerp(a, b, 0.0f), a);
    EXPECT_EQ(Lerp(a, b, 1.0f), b);
    EXPECT_EQ(Lerp(a, b, 0.5f), Vector3f(-0.5f, -0.5f, 3));
}
