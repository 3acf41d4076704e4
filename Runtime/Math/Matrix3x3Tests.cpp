/*
 * Tests 3x3 matrix arithmetic, inversion and the two rotation builders. Expected matrices are
 * either worked out by hand and written row by row, or replaced by properties a rotation must
 * have. Degenerate inputs get their own cases: singular matrices, equal and opposite vectors, and
 * view or up directions that define no basis.
 */
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/MathTestUtilities.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace MathTest;

namespace
{
// Expects nine values in reading order; i / 3 is the row and i % 3 the column.
Matrix3x3f MakeMatrix3(std::initializer_list<float> rowMajor)
{
    Matrix3x3f m;
    int i = 0;
    for (float v : rowMajor)
    {
        m.Get(i / 3, i % 3) = v;
        ++i;
    }
    return m;
}

void ExpectMatrix3Near(const Matrix3x3f& expected, const Matrix3x3f& actual, float tolerance)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected.m_Data[i], actual.m_Data[i], tolerance) << "element (" << i % 3 << ", " << i / 3 << ")";
}

// Written out here so that the rotation check does not depend on the operator under test.
Matrix3x3f Product(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.Get(row, col) =
                a.Get(row, 0) * b.Get(0, col) + a.Get(row, 1) * b.Get(1, col) + a.Get(row, 2) * b.Get(2, col);
    return r;
}

// A transpose that undoes the matrix proves unit, perpendicular columns, but a mirror image passes
// that too. The triple product must be +1, which rules it out.
void ExpectRotation(const Matrix3x3f& m)
{
    Matrix3x3f transposed = m;
    transposed.Transpose();
    ExpectMatrix3Near(Matrix3x3f::identity, Product(transposed, m), 1e-5f);
    Vector3f x = m.GetColumn(0), y = m.GetColumn(1), z = m.GetColumn(2);
    EXPECT_NEAR(Dot(Cross(x, y), z), 1.0f, 1e-5f);
}
} // namespace

TEST(Matrix3x3, ColumnMajorProductAndInverse)
{
    const Matrix3x3f a = MakeMatrix3({2, 1, 0, -1, 3, 2, 0, 1, 4});
    const Matrix3x3f b = MakeMatrix3({1, 0, 2, 0, 1, 0, 3, 0, 1});
    // Index 1 is row 1, column 0, so -1 proves column storage; by rows it would be 1.
    EXPECT_EQ(a.m_Data[1], -1.0f);
    Matrix3x3f m = a;
    m *= b;
    // Small whole numbers multiply and add exactly in float, so no tolerance is needed. The top
    // right entry is 2 * 2 + 1 * 0 + 0 * 1 = 4.
    ExpectMatrix3Near(MakeMatrix3({2, 1, 4, 5, 3, 0, 12, 1, 4}), m, 0.0f);

    // det(a) = 2 (12 - 2) - 1 (-4 - 0) = 24; the inverse is adj(a) / 24.
    Matrix3x3f inverse = a;
    ASSERT_TRUE(inverse.Invert());
    ExpectMatrix3Near(MakeMatrix3({10 / 24.0f, -4 / 24.0f, 2 / 24.0f, 4 / 24.0f, 8 / 24.0f, -4 / 24.0f, -1 / 24.0f,
                                   -2 / 24.0f, 7 / 24.0f}),
                      inverse, 1e-6f);

    Matrix3x3f normalMatrix = a;
    ASSERT_TRUE(normalMatrix.InvertTranspose());
    inverse.Transpose();
    // Both sides come from the same inversion, so they must match exactly.
    ExpectMatrix3Near(inverse, normalMatrix, 0.0f);
}

TEST(Matrix3x3, SingularInversesGiveZeros)
{
    // The second row is twice the first, so the determinant is 0.
    const Matrix3x3f singular = MakeMatrix3({1, 2, 3, 2, 4, 6, 0, 1, 1});
    Matrix3x3f m = singular;
    EXPECT_FALSE(m.Invert());
    // The empty parentheses value-initialise the matrix, so the expected side is all zeros.
    ExpectMatrix3Near(Matrix3x3f(), m, 0.0f);
    m = singular;
    EXPECT_FALSE(m.InvertTranspose());
    for (float e : m.m_Data)
        EXPECT_EQ(e, 0.0f);
}

TEST(Matrix3x3, FromToRotation)
{
    Matrix3x3f m;
    FromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), m);
    // from lies along x, which selects the perpendicular built from x and z. The kept axis comes
    // out as y, so x and z are negated.
    ExpectMatrix3Near(MakeMatrix3({-1, 0, 0, 0, 1, 0, 0, 0, -1}), m, 1e-7f);

    FromToRotation(Vector3f(0, 0, 1), Vector3f(0, 0, 1), m);
    // Comparing bytes also rules out a negative zero, which would compare equal as a float.
    EXPECT_EQ(0, std::memcmp(m.m_Data, Matrix3x3f::identity.m_Data, sizeof(m.m_Data)));

    struct Case
    {
        Vector3f from, to;
    };
    // The last two pairs are opposite vectors away from the x axis, so they reach the other choice
    // of perpendicular.
    const Case cases[] = {
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(3, -1, 0.5f))},
        {Normalize(Vector3f(0, 1, 1)), Normalize(Vector3f(0, -1, -1))},
        {Normalize(Vector3f(-2, 1, 0.1f)), Normalize(Vector3f(2, -1, -0.1f))},
    };
    for (const Case& c : cases)
    {
        FromToRotation(c.from, c.to, m);
        ExpectVectorNear(c.to, m.MultiplyVector3(c.from), 1e-5f);
        ExpectRotation(m);
    }
    // A quarter turn about z, entry by entry.
    FromToRotation(Vector3f(1, 0, 0), Vector3f(0, 1, 0), m);
    ExpectMatrix3Near(MakeMatrix3({0, -1, 0, 1, 0, 0, 0, 0, 1}), m, 1e-7f);
}

TEST(Matrix3x3, LookRotationToMatrix)
{
    Matrix3x3f m;
    // The lengths 5 and 2 show that neither argument has to be normalised by the caller.
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 5), Vector3f(0, 2, 0), &m));
    ExpectMatrix3Near(Matrix3x3f::identity, m, 0.0f);

    const Vector3f view(3, -1, 2);
    ASSERT_TRUE(LookRotationToMatrix(view, Vector3f(0, 1, 0), &m));
    ExpectVectorNear(Normalize(view), m.GetColumn(2), 1e-6f);
    ExpectVectorNear(Normalize(Cross(Vector3f(0, 1, 0), view)), m.GetColumn(0), 1e-6f);
    ExpectRotation(m);

    struct Failure
    {
        Vector3f view, up;
    };
    // In order: up parallel to view, a zero view and a zero up.
    const Failure failures[] = {{Vector3f(0, 2, 0), Vector3f(0, 1, 0)},
                                {Vector3f(0, 0, 0), Vector3f(0, 1, 0)},
                                {Vector3f(1, 0, 0), Vector3f(0, 0, 0)}};
    for (const Failure& f : failures)
    {
        // Filled with fives so that an identity found afterwards must have been written by the
        // failing call.
        m = MakeMatrix3({5, 5, 5, 5, 5, 5, 5, 5, 5});
        EXPECT_FALSE(LookRotationToMatrix(f.view, f.up, &m));
        ExpectMatrix3Near(Matrix3x3f::identity, m, 0.0f);
    }
}
