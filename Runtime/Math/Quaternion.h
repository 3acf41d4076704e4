#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
#define VORUN_QUATERNION_HAS_SSE 1
#include <emmintrin.h>
#endif

class Matrix3x3f;
class Matrix4x4f;

// w is the scalar part; rotation quaternions are expected to be unit length and no
// operation here normalises on the caller's behalf unless it says so.
struct Quaternionf
{
    float x, y, z, w;

    Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    explicit Quaternionf(const float* v) : x(v[0]), y(v[1]), z(v[2]), w(v[3]) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // Component-wise updates read best one to a line.
    // clang-format off
    constexpr void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }

    constexpr Quaternionf& operator+=(const Quaternionf& q) { x += q.x; y += q.y; z += q.z; w += q.w; return *this; }
    constexpr Quaternionf& operator-=(const Quaternionf& q) { x -= q.x; y -= q.y; z -= q.z; w -= q.w; return *this; }
    constexpr Quaternionf& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    constexpr Quaternionf& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    // clang-format on
    constexpr Quaternionf& operator*=(const Quaternionf& q);
    constexpr Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }

    constexpr bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    constexpr bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    static const Quaternionf identity;
};

static_assert(sizeof(Quaternionf) == 16);
static_assert(offsetof(Quaternionf, y) == 4 && offsetof(Quaternionf, z) == 8 && offsetof(Quaternionf, w) == 12);

inline constexpr Quaternionf Quaternionf::identity{0.0f, 0.0f, 0.0f, 1.0f};

// Hamilton product: the rotation b is applied first, then a.
constexpr Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
#if VORUN_QUATERNION_HAS_SSE
    if (!std::is_constant_evaluated())
    {
        // The same terms summed in the same order as below, so both forms agree bit for bit.
        const __m128i ia = _mm_castps_si128(_mm_loadu_ps(&a.x));
        const __m128i ib = _mm_castps_si128(_mm_loadu_ps(&b.x));
        const __m128 ax = _mm_castsi128_ps(_mm_shuffle_epi32(ia, _MM_SHUFFLE(0, 0, 0, 0)));
        const __m128 ay = _mm_castsi128_ps(_mm_shuffle_epi32(ia, _MM_SHUFFLE(1, 1, 1, 1)));
        const __m128 az = _mm_castsi128_ps(_mm_shuffle_epi32(ia, _MM_SHUFFLE(2, 2, 2, 2)));
        const __m128 aw = _mm_castsi128_ps(_mm_shuffle_epi32(ia, _MM_SHUFFLE(3, 3, 3, 3)));
        // (bw, -bz, by, -bx), (bz, bw, -bx, -by) and (-by, bx, bw, -bz): what ax, ay and az multiply.
        const __m128i sign = _mm_set1_epi32(INT32_MIN);
        const __m128 bx = _mm_castsi128_ps(_mm_xor_si128(_mm_shuffle_epi32(ib, _MM_SHUFFLE(0, 1, 2, 3)),
                                                         _mm_unpacklo_epi32(_mm_setzero_si128(), sign)));
        const __m128 by = _mm_castsi128_ps(_mm_xor_si128(_mm_shuffle_epi32(ib, _MM_SHUFFLE(1, 0, 3, 2)),
                                                         _mm_unpacklo_epi64(_mm_setzero_si128(), sign)));
        const __m128 bz = _mm_castsi128_ps(
            _mm_xor_si128(_mm_shuffle_epi32(ib, _MM_SHUFFLE(2, 3, 0, 1)), _mm_set_epi32(INT32_MIN, 0, 0, INT32_MIN)));
        __m128 r = _mm_mul_ps(aw, _mm_castsi128_ps(ib));
        r = _mm_add_ps(r, _mm_mul_ps(ax, bx));
        r = _mm_add_ps(r, _mm_mul_ps(ay, by));
        r = _mm_add_ps(r, _mm_mul_ps(az, bz));
        Quaternionf out;
        _mm_storeu_ps(&out.x, r);
        return out;
    }
#endif
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                       a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

constexpr Quaternionf& Quaternionf::operator*=(const Quaternionf& q)
{
    *this = *this * q;
    return *this;
}

constexpr Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
constexpr Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
constexpr Quaternionf operator*(const Quaternionf& q, float s)
{
    return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s);
}
constexpr Quaternionf operator*(float s, const Quaternionf& q)
{
    return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s);
}
constexpr Quaternionf operator/(const Quaternionf& q, float s)
{
    return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s);
}

constexpr float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
constexpr float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(SqrMagnitude(q)); }
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
constexpr Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
// For unit quaternions the conjugate; general quaternions are divided by their squared length.
constexpr Quaternionf Inverse(const Quaternionf& q) { return Conjugate(q) / SqrMagnitude(q); }

// q * v * conjugate(q) for a unit q, in the two-cross-product form.
constexpr Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f axis(q.x, q.y, q.z);
    const Vector3f t = Cross(axis, v) * 2.0f;
    return v + t * q.w + Cross(axis, t);
}

// q and -q are the same rotation, so both count as equal.
inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = 1e-5f)
{
    float d = Dot(a, b);
    return std::fabs(1.0f - std::fabs(d)) <= epsilon;
}

// Axis order in which the three rotations are applied to a vector; the quaternion is
// the product in reverse order. Serialized as int32 ("m_RotationOrder").
enum RotationOrder : int
{
    kOrderXYZ = 0,
    kOrderXZY = 1,
    kOrderYZX = 2,
    kOrderYXZ = 3,
    kOrderZXY = 4,
    kOrderZYX = 5,
    kRotationOrderCount = 6,
    kDefaultRotationOrder = kOrderZXY,
};

// Euler angles are radians about X, Y and Z.
Quaternionf EulerToQuaternion(const Vector3f& euler, RotationOrder order = kDefaultRotationOrder);
Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order = kDefaultRotationOrder);
// Branch-free four-wide variant for whole poses: x, y, z angles in the first three lanes,
// the fourth lane is unspecified. Gimbal lock zeroes the axis applied last, unlike QuaternionToEuler.
Vector4f QuaternionToEulerVectorized(const Quaternionf& q, RotationOrder order = kDefaultRotationOrder);

void QuaternionProduct3(const Quaternionf& a, const Quaternionf& b, const Quaternionf& c, Quaternionf& out);

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out);
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out);
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out);
void Matrix4x4ToQuaternion(const Matrix4x4f& m, Quaternionf& out);

// Leaves out untouched and returns false when the basis cannot be built.
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf* out);
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);

// t is not clamped.
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);
