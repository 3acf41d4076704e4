/*
 * Supplies test inputs, slow reference results and tolerance checks for the matrix, vector and
 * quaternion tests. The references work from definitions in double precision and round to float
 * only when they store a result, so their own error stays small beside the tolerance. Matrices are
 * written row by row in test code but stored by column, and the helpers here convert between the
 * two.
 */
#pragma once

// Reference arithmetic for the math tests, written independently of the code under test.

#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace MathTest
{
// Deterministic matrices with entries in [-range, range].
inline Matrix4x4f RandomMatrix(uint32_t seed, float range = 2.0f)
{
    // The same seed repeats the same matrix with a given standard library; the mapping done by the
    // distribution may differ between libraries.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> dist(-range, range);
    Matrix4x4f m;
    for (float& e : m.m_Data)
        e = dist(generator);
    return m;
}

// Product in double precision, element by element from the definition.
inline Matrix4x4f NaiveProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
        {
            double sum = 0.0;
            // The cast comes before the multiplication, so the product as well as the sum is in
            // double precision.
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(a.Get(row, k)) * b.Get(k, col);
            r.Get(row, col) = static_cast<float>(sum);
        }
    return r;
}

// Takes 16 values in reading order. Value 1 goes to row 0, column 1, which is a different place
// from m_Data[1].
inline Matrix4x4f MakeMatrix(std::initializer_list<float> rowMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float v : rowMajor)
    {
        m.Get(i / 4, i % 4) = v;
        ++i;
    }
    return m;
}

// v' = q v q*, expanded with double-precision Hamilton products.
inline Vector3f RotateBySandwich(const Quaternionf& q, const Vector3f& v)
{
    // Components are in x, y, z, w order. r must be a different array from a and b, since it is
    // written while they are still being read.
    auto mul = [](const double a[4], const double b[4], double r[4])
    {
        r[0] = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
        r[1] = a[3] * b[1] + a[1] * b[3] + a[2] * b[0] - a[0] * b[2];
        r[2] = a[3] * b[2] + a[2] * b[3] + a[0] * b[1] - a[1] * b[0];
        r[3] = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    };
    double qd[4] = {q.x, q.y, q.z, q.w};
    // The conjugate is the inverse only for a unit quaternion; otherwise the result is also scaled
    // by the squared length of q.
    double qc[4] = {-q.x, -q.y, -q.z, q.w};
    double vd[4] = {v.x, v.y, v.z, 0.0};
    double t[4], r[4];
    mul(qd, vd, t);
    mul(t, qc, r);
    return Vector3f(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]));
}

// Rotation of v by angle (radians) about a principal axis (0 = x, 1 = y, 2 = z), right-handed.
inline Vector3f RotateAboutAxis(const Vector3f& v, int axis, double angle)
{
    double c = std::cos(angle);
    double s = std::sin(angle);
    double x = v.x, y = v.y, z = v.z;
    // An axis other than 0 or 1 is treated as z.
    switch (axis)
    {
    case 0: return Vector3f(float(x), float(c * y - s * z), float(s * y + c * z));
    case 1: return Vector3f(float(c * x + s * z), float(y), float(-s * x + c * z));
    default: return Vector3f(float(c * x - s * y), float(s * x + c * y), float(z));
    }
}

inline Quaternionf AxisAngle(const Vector3f& unitAxis, double angle)
{
    // A quaternion holds half the angle: a quarter turn about z gives (0, 0, 0.7071, 0.7071). The
    // axis must have unit length for the result to be a unit quaternion.
    double s = std::sin(angle * 0.5);
    return Quaternionf(float(unitAxis.x * s), float(unitAxis.y * s), float(unitAxis.z * s),
                       float(std::cos(angle * 0.5)));
}

inline void ExpectMatrixNear(const Matrix4x4f& expected, const Matrix4x4f& actual, float tolerance)
{
    // Storage is by column, so i % 4 is the row and i / 4 the column: element 7 is reported as (3,
    // 1).
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m_Data[i], actual.m_Data[i], tolerance) << "element (" << i % 4 << ", " << i / 4 << ")";
}

inline void ExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// q and -q are the same rotation.
inline void ExpectSameRotation(const Quaternionf& expected, const Quaternionf& actual, float tolerance)
{
    // Flips actual into the same half of quaternion space as expected, so opposite signs for one
    // rotation do not fail the comparison.
    float sign = Dot(expected, actual) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(expected.x, sign * actual.x, tolerance);
    EXPECT_NEAR(expected.y, sign * actual.y, tolerance);
    EXPECT_NEAR(expected.z, sign * actual.z, tolerance);
    EXPECT_NEAR(expected.w, sign * actual.w, tolerance);
}
} // namespace MathTest
