#pragma once

#include "Runtime/Math/Vector3.h"

#include <cstddef>

class Matrix4x4f;

// Column-major: element (row, col) at index col * 3 + row.
class Matrix3x3f
{
  public:
    float m_Data[9];

    Matrix3x3f() = default;
    explicit Matrix3x3f(const Matrix4x4f& m) { FromMatrix4x4(m); }

    float& Get(int row, int col) { return m_Data[row + col * 3]; }
    const float& Get(int row, int col) const { return m_Data[row + col * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int col) const { return Vector3f(m_Data + col * 3); }
    void SetColumn(int col, const Vector3f& v)
    {
        m_Data[col * 3 + 0] = v.x;
        m_Data[col * 3 + 1] = v.y;
        m_Data[col * 3 + 2] = v.z;
    }

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& FromMatrix4x4(const Matrix4x4f& m);

    Matrix3x3f& operator*=(const Matrix3x3f& other);
    Matrix3x3f& Transpose();

    // False for a singular matrix; this then holds all zeros.
    bool Invert();
    // The normal matrix; the transpose happens even when inversion failed.
    bool InvertTranspose();

    static const Matrix3x3f identity;
};

static_assert(sizeof(Matrix3x3f) == 36);
static_assert(offsetof(Matrix3x3f, m_Data) == 0);

Matrix3x3f operator*(const Matrix3x3f& lhs, const Matrix3x3f& rhs);

// from and to are unit vectors.
void FromToRotation(const Vector3f& from, const Vector3f& to, Matrix3x3f& out);
// Orthonormal basis with z along view. Writes identity for a zero view or an up parallel
// to view; leaves out untouched when the basis is not orthonormal.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* out);

inline constexpr Matrix3x3f Matrix3x3f::identity = []
{
    Matrix3x3f m{};
    m.m_Data[0] = m.m_Data[4] = m.m_Data[8] = 1.0f;
    return m;
}();
