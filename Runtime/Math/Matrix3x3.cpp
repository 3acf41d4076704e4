/*
 * Implements 3x3 matrix arithmetic and builds rotations from pairs of directions. Inversion is
 * delegated to the general 4x4 routine, and the normal matrix builds on that inversion. The two
 * rotation builders handle degenerate directions first, because their main formulas divide by
 * lengths that vanish there.
 */
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>
#include <utility>

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    std::fill(m_Data, m_Data + 9, 0.0f);
    return *this;
}

Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            Get(row, col) = m.Get(row, col);
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& lhs, const Matrix3x3f& rhs)
{
    Matrix3x3f out;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            out.Get(row, col) = lhs.Get(row, 0) * rhs.Get(0, col) + lhs.Get(row, 1) * rhs.Get(1, col) +
                                lhs.Get(row, 2) * rhs.Get(2, col);
    return out;
}

// The product is completed in a separate matrix before it is assigned, so multiplying a matrix by
// itself works.
Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& other)
{
    *this = *this * other;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m(*this);
    bool ok = InvertMatrix4x4General(m, m);
    // Copied back even on failure, so the caller's matrix is overwritten either way.
    FromMatrix4x4(m);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    bool ok = Invert();
    Transpose();
    return ok;
}

void FromToRotation(const Vector3f& from, const Vector3f& to, Matrix3x3f& out)
{
    float e = Dot(from, to);
    // Near-equal vectors have a cross product close to zero, and the division by its squared
    // length below would break down.
    if (static_cast<double>(e) > 0.999999)
    {
        out.SetIdentity();
        return;
    }
    if (static_cast<double>(e) < -0.999999)
    {
        // Opposite vectors: a half turn about an axis perpendicular to from.
        Vector3f up;
        // When from lies along x, its y and z parts are too small to build a perpendicular, so x
        // and z are used instead.
        if (from.y * from.y + from.z * from.z < 0.000001f)
            up = Vector3f(-from.z, 0.0f, from.x);
        else
            up = Vector3f(0.0f, from.z, -from.y);
        up = Normalize(up);
        Vector3f left = Cross(up, from);
        // Keeps left and negates from and up, which is a half turn about left.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                out.Get(row, col) = left[row] * left[col] - from[row] * from[col] - up[row] * up[col];
        return;
    }

    Vector3f v = Cross(from, to);
    // For unit vectors this equals 1 / (1 + e). Turning x to y gives e = 0, v = (0, 0, 1) and h =
    // 1, so the matrix has rows (0, -1, 0), (1, 0, 0), (0, 0, 1).
    float h = (1.0f - e) / Dot(v, v);
    float hvx = h * v.x;
    float hvz = h * v.z;
    float hvxy = hvx * v.y;
    float hvxz = hvx * v.z;
    float hvyz = hvz * v.y;
    out.Get(0, 0) = e + hvx * v.x;
    out.Get(0, 1) = hvxy - v.z;
    out.Get(0, 2) = hvxz + v.y;
    out.Get(1, 0) = hvxy + v.z;
    out.Get(1, 1) = e + h * v.y * v.y;
    out.Get(1, 2) = hvyz - v.x;
    out.Get(2, 0) = hvxz - v.y;
    out.Get(2, 1) = hvyz + v.x;
    out.Get(2, 2) = e + hvz * v.z;
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* out)
{
    float viewLength = Magnitude(view);
    if (viewLength < 0.00001f)
    {
        out->SetIdentity();
        return false;
    }
    Vector3f z = view / viewLength;

    Vector3f x = Cross(up, z);
    // up is not normalised first, so a zero or very short up is rejected here just like a parallel
    // one.
    float xLength = Magnitude(x);
    if (xLength < 0.00001f)
    {
        out->SetIdentity();
        return false;
    }
    x /= xLength;

    Vector3f y = Cross(z, x);
    // The columns are written only after this check, which is why out keeps its old contents on
    // this failure.
    if (std::fabs(SqrMagnitude(y) - 1.0f) > 0.000001f)
        return false;

    out->SetColumn(0, x);
    out->SetColumn(1, y);
    out->SetColumn(2, z);
    return true;
}
