/*
 * Feeds small matrices with known answers through the pseudo-inverse and compares the upper three
 * lanes of each column. Inputs are written row by row for reading and rearranged into columns by
 * the helpers. The cases run from singular diagonals through rotations, a general inverse and a
 * reflection to a rank-one matrix, where the cut-off for small singular values decides the result.
 */
#include "Runtime/Math/SVDInverse3x3.h"

#include "Runtime/Math/MathTestUtilities.h"
#include "Runtime/Math/Matrix3x3.h"

#include <gtest/gtest.h>

using namespace MathTest;

namespace
{
struct Columns
{
    Vector4f c[3];
};

Columns FromRows(std::initializer_list<float> rowMajor)
{
    Columns m;
    int i = 0;
    for (float v : rowMajor)
    {
        // Value i goes to column i % 3, row i / 3, so the sixth value (i = 5) lands in column 2,
        // row 1. The list has to hold nine values to fill the matrix.
        m.c[i % 3][i / 3] = v;
        ++i;
    }
    // A large value in the ignored lane makes the results visibly wrong if it ever enters the
    // arithmetic.
    for (Vector4f& c : m.c)
        c.w = 77.0f;
    return m;
}

Columns PseudoInverse(const Columns& a)
{
    Columns out;
    SVDInverse3x3(a.c, out.c);
    return out;
}

// The fourth lane is left out because expected matrices built by FromRows carry 77 there while the
// result carries 0.
void ExpectColumnsNear(const Columns& expected, const Columns& actual, float tolerance)
{
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(expected.c[col][row], actual.c[col][row], tolerance)
                << "element (" << row << ", " << col << ")";
}
} // namespace

TEST(SVDInverse3x3, DiagonalWithAZeroSingularValue)
{
    ExpectColumnsNear(FromRows({0.5f, 0, 0, 0, 0, 0, 0, 0, 0.25f}),
                      PseudoInverse(FromRows({2, 0, 0, 0, 0, 0, 0, 0, 4})), 1e-6f);
    // Zero tolerance: with all three reciprocals replaced by 0, the products are exactly 0.
    ExpectColumnsNear(FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0}), PseudoInverse(FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0})),
                      0.0f);
    // Below the 1e-6 cut-off counts as zero.
    ExpectColumnsNear(FromRows({1, 0, 0, 0, 0, 0, 0, 0, 1}), PseudoInverse(FromRows({1, 0, 0, 0, 1e-7f, 0, 0, 0, 1})),
                      1e-5f);
}

TEST(SVDInverse3x3, RotationGivesItsTranspose)
{
    const Quaternionf rotations[] = {AxisAngle(Normalize(Vector3f(1, 2, 3)), 0.7), AxisAngle(Vector3f(0, 1, 0), 2.5),
                                     AxisAngle(Normalize(Vector3f(-1, 0.2f, 0.4f)), -1.9)};
    for (const Quaternionf& q : rotations)
    {
        Matrix3x3f r;
        QuaternionToMatrix3x3(q, r);
        Columns a, transposed;
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row)
            {
                // The two index orders differ, so transposed is the inverse expected of a
                // rotation.
                a.c[col][row] = r.Get(row, col);
                transposed.c[col][row] = r.Get(col, row);
            }
        ExpectColumnsNear(transposed, PseudoInverse(a), 2e-6f);
    }
}

TEST(SVDInverse3x3, InvertibleMatrixGivesItsInverse)
{
    // det = 24; inverse = adj / 24.
    const Columns a = FromRows({2, 1, 0, -1, 3, 2, 0, 1, 4});
    // The first entry, for example, is the cofactor 3 * 4 - 2 * 1 = 10 over the determinant.
    const Columns expected = FromRows(
        {10 / 24.0f, -4 / 24.0f, 2 / 24.0f, 4 / 24.0f, 8 / 24.0f, -4 / 24.0f, -1 / 24.0f, -2 / 24.0f, 7 / 24.0f});
    const Columns inverse = PseudoInverse(a);
    ExpectColumnsNear(expected, inverse, 2e-6f);
    for (const Vector4f& c : inverse.c)
        EXPECT_EQ(c.w, 0.0f);

    // A reflection (negative determinant).
    ExpectColumnsNear(FromRows({0, 1, 0, 1, 0, 0, 0, 0, -0.5f}), PseudoInverse(FromRows({0, 1, 0, 1, 0, 0, 0, 0, -2})),
                      1e-6f);
}

TEST(SVDInverse3x3, RankOneMatrix)
{
    // (u v^T)^+ = v u^T / (|u|^2 |v|^2)
    const float u[3] = {1, 2, -2};
    const float v[3] = {0, 3, 4};
    Columns a, expected;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            // The one nonzero singular value is |u| |v| = 3 * 5 = 15. The other two come out as
            // rounding noise and must fall under the cut-off, or their huge reciprocals would
            // swamp the result.
            a.c[col][row] = u[row] * v[col];
            expected.c[col][row] = v[row] * u[col] / (9.0f * 25.0f);
        }
    ExpectColumnsNear(expected, PseudoInverse(a), 1e-6f);
}
