/*
 * Checks the matrix builders, products, determinant, scale classification, inverses and strided
 * transforms, mostly against slower reference calculations such as NaiveProduct, RotateBySandwich
 * and the permutation determinant below. Outputs are often filled with random or marker values
 * first, so an element that is not written shows up as a failure. The affine inverse and the
 * strided transforms run as parameterized suites over tables of function pointers, so that the
 * scalar, SSE (where built) and public entry points face the same expectations.
 */
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/MathTestUtilities.h"
#include "Runtime/Math/Matrix4x4Variants.h"
#include "Runtime/Math/MatrixStack.h"
#include "Runtime/TestSupport/AssertDeathTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

using namespace MathTest;

namespace
{
// Leibniz formula over all 24 permutations, in double precision.
double LeibnizDeterminant(const Matrix4x4f& m)
{
    // next_permutation steps through lexicographic order and returns false when it wraps, so p has
    // to start sorted for all 24 to be visited.
    std::array<int, 4> p = {0, 1, 2, 3};
    double det = 0.0;
    do
    {
        // The parity of out-of-order pairs gives the sign: {1, 0, 2, 3} has one such pair, so its
        // term starts at -1.
        int inversions = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                inversions += p[i] > p[j];
        double term = inversions % 2 ? -1.0 : 1.0;
        for (int row = 0; row < 4; ++row)
            term *= m.Get(row, p[row]);
        det += term;
    } while (std::next_permutation(p.begin(), p.end()));
    return det;
}

Matrix4x4f Diagonal(float a, float b, float c, float d)
{
    return MakeMatrix({a, 0, 0, 0, 0, b, 0, 0, 0, 0, c, 0, 0, 0, 0, d});
}

// The last row is set to (0, 0, 0, 1) because the affine routines assume it; otherwise their
// results could not be compared with the full NaiveProduct.
Matrix4x4f RandomAffine(uint32_t seed)
{
    Matrix4x4f m = RandomMatrix(seed);
    m.Get(3, 0) = m.Get(3, 1) = m.Get(3, 2) = 0.0f;
    m.Get(3, 3) = 1.0f;
    // Keeps the block well conditioned.
    for (int i = 0; i < 3; ++i)
        m.Get(i, i) += 4.0f;
    return m;
}
} // namespace

TEST(Matrix4x4, ElementsAreColumnMajor)
{
    // MakeMatrix takes its values row by row while m_Data is stored by columns, so the 4 that
    // opens the second row lands at index 1. SetFromArray copies storage order instead, which puts
    // the 1 of the ramp at (1, 0).
    Matrix4x4f m = MakeMatrix({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    EXPECT_EQ(m.m_Data[1], 4.0f);
    EXPECT_EQ(m.m_Data[4], 1.0f);
    EXPECT_EQ(m.m_Data[12], 3.0f);
    EXPECT_EQ(m.GetPosition(), Vector3f(3, 7, 11));
    float data[16];
    std::iota(data, data + 16, 0.0f);
    Matrix4x4f fromArray;
    fromArray.SetFromArray(data);
    EXPECT_EQ(fromArray.Get(1, 0), 1.0f);
    EXPECT_EQ(fromArray.Get(0, 1), 4.0f);
}

TEST(Matrix4x4, SimpleBuildersWriteEveryElement)
{
    // Each builder starts from a random matrix, so a builder that relied on earlier contents would
    // leave a stray value.
    Matrix4x4f m = RandomMatrix(1);
    EXPECT_EQ(m.SetScale(Vector3f(2, 3, 4)), Diagonal(2, 3, 4, 1));

    m = RandomMatrix(2);
    m.SetTranslate(Vector3f(5, 6, 7));
    EXPECT_EQ(m, MakeMatrix({1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1}));

    m = RandomMatrix(3);
    // The axes become columns here and rows in SetBasisTransposed, so the two expected matrices
    // are transposes of each other.
    m.SetBasis(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(m, MakeMatrix({1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1}));

    m = RandomMatrix(4);
    m.SetBasisTransposed(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(m, MakeMatrix({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1}));

    m = RandomMatrix(5);
    m.SetPositionAndBasis(Vector3f(-1, -2, -3), Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(m, MakeMatrix({1, 4, 7, -1, 2, 5, 8, -2, 3, 6, 9, -3, 0, 0, 0, 1}));

    Matrix3x3f m3;
    for (int i = 0; i < 9; ++i)
        m3.m_Data[i] = float(i + 1);
    m = RandomMatrix(6);
    m.FromMatrix3x3(m3);
    EXPECT_EQ(m, MakeMatrix({1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1}));
    Matrix3x3f back(m);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(back.m_Data[i], m3.m_Data[i]);
}

TEST(Matrix4x4, TRSMovesPointsLikeScaleThenRotateThenTranslate)
{
    // The axis is normalized because SetTRInverse takes the conjugate for the inverse, which needs
    // a unit quaternion. The scale is uneven and has a negative part, so applying it after the
    // rotation instead of before would give other points.
    const Quaternionf rot = AxisAngle(Normalize(Vector3f(1, -2, 0.5f)), 1.1);
    const Vector3f pos(3, -4, 5);
    const Vector3f scale(2, 0.5f, -3);
    Matrix4x4f tr, trs, trInverse;
    tr.SetTR(pos, rot);
    trs.SetTRS(pos, rot, scale);
    trInverse.SetTRInverse(pos, rot);

    const Vector3f points[] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0.3f, -2, 7)};
    for (const Vector3f& p : points)
    {
        ExpectVectorNear(RotateBySandwich(rot, p) + pos, tr.MultiplyPoint3(p), 1e-5f);
        ExpectVectorNear(RotateBySandwich(rot, Scale(p, scale)) + pos, trs.MultiplyPoint3(p), 1e-5f);
        ExpectVectorNear(p, trInverse.MultiplyPoint3(tr.MultiplyPoint3(p)), 1e-5f);
    }
    EXPECT_EQ(trs.Get(3, 0), 0.0f);
    EXPECT_EQ(trs.Get(3, 3), 1.0f);
    ExpectMatrixNear(Matrix4x4f::identity, NaiveProduct(trInverse, tr), 1e-6f);
}

TEST(Matrix4x4, PerspectiveFromFieldOfView)
{
    // At 90 degrees the half angle is 45, whose cotangent is 1. Near 1 and far 3 give (1 + 3) / (1
    // - 3) = -2 and 2 * 1 * 3 / (1 - 3) = -3.
    Matrix4x4f m = RandomMatrix(7);
    m.SetPerspective(90.0f, 1.0f, 1.0f, 3.0f);
    EXPECT_NEAR(m.Get(0, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(m.Get(1, 1), 1.0f, 1e-6f);
    EXPECT_EQ(m.Get(2, 2), -2.0f);
    EXPECT_EQ(m.Get(2, 3), -3.0f);
    EXPECT_EQ(m.Get(3, 2), -1.0f);
    EXPECT_EQ(m.Get(3, 3), 0.0f);

    struct Case
    {
        float fov, aspect, n, f;
    };
    const Case cases[] = {
        {60.0f, 16.0f / 9.0f, 0.3f, 1000.0f}, {30.0f, 0.5f, 2.0f, 5.0f}, {120.0f, 1.0f, 0.01f, 10.0f}};
    for (const Case& c : cases)
    {
        m.SetPerspective(c.fov, c.aspect, c.n, c.f);
        double cot = 1.0 / std::tan(c.fov * M_PI / 360.0);
        Matrix4x4f expected =
            MakeMatrix({float(cot / c.aspect), 0, 0, 0, 0, float(cot), 0, 0, 0, 0,
                        float((c.n + c.f) / double(c.n - c.f)), float(2.0 * c.n * c.f / (c.n - c.f)), 0, 0, -1, 0});
        // The tolerance is relative for elements above 1 in magnitude and absolute below.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(expected.m_Data[i], m.m_Data[i], 2e-6f * std::max(1.0f, std::fabs(expected.m_Data[i])));

        Matrix4x4f cotan;
        cotan.SetPerspectiveCotan(float(cot), c.n, c.f);
        expected.Get(0, 0) = float(cot);
        ExpectMatrixNear(expected, cotan, 1e-4f);
    }
}

TEST(Matrix4x4, OrthoMapsTheBoxToClipSpace)
{
    Matrix4x4f m = RandomMatrix(8);
    // The box is 8 wide, 4 high and 10 deep: 2 / 8 = 0.25 with offset -(-2 + 6) / 8 = -0.5, 2 / 4
    // = 0.5 with offset -(-1 + 3) / 4 = -0.5, and -2 / 10 = -0.2 with offset -(0.5 + 10.5) / 10 =
    // -1.1.
    m.SetOrtho(-2, 6, -1, 3, 0.5f, 10.5f);
    EXPECT_EQ(m, MakeMatrix({0.25f, 0, 0, -0.5f, 0, 0.5f, 0, -0.5f, 0, 0, -0.2f, -1.1f, 0, 0, 0, 1}));
    // Near plane at z = -near maps to -1, far to +1.
    ExpectVectorNear(Vector3f(-1, -1, -1), m.MultiplyPoint3(Vector3f(-2, -1, -0.5f)), 1e-6f);
    ExpectVectorNear(Vector3f(1, 1, 1), m.MultiplyPoint3(Vector3f(6, 3, -10.5f)), 1e-6f);
}

TEST(Matrix4x4, AdjustDepthRangeKeepsTheProjectionKind)
{
    Matrix4x4f ortho;
    // Built with one range, then moved to another; the result must equal a projection built with
    // the second range directly, so x, y and the last row must survive.
    ortho.SetOrtho(-1, 1, -1, 1, 1, 2);
    ortho.AdjustDepthRange(0.5f, 4.5f);
    Matrix4x4f expectedOrtho;
    expectedOrtho.SetOrtho(-1, 1, -1, 1, 0.5f, 4.5f);
    EXPECT_EQ(ortho, expectedOrtho);
    EXPECT_EQ(ortho.Get(3, 3), 1.0f);
    EXPECT_EQ(ortho.Get(2, 2), -2.0f / 4.0f);

    Matrix4x4f perspective;
    perspective.SetPerspective(75.0f, 1.5f, 1.0f, 2.0f);
    perspective.AdjustDepthRange(0.25f, 100.0f);
    Matrix4x4f expectedPerspective;
    expectedPerspective.SetPerspective(75.0f, 1.5f, 0.25f, 100.0f);
    ExpectMatrixNear(expectedPerspective, perspective, 1e-6f);
}

TEST(Matrix4x4, InPlaceProductsMatchTheDefinitions)
{
    // Unlike in RandomAffine, the last row stays random, so a Scale or Translate that skipped row
    // 3 would not match the full product.
    const Matrix4x4f a = RandomMatrix(9);
    const Matrix4x4f b = RandomMatrix(10);
    Matrix4x4f m = a;
    m *= b;
    ExpectMatrixNear(NaiveProduct(a, b), m, 1e-5f);

    m = a;
    m.Scale(Vector3f(2, -3, 0.5f));
    ExpectMatrixNear(NaiveProduct(a, Diagonal(2, -3, 0.5f, 1)), m, 1e-6f);

    Matrix4x4f translation;
    translation.SetTranslate(Vector3f(1, -2, 3));
    m = a;
    m.Translate(Vector3f(1, -2, 3));
    ExpectMatrixNear(NaiveProduct(a, translation), m, 1e-5f);

    m = a;
    m.Transpose();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(m.Get(row, col), a.Get(col, row));
}

TEST(Matrix4x4, MultiplyMatrices3x4IsTheAffineProduct)
{
    const Matrix4x4f a = RandomAffine(11);
    const Matrix4x4f b = RandomAffine(12);
    Matrix4x4f out = RandomMatrix(13);
    MultiplyMatrices3x4(a, b, out);
    ExpectMatrixNear(NaiveProduct(a, b), out, 1e-5f);
    EXPECT_EQ(out.Get(3, 0), 0.0f);
    EXPECT_EQ(out.Get(3, 3), 1.0f);
}

TEST(Matrix4x4, DeterminantMatchesTheLeibnizFormula)
{
    // The second matrix swaps two pairs of rows, so its determinant is +1. The third has evenly
    // spaced rows and is singular, so there the tolerance is the absolute 1e-6.
    const Matrix4x4f cases[] = {
        Diagonal(2, 3, 4, 5),
        MakeMatrix({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}),
        MakeMatrix({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
        RandomMatrix(14),
        RandomMatrix(15, 100.0f),
    };
    for (const Matrix4x4f& m : cases)
    {
        double expected = LeibnizDeterminant(m);
        EXPECT_NEAR(float(expected), m.GetDeterminant(), 1e-6 * std::max(1.0, std::fabs(expected)));
    }
    EXPECT_EQ(Diagonal(2, 3, 4, 5).GetDeterminant(), 120.0f);
    EXPECT_EQ(cases[1].GetDeterminant(), 1.0f);
}

TEST(Matrix4x4, IdentityAndApproximateComparison)
{
    Matrix4x4f m = Matrix4x4f::identity;
    EXPECT_TRUE(m.IsIdentity(0.0f));
    // The difference equals the 1e-4 tolerance used below, which passes because the limit is
    // inclusive.
    m.Get(2, 1) = 1e-4f;
    EXPECT_FALSE(m.IsIdentity(1e-5f));
    EXPECT_TRUE(m.IsIdentity(2e-4f));
    EXPECT_TRUE(CompareApproximately(m, Matrix4x4f::identity, 1e-4f));
    EXPECT_FALSE(CompareApproximately(m, Matrix4x4f::identity, 0.5e-4f));
    m.Get(0, 0) = std::nanf("");
    EXPECT_FALSE(CompareApproximately(m, Matrix4x4f::identity, 1.0f));
}

TEST(Matrix4x4, ClassifyScale)
{
    Matrix4x4f rotation;
    rotation.SetTR(Vector3f(1, 2, 3), AxisAngle(Normalize(Vector3f(1, 1, 1)), 0.7));
    Matrix4x4f zeroColumn = Diagonal(1, 1, 1, 1);
    zeroColumn.Get(1, 1) = 0.0f;
    struct Case
    {
        Matrix4x4f m;
        int expected;
    };
    // The rotation carries a translation, which must not count. diag(1, 2, 1) has a length ratio
    // of 2. The last case has a squared length of about 1.000008, still within 1e-5 of 1, though
    // the column is not exactly unit.
    const Case cases[] = {
        {rotation, kNoScaleTransform},
        {Diagonal(2, 2, 2, 1), kUniformScaleTransform},
        {Diagonal(-2, 2, 2, 1), kUniformScaleTransform},
        {Diagonal(1, 2, 1, 1), kNonUniformScaleTransform},
        {zeroColumn, kNonUniformScaleTransform},
        {Diagonal(1.000004f, 1, 1, 1), kNoScaleTransform},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.m.ClassifyScale(0.00001f));
}

TEST(Matrix4x4, InvertGeneral)
{
    for (uint32_t seed = 20; seed < 25; ++seed)
    {
        Matrix4x4f m = RandomMatrix(seed);
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix4x4General(m, inverse));
        ExpectMatrixNear(Matrix4x4f::identity, NaiveProduct(m, inverse), 1e-4f);
        // In place gives the same result.
        ASSERT_TRUE(InvertMatrix4x4General(m, m));
        EXPECT_EQ(m, inverse);
    }

    // The inverse of a permutation matrix is its transpose. With only zeros and ones nothing
    // rounds, so the comparison can be exact.
    const Matrix4x4f permutation = MakeMatrix({0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0});
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4General(permutation, inverse));
    Matrix4x4f transposed = permutation;
    transposed.Transpose();
    EXPECT_EQ(inverse, transposed);

    // Pivoting is needed: the (0, 0) element is zero.
    const Matrix4x4f needsPivot = MakeMatrix({0, 2, 0, 0, 3, 0, 0, 0, 0, 0, 0, 4, 0, 0, 5, 0});
    // Rows 0 and 1 must swap for column 0, and rows 2 and 3 for column 2, as both diagonal
    // elements are zero. The 2 and 3 come back as 1/2 and 1/3 in each other's places.
    ASSERT_TRUE(InvertMatrix4x4General(needsPivot, inverse));
    ExpectMatrixNear(MakeMatrix({0, 1.0f / 3, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0.2f, 0, 0, 0.25f, 0}), inverse, 1e-7f);
}

TEST(Matrix4x4, InvertGeneralFailsOnSingularInput)
{
    Matrix4x4f zeroColumn = RandomMatrix(30);
    for (int row = 0; row < 4; ++row)
        zeroColumn.Get(row, 2) = 0.0f;
    // Row 1 is twice row 0, so elimination cancels one of them to exact zeros, which the exact
    // pivot test needs.
    Matrix4x4f dependentRows = MakeMatrix({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0});
    // Matrix4x4f() is value-initialized and so all zeros, whereas a plain local declaration leaves
    // m_Data unset.
    for (const Matrix4x4f& m : {zeroColumn, dependentRows, Matrix4x4f()})
    {
        Matrix4x4f out = RandomMatrix(31);
        EXPECT_FALSE(InvertMatrix4x4General(m, out));
        for (float e : out.m_Data)
            EXPECT_EQ(e, 0.0f);
    }
}

namespace
{
struct AffineInverseVariant
{
    const char* name;
    bool (*invert)(const Matrix4x4f&, Matrix4x4f&);
};

// Default is the public function, which forwards to the SSE or the scalar routine depending on the
// build.
const AffineInverseVariant kAffineInverseVariants[] = {
    {"Scalar", &InvertMatrix4x4AffineScalar},
#if VORUN_MATH_HAS_SSE
    {"SSE", &InvertMatrix4x4AffineSSE},
#endif
    {"Default", &InvertMatrix4x4Affine},
};

class Matrix4x4AffineInverse : public testing::TestWithParam<AffineInverseVariant>
{
};
} // namespace

TEST_P(Matrix4x4AffineInverse, InvertsAndIgnoresTheLastRow)
{
    // The local pointer hides the function of the same name, so the calls below go to the variant
    // under test.
    auto InvertMatrix4x4Affine = GetParam().invert;
    for (uint32_t seed = 40; seed < 45; ++seed)
    {
        Matrix4x4f m = RandomAffine(seed);
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix4x4Affine(m, inverse));
        ExpectMatrixNear(Matrix4x4f::identity, NaiveProduct(m, inverse), 1e-5f);
        EXPECT_EQ(inverse.Get(3, 0), 0.0f);
        EXPECT_EQ(inverse.Get(3, 3), 1.0f);

        // The last row is not read.
        Matrix4x4f garbageLastRow = m;
        garbageLastRow.Get(3, 0) = 7.0f;
        garbageLastRow.Get(3, 3) = -3.0f;
        Matrix4x4f same;
        ASSERT_TRUE(InvertMatrix4x4Affine(garbageLastRow, same));
        // Exact equality is expected because the changed last row must have no part in the result.
        EXPECT_EQ(same, inverse);
    }
}

TEST_P(Matrix4x4AffineInverse, DeterminantThreshold)
{
    auto InvertMatrix4x4Affine = GetParam().invert;
    struct Case
    {
        float scale;
        bool invertible;
    };
    // det^2 is compared with 1e-25.
    const Case cases[] = {{1e-13f, false}, {1e-12f, true}, {-1e-12f, true}, {0.0f, false}};
    for (const Case& c : cases)
    {
        Matrix4x4f m = Diagonal(c.scale, 1, 1, 1);
        m.SetPosition(Vector3f(1, 2, 3));
        Matrix4x4f out = RandomMatrix(50);
        EXPECT_EQ(c.invertible, InvertMatrix4x4Affine(m, out)) << c.scale;
        if (c.invertible)
        {
            // Relative tolerance: the element is 1e12 in size, so the allowed error is 1e6.
            EXPECT_NEAR(out.Get(0, 0), 1.0f / c.scale, std::fabs(1e-6f / c.scale));
            EXPECT_NEAR(out.Get(0, 3), -1.0f / c.scale, std::fabs(1e-6f / c.scale));
            EXPECT_EQ(out.Get(1, 3), -2.0f);
        }
        else
        {
            for (float e : out.m_Data)
                EXPECT_EQ(e, 0.0f);
        }
    }
}

TEST_P(Matrix4x4AffineInverse, TheDeterminantSumsItsPositiveAndNegativeProductsApart)
{
    auto InvertMatrix4x4Affine = GetParam().invert;
    // Column 2 is a combination of columns 0 and 1. Summed by sign, the six products of the
    // first cancel to exactly 0 and those of the second leave 2^-24; other summation orders give
    // the opposite verdicts.
    struct Case
    {
        Matrix4x4f m;
        bool invertible;
    };
    // The verdict hangs on the last bits, so the literals must keep all their digits. A
    // determinant of 2^-24 is about 6e-8 and squares to about 3.6e-15, far above 1e-25, so the
    // second case inverts.
    const Case cases[] = {
        {MakeMatrix({-0.0893000066f, -0.289300025f, 0.366040021f, 1, //
                     0.498400003f, -0.761500001f, -0.664778054f, 2,  //
                     -0.986100018f, -0.824599981f, 2.6674099f, 3,    //
                     0, 0, 0, 1}),
         false},
        {MakeMatrix({-0.698400021f, -0.0631000027f, -0.960436046f, 1, //
                     0.736899972f, 0.875400066f, 0.0751478672f, 2,    //
                     -0.775400043f, 0.0262000039f, -1.17798412f, 3,   //
                     0, 0, 0, 1}),
         true},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f out = RandomMatrix(51);
        EXPECT_EQ(c.invertible, InvertMatrix4x4Affine(c.m, out));
        if (!c.invertible)
        {
            for (float e : out.m_Data)
                EXPECT_EQ(e, 0.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, Matrix4x4AffineInverse, testing::ValuesIn(kAffineInverseVariants),
                         [](const testing::TestParamInfo<AffineInverseVariant>& info)
                         { return std::string(info.param.name); });

namespace
{
using StridedTransform = void (*)(const Matrix4x4f&, const Vector3f*, int, Vector3f*, int, int);

struct StridedVariant
{
    const char* name;
    StridedTransform points;
    StridedTransform directions;
};

// Wraps the member call in a free function, since StridedTransform cannot point to a member.
void PublicPoints(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out, int outStride, int count)
{
    m.TransformPointsStrided(in, inStride, out, outStride, count);
}

void PublicDirections(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out, int outStride, int count)
{
    m.TransformDirectionsStrided(in, inStride, out, outStride, count);
}

const StridedVariant kStridedVariants[] = {
    {"Scalar", &TransformPointsStridedScalar, &TransformDirectionsStridedScalar},
#if VORUN_MATH_HAS_SSE
    {"SSE", &TransformPointsStridedSSE, &TransformDirectionsStridedSSE},
#endif
    {"Default", &PublicPoints, &PublicDirections},
};

class Matrix4x4Strided : public testing::TestWithParam<StridedVariant>
{
};
} // namespace

TEST_P(Matrix4x4Strided, PointsAndDirections)
{
    // The scale is uniform, so the expected direction is simply the rotation of v * 2. The 5 in
    // the last row must have no effect, as no division by w takes place.
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), AxisAngle(Vector3f(0, 0, 1), 0.5), Vector3f(2, 2, 2));
    m.Get(3, 0) = 5.0f;
    const Quaternionf rotation = AxisAngle(Vector3f(0, 0, 1), 0.5);
    struct Layout
    {
        int inStride, outStride;
    };
    // Packed layouts take the four-at-a-time path; counts up to 9 cover its remainders.
    const Layout layouts[] = {{12, 12}, {16, 12}, {12, 20}, {24, 16}};
    for (const Layout& layout : layouts)
    {
        for (int count = 0; count <= 9; ++count)
        {
            // Ten records for at most nine transformed, so at least one untouched record follows
            // at every count.
            std::vector<float> in(10 * layout.inStride / 4);
            // Values run from -3 to 3 in halves: i = 0, 1, 2 give -3, 0.5, -2.5.
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = float(int(i * 7 % 13) - 6) * 0.5f;
            std::vector<float> points(10 * layout.outStride / 4, -7.0f);
            std::vector<float> directions(points);
            GetParam().points(m, reinterpret_cast<const Vector3f*>(in.data()), layout.inStride,
                              reinterpret_cast<Vector3f*>(points.data()), layout.outStride, count);
            GetParam().directions(m, reinterpret_cast<const Vector3f*>(in.data()), layout.inStride,
                                  reinterpret_cast<Vector3f*>(directions.data()), layout.outStride, count);
            for (int i = 0; i < 10; ++i)
            {
                SCOPED_TRACE(testing::Message() << "strides " << layout.inStride << "/" << layout.outStride << " count "
                                                << count << " record " << i);
                // Byte strides turn into float indices: with an output stride of 20, record 2
                // starts at float 10.
                const float* pointOut = &points[i * layout.outStride / 4];
                const float* directionOut = &directions[i * layout.outStride / 4];
                if (i < count)
                {
                    const Vector3f v(&in[i * layout.inStride / 4]);
                    const Vector3f direction = RotateBySandwich(rotation, v * 2.0f);
                    ExpectVectorNear(direction + Vector3f(1, 2, 3), Vector3f(pointOut), 1e-5f);
                    ExpectVectorNear(direction, Vector3f(directionOut), 1e-5f);
                }
                else
                {
                    EXPECT_EQ(Vector3f(pointOut), Vector3f(-7, -7, -7));
                    EXPECT_EQ(Vector3f(directionOut), Vector3f(-7, -7, -7));
                }
                // Bytes between records are left alone.
                for (int k = 3; k < layout.outStride / 4; ++k)
                {
                    EXPECT_EQ(pointOut[k], -7.0f);
                }
            }
        }
    }

    // A negative count must write nothing; treated as unsigned it would run far past the single
    // record.
    for (int count : {-1, -100})
    {
        Vector3f untouched(-7, -7, -7);
        const Vector3f source(1, 2, 3);
        GetParam().points(m, &source, 12, &untouched, 12, count);
        GetParam().directions(m, &source, 12, &untouched, 12, count);
        EXPECT_EQ(untouched, Vector3f(-7, -7, -7));
    }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, Matrix4x4Strided, testing::ValuesIn(kStridedVariants),
                         [](const testing::TestParamInfo<StridedVariant>& info)
                         { return std::string(info.param.name); });

TEST(Matrix4x4DeathTest, AffineProductIntoAnOperandAsserts)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // The threadsafe style runs the death test in a freshly started process rather than only a
    // fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Matrix4x4f a = Matrix4x4f::identity;
    Matrix4x4f b = Matrix4x4f::identity;
    // out is each operand in turn, as the assertion has one condition for a and one for b. The
    // text matched is part of its message.
    EXPECT_DEATH(MultiplyMatrices3x4(a, b, a), "while a and b are read");
    EXPECT_DEATH(MultiplyMatrices3x4(a, b, b), "while a and b are read");
}

TEST(MatrixStack, ResetLeavesOneIdentityAndTheEntriesAboveAsTheyWere)
{
    MatrixStack stack;
    stack.depth = 5;
    for (Matrix4x4f& matrix : stack.matrices)
        matrix.SetTranslate(Vector3f(1, 2, 3));
    stack.Reset();
    EXPECT_EQ(stack.depth, 1u);
    // memcmp is stricter than ==, which would take -0 for 0.
    EXPECT_EQ(std::memcmp(&stack.matrices[0], &Matrix4x4f::identity, sizeof(Matrix4x4f)), 0);
    EXPECT_EQ(stack.matrices[1].Get(0, 3), 1.0f);
}
