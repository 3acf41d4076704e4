#pragma once

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>

// Column-major: element (row, col) at index col * 4 + row, serialized as e<row><col>.
// Points are column vectors on the right; column 3 is the translation.
class Matrix4x4f
{
  public:
    float m_Data[16];

    Matrix4x4f() = default;
    explicit Matrix4x4f(const float data[16]) { SetFromArray(data); }
    explicit Matrix4x4f(const Matrix3x3f& m) { FromMatrix3x3(m); }

    float& Get(int row, int col) { return m_Data[row + col * 4]; }
    const float& Get(int row, int col) const { return m_Data[row + col * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data + 0); }
    Vector3f GetAxisY() const { return Vector3f(m_Data + 4); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data + 8); }
    Vector3f GetPosition() const { return Vector3f(m_Data + 12); }
    Vector4f GetColumn(int col) const { return Vector4f(m_Data + col * 4); }
    void SetColumn(int col, const Vector4f& v)
    {
        m_Data[col * 4 + 0] = v.x;
        m_Data[col * 4 + 1] = v.y;
        m_Data[col * 4 + 2] = v.z;
        m_Data[col * 4 + 3] = v.w;
    }
    void SetPosition(const Vector3f& p)
    {
        m_Data[12] = p.x;
        m_Data[13] = p.y;
        m_Data[14] = p.z;
    }

    // The fourth row is ignored: no division by w.
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }

    // Strides are byte distances between consecutive records; count below 1 does nothing.
    void TransformPointsStrided(const Vector3f* in, int inStride, Vector3f* out, int outStride, int count) const;
    void TransformDirectionsStrided(const Vector3f* in, int inStride, Vector3f* out, int outStride, int count) const;

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetScale(const Vector3f& scale);
    Matrix4x4f& SetTranslate(const Vector3f& translation);
    Matrix4x4f& SetTR(const Vector3f& pos, const Quaternionf& rot);
    Matrix4x4f& SetTRS(const Vector3f& pos, const Quaternionf& rot, const Vector3f& scale);
    Matrix4x4f& SetTRInverse(const Vector3f& pos, const Quaternionf& rot);
    Matrix4x4f& SetBasis(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    Matrix4x4f& SetBasisTransposed(const Vector3f& row0, const Vector3f& row1, const Vector3f& row2);
    Matrix4x4f& SetPositionAndBasis(const Vector3f& pos, const Vector3f& xAxis, const Vector3f& yAxis,
                                    const Vector3f& zAxis);
    Matrix4x4f& SetFromArray(const float data[16]);
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m);

    // Clip depth -1..1, camera looking down -z. fovY in degrees.
    Matrix4x4f& SetPerspective(float fovY, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Replaces e22 and e23 of a perspective or orthographic projection.
    Matrix4x4f& AdjustDepthRange(float zNear, float zFar);

    Matrix4x4f& operator*=(const Matrix4x4f& other);
    // this = this x diag(scale, 1)
    Matrix4x4f& Scale(const Vector3f& scale);
    // this = this x translation(t)
    Matrix4x4f& Translate(const Vector3f& t);
    Matrix4x4f& Transpose();

    // Exact element-wise comparison.
    bool operator==(const Matrix4x4f& other) const
    {
        for (int i = 0; i < 16; ++i)
        {
            if (m_Data[i] != other.m_Data[i])
                return false;
        }
        return true;
    }
    bool operator!=(const Matrix4x4f& other) const { return !(*this == other); }

    float GetDeterminant() const;
    bool IsIdentity(float tolerance = 1e-5f) const;
    // One of the TransformScaleClass values.
    int ClassifyScale(float tolerance) const;

    static const Matrix4x4f identity;
};

static_assert(sizeof(Matrix4x4f) == 64);
static_assert(offsetof(Matrix4x4f, m_Data) == 0);

inline constexpr Matrix4x4f Matrix4x4f::identity = []
{
    Matrix4x4f m{};
    m.m_Data[0] = m.m_Data[5] = m.m_Data[10] = m.m_Data[15] = 1.0f;
    return m;
}();

enum TransformScaleClass
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
};

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = 1e-5f);

// Product of two affine matrices; out's last row is (0, 0, 0, 1). out must not alias a or b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

// Inverses return false for a singular input and then write all zeros.
bool InvertMatrix4x4General(const Matrix4x4f& in, Matrix4x4f& out);
// The last row of in is taken as (0, 0, 0, 1) and not read.
bool InvertMatrix4x4Affine(const Matrix4x4f& in, Matrix4x4f& out);
