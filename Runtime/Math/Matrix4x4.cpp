/*
 * Builds, combines, classifies and inverts 4x4 float matrices that act on column vectors. The
 * builders overwrite the object they are called on, while Scale, Translate and operator*= multiply
 * on its right; both kinds return *this so that calls chain. Strided transforms and the affine
 * inverse pick an SSE or a scalar routine at build time through VORUN_MATH_HAS_SSE, and the scalar
 * ones exist in either build. An inverse that fails returns false and leaves its output all zeros.
 */
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix4x4Variants.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    std::fill(m_Data, m_Data + 16, 0.0f);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    SetIdentity();
    Get(0, 0) = scale.x;
    Get(1, 1) = scale.y;
    Get(2, 2) = scale.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& translation)
{
    SetIdentity();
    SetPosition(translation);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& pos, const Quaternionf& rot)
{
    QuaternionToMatrix(rot, *this);
    SetPosition(pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& pos, const Quaternionf& rot, const Vector3f& scale)
{
    QuaternionToMatrix(rot, *this);
    // Scaling the columns of the rotation gives R x diag(scale), so a point is scaled first, then
    // rotated, then moved. Column 3 is left out, which keeps the translation unscaled.
    for (int row = 0; row < 3; ++row)
    {
        Get(row, 0) *= scale.x;
        Get(row, 1) *= scale.y;
        Get(row, 2) *= scale.z;
    }
    SetPosition(pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& pos, const Quaternionf& rot)
{
    // The inverse of T(pos) x R is R^-1 x T(-pos), and Translate multiplies on the right, so the
    // rotation must be written first. The conjugate is the inverse only for a unit quaternion. For
    // a 90 degree turn about z and pos (1, 0, 0), column 3 becomes (0, 1, 0).
    QuaternionToMatrix(Conjugate(rot), *this);
    Translate(-pos);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    return SetPositionAndBasis(Vector3f::zero, xAxis, yAxis, zAxis);
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& row0, const Vector3f& row1, const Vector3f& row2)
{
    const Vector3f* rows[3] = {&row0, &row1, &row2};
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
            Get(row, col) = (*rows[row])[col];
        Get(row, 3) = 0.0f;
        Get(3, row) = 0.0f;
    }
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndBasis(const Vector3f& pos, const Vector3f& xAxis, const Vector3f& yAxis,
                                            const Vector3f& zAxis)
{
    SetColumn(0, Vector4f(xAxis, 0.0f));
    SetColumn(1, Vector4f(yAxis, 0.0f));
    SetColumn(2, Vector4f(zAxis, 0.0f));
    SetColumn(3, Vector4f(pos, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFromArray(const float data[16])
{
    std::copy(data, data + 16, m_Data);
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m)
{
    for (int col = 0; col < 3; ++col)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, col) = m.Get(row, col);
        Get(3, col) = 0.0f;
        Get(col, 3) = 0.0f;
    }
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovY, float aspect, float zNear, float zFar)
{
    // Degrees to radians on half the angle: 90 gives pi/4 and a cotangent of 1. The sine is a
    // divisor, so fovY must not be 0.
    float halfAngle = fovY * 0.5f / 360.0f * 2.0f * 3.1415927f;
    float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    Get(0, 0) = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    float deltaZ = zNear - zFar;
    SetZero();
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    // With zNear 1 and zFar 3 these two are -2 and -3. The -1 in the last row makes w equal to -z,
    // so z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1.
    Get(2, 2) = (zNear + zFar) / deltaZ;
    Get(2, 3) = 2.0f * zNear * zFar / deltaZ;
    Get(3, 2) = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    float width = right - left;
    float height = top - bottom;
    float depth = zFar - zNear;
    // The extents are divisors, so none may be 0. For left -2 and right 6 the scale is 0.25 and
    // the offset -0.5, which sends -2 to -1 and 6 to 1.
    Get(0, 0) = 2.0f / width;
    Get(0, 3) = -(left + right) / width;
    Get(1, 1) = 2.0f / height;
    Get(1, 3) = -(bottom + top) / height;
    Get(2, 2) = -2.0f / depth;
    Get(2, 3) = -(zNear + zFar) / depth;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::AdjustDepthRange(float zNear, float zFar)
{
    float depth = zFar - zNear;
    // The comparison is exact: only a last row of (0, 0, 0, 1), as SetOrtho writes, counts as
    // orthographic. Every other last row takes the perspective formulas, which equal those of
    // SetPerspectiveCotan with the signs of numerator and divisor flipped.
    bool orthographic = Get(3, 0) == 0.0f && Get(3, 1) == 0.0f && Get(3, 2) == 0.0f && Get(3, 3) == 1.0f;
    if (orthographic)
    {
        Get(2, 2) = -2.0f / depth;
        Get(2, 3) = -(zNear + zFar) / depth;
    }
    else
    {
        Get(2, 2) = -(zNear + zFar) / depth;
        Get(2, 3) = -2.0f * zFar * zNear / depth;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other)
{
    Matrix4x4f product;
    MultiplyMatrices4x4(this, &other, &product);
    CopyMatrix(&product, this);
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& scale)
{
    // Row 3 is scaled too, unlike in SetTRS, so the result is the full product even for a
    // projection.
    for (int row = 0; row < 4; ++row)
    {
        Get(row, 0) *= scale.x;
        Get(row, 1) *= scale.y;
        Get(row, 2) *= scale.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int row = 0; row < 4; ++row)
        Get(row, 3) += Get(row, 0) * t.x + Get(row, 1) * t.y + Get(row, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    TransposeMatrix4x4(this, this);
    return *this;
}

float Matrix4x4f::GetDeterminant() const
{
    // In double the product of two floats is exact. Each s minor is paired with the c minor of the
    // two columns it leaves out, hence s0 with c5 and s1 with c4. For diag(2, 3, 4, 5) only s0 = 6
    // and c5 = 20 are non-zero, which gives 120.
    auto e = [this](int row, int col) { return static_cast<double>(Get(row, col)); };
    // Expansion by 2x2 minors of the first two rows and the last two rows.
    double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return static_cast<float>(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

bool Matrix4x4f::IsIdentity(float tolerance) const { return CompareApproximately(*this, identity, tolerance); }

// Only the lengths of the three axis columns are compared, so mirroring, skew and translation do
// not show: diag(-2, 2, 2) has squared lengths 4, 4, 4 and counts as uniform.
int Matrix4x4f::ClassifyScale(float tolerance) const
{
    float sq0 = SqrMagnitude(GetAxisX());
    float sq1 = SqrMagnitude(GetAxisY());
    float sq2 = SqrMagnitude(GetAxisZ());
    float lo = std::min(sq0, std::min(sq1, sq2));
    float hi = std::max(sq0, std::max(sq1, sq2));
    // The first test is on squared lengths, the second on the ratio of lengths.
    if (lo >= 1.0f - tolerance && hi <= 1.0f + tolerance)
        return kNoScaleTransform;
    // Keeps a zero length out of the division below.
    if (lo == 0.0f)
        return kNonUniformScaleTransform;
    if (std::sqrt(hi) / std::sqrt(lo) < 1.0f + tolerance)
        return kUniformScaleTransform;
    return kNonUniformScaleTransform;
}

namespace
{
template <bool kIsPoint>
void TransformStridedScalar(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out, int outStride,
                            int count)
{
    const unsigned char* src = reinterpret_cast<const unsigned char*>(in);
    unsigned char* dst = reinterpret_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        // memcpy lets the byte strides place records at any alignment. Each record is read in full
        // before its result is written, so in and out may be the same array when the strides are
        // equal.
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        Vector3f r = kIsPoint ? m.MultiplyPoint3(v) : m.MultiplyVector3(v);
        std::memcpy(dst, &r, sizeof(r));
    }
}
} // namespace

void TransformPointsStridedScalar(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out, int outStride,
                                  int count)
{
    TransformStridedScalar<true>(m, in, inStride, out, outStride, count);
}

void TransformDirectionsStridedScalar(const Matrix4x4f& m, const Vector3f* in, int inStride, Vector3f* out,
                                      int outStride, int count)
{
    TransformStridedScalar<false>(m, in, inStride, out, outStride, count);
}

void Matrix4x4f::TransformPointsStrided(const Vector3f* in, int inStride, Vector3f* out, int outStride, int count) const
{
#if VORUN_MATH_HAS_SSE
    TransformPointsStridedSSE(*this, in, inStride, out, outStride, count);
#else
    TransformPointsStridedScalar(*this, in, inStride, out, outStride, count);
#endif
}

void Matrix4x4f::TransformDirectionsStrided(const Vector3f* in, int inStride, Vector3f* out, int outStride,
                                            int count) const
{
#if VORUN_MATH_HAS_SSE
    TransformDirectionsStridedSSE(*this, in, inStride, out, outStride, count);
#else
    TransformDirectionsStridedScalar(*this, in, inStride, out, outStride, count);
#endif
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        // Negated so that a NaN difference counts as unequal; a plain > test would let it pass.
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= tolerance))
            return false;
    }
    return true;
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // With out the same as a, writing out(0, 0) would change the a(0, 0) that out(0, 1) still
    // needs.
    VORUN_ASSERT(&out != &a && &out != &b, "the product is written while a and b are read");
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 4; ++col)
        {
            out.Get(row, col) =
                a.Get(row, 0) * b.Get(0, col) + a.Get(row, 1) * b.Get(1, col) + a.Get(row, 2) * b.Get(2, col);
        }
        // The last row of b is taken as (0, 0, 0, 1) without reading it, so a's translation enters
        // only column 3.
        out.Get(row, 3) += a.Get(row, 3);
    }
    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
}

bool InvertMatrix4x4General(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Gauss-Jordan on [M | I] with partial pivoting; the copy makes in == out safe.
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = in.Get(r, c);
            rows[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    }
    float* r0 = rows[0];
    float* r1 = rows[1];
    float* r2 = rows[2];
    float* r3 = rows[3];

    // A failure also clears in when both arguments are the same matrix.
    auto fail = [&out]()
    {
        out.SetZero();
        return false;
    };
    // Strict comparisons keep the upper row on equal magnitudes.
    auto pivot = [](float*& upper, float*& lower, int col)
    {
        if (std::fabs(lower[col]) > std::fabs(upper[col]))
            std::swap(upper, lower);
    };
    // Starts past col: the entry at col is left as it was, since no later step reads it.
    auto eliminate = [](const float* pivotRow, float* row, int col)
    {
        float factor = row[col] / pivotRow[col];
        for (int c = col + 1; c < 8; ++c)
            row[c] -= factor * pivotRow[c];
    };

    // Three neighbour comparisons from the bottom carry the largest magnitude to r0: 0, 3, 1, 5
    // becomes 0, 3, 5, 1, then 0, 5, 3, 1, then 5, 0, 3, 1. Only the pointers swap, not the rows.
    // A zero in r0 then means that the whole column is zero.
    pivot(r2, r3, 0);
    pivot(r1, r2, 0);
    pivot(r0, r1, 0);
    if (r0[0] == 0.0f)
        return fail();
    eliminate(r0, r1, 0);
    eliminate(r0, r2, 0);
    eliminate(r0, r3, 0);

    pivot(r2, r3, 1);
    pivot(r1, r2, 1);
    if (r1[1] == 0.0f)
        return fail();
    eliminate(r1, r2, 1);
    eliminate(r1, r3, 1);

    pivot(r2, r3, 2);
    if (r2[2] == 0.0f)
        return fail();
    eliminate(r2, r3, 2);
    if (r3[3] == 0.0f)
        return fail();

    auto scale = [](float* row, float divisor)
    {
        for (int c = 4; c < 8; ++c)
            row[c] /= divisor;
    };
    auto subtract = [](float* row, const float* solved, float factor)
    {
        for (int c = 4; c < 8; ++c)
            row[c] -= factor * solved[c];
    };
    // Bottom up: a row is divided by its pivot only after the solved rows below it have been
    // subtracted. Only the right half changes; the left half still supplies the factors.
    scale(r3, r3[3]);
    subtract(r2, r3, r2[3]);
    subtract(r1, r3, r1[3]);
    subtract(r0, r3, r0[3]);
    scale(r2, r2[2]);
    subtract(r1, r2, r1[2]);
    subtract(r0, r2, r0[2]);
    scale(r1, r1[1]);
    subtract(r0, r1, r0[1]);
    scale(r0, r0[0]);

    const float* solved[4] = {r0, r1, r2, r3};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = solved[r][c + 4];
    return true;
}

// Adds the positive and the negative terms apart and joins them last. Float rounding depends on
// the order, so a change here can flip the verdict on nearly singular matrices.
float SumAffineDeterminantTerms(const float terms[6])
{
    float positive = 0.0f;
    float negative = 0.0f;
    for (int i = 0; i < 6; ++i)
    {
        // A NaN fails this test and lands in negative, so the sum is NaN and
        // InvertMatrix4x4AffineScalar rejects it.
        if (terms[i] >= 0.0f)
            positive += terms[i];
        else
            negative += terms[i];
    }
    return positive + negative;
}

bool InvertMatrix4x4AffineScalar(const Matrix4x4f& in, Matrix4x4f& out)
{
    auto m = [&in](int row, int col) { return in.Get(row, col); };
    const float terms[6] = {
        m(0, 0) * m(1, 1) * m(2, 2),  m(1, 0) * m(2, 1) * m(0, 2),  m(2, 0) * m(0, 1) * m(1, 2),
        -m(2, 0) * m(1, 1) * m(0, 2), -m(1, 0) * m(0, 1) * m(2, 2), -m(0, 0) * m(2, 1) * m(1, 2),
    };
    float det = SumAffineDeterminantTerms(terms);
    // The limit is absolute, about 3.2e-13 for |det|, so a uniform scale of 1e-5 (det 1e-15) is
    // refused. The negated test also refuses NaN.
    double detSquared = static_cast<double>(det) * static_cast<double>(det);
    if (!(detSquared >= 1e-25))
    {
        out.SetZero();
        return false;
    }

    float invDet = 1.0f / det;
    Matrix4x4f result;
    // Cofactors, transposed and divided by det. They go to a local because in is still being read
    // and may be the same object as out.
    result.Get(0, 0) = (m(1, 1) * m(2, 2) - m(2, 1) * m(1, 2)) * invDet;
    result.Get(1, 0) = -(m(1, 0) * m(2, 2) - m(2, 0) * m(1, 2)) * invDet;
    result.Get(2, 0) = (m(1, 0) * m(2, 1) - m(2, 0) * m(1, 1)) * invDet;
    result.Get(0, 1) = -(m(0, 1) * m(2, 2) - m(2, 1) * m(0, 2)) * invDet;
    result.Get(1, 1) = (m(0, 0) * m(2, 2) - m(2, 0) * m(0, 2)) * invDet;
    result.Get(2, 1) = -(m(0, 0) * m(2, 1) - m(2, 0) * m(0, 1)) * invDet;
    result.Get(0, 2) = (m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2)) * invDet;
    result.Get(1, 2) = -(m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2)) * invDet;
    result.Get(2, 2) = (m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1)) * invDet;

    float tx = m(0, 3);
    float ty = m(1, 3);
    float tz = m(2, 3);
    // The inverse translation is the inverted block times -t, so the block must be complete first.
    // For diag(2, 1, 1) and t (1, 2, 3) it is (-0.5, -2, -3).
    for (int row = 0; row < 3; ++row)
        result.Get(row, 3) = -(result.Get(row, 0) * tx + result.Get(row, 1) * ty + result.Get(row, 2) * tz);
    result.Get(3, 0) = 0.0f;
    result.Get(3, 1) = 0.0f;
    result.Get(3, 2) = 0.0f;
    result.Get(3, 3) = 1.0f;
    out = result;
    return true;
}

bool InvertMatrix4x4Affine(const Matrix4x4f& in, Matrix4x4f& out)
{
#if VORUN_MATH_HAS_SSE
    return InvertMatrix4x4AffineSSE(in, out);
#else
    return InvertMatrix4x4AffineScalar(in, out);
#endif
}
