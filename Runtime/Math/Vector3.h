/*
 * Provides the three-float vector with in-place operators, free functions for products, lengths
 * and interpolation, and two ways to normalise. Length helpers build on one another: Magnitude
 * uses SqrMagnitude, which uses Dot. Storage is three adjacent floats, so a vector can be indexed
 * or passed as a float pointer.
 */
#pragma once

#include <cmath>
#include <cstddef>

struct Vector3f
{
    float x, y, z;

    // Does not initialise a plain local, which must be written before it is read.
    Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    // Reads three consecutive floats, so v must point to at least that many. Being explicit, it
    // keeps a float pointer from turning into a vector unnoticed.
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    // Valid indices are 0 to 2, counted from x without a check.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // Component-wise updates read best one to a line.
    // clang-format off
    constexpr void Set(float inX, float inY, float inZ) { x = inX; y = inY; z = inZ; }

    constexpr Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    constexpr Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    // The factor is passed by value, so v *= v.x scales all three components by the old x.
    constexpr Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // clang-format on
    constexpr Vector3f operator-() const { return Vector3f(-x, -y, -z); }

    // Exact, with no tolerance; any NaN component makes the result false.
    constexpr bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const Vector3f& v) const { return !(*this == v); }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
    static const Vector3f infinityVec;
};

// A size of 12 means no padding and no fourth float, so an array of these is a tightly packed run
// of floats.
static_assert(sizeof(Vector3f) == 12);
static_assert(offsetof(Vector3f, y) == 4 && offsetof(Vector3f, z) == 8);

inline constexpr Vector3f Vector3f::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3f Vector3f::xAxis{1.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::yAxis{0.0f, 1.0f, 0.0f};
inline constexpr Vector3f Vector3f::zAxis{0.0f, 0.0f, 1.0f};
inline constexpr Vector3f Vector3f::infinityVec{__builtin_huge_valf(), __builtin_huge_valf(), __builtin_huge_valf()};

constexpr Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
constexpr Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
constexpr Vector3f operator*(const Vector3f& v, float s) { return Vector3f(v.x * s, v.y * s, v.z * s); }
constexpr Vector3f operator*(float s, const Vector3f& v) { return Vector3f(v.x * s, v.y * s, v.z * s); }
constexpr Vector3f operator/(const Vector3f& v, float s) { return Vector3f(v.x / s, v.y / s, v.z / s); }

constexpr float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The result is perpendicular to both inputs and its length is the area of the parallelogram they
// span. Swapping the inputs flips its sign, and parallel inputs give zero.
constexpr Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Enough for comparing lengths, without the square root. Components beyond roughly 1.8e19 overflow
// to infinity when squared.
constexpr float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(SqrMagnitude(v)); }
// No guard against zero length: callers that may pass one use NormalizeSafe or NormalizeRobust.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
// Returns fallback exactly as passed, without normalising it. The default is the zero vector, so
// callers that need a unit result must supply their own.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback = Vector3f::zero)
{
    float mag = Magnitude(v);
    // The test is written so that a NaN length also fails it and yields the fallback. A length of
    // exactly 1e-5 does too.
    return mag > 1e-5f ? v / mag : fallback;
}
constexpr Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
// This form hits both ends exactly for finite inputs, since the other term is multiplied by 0.
// Values of t outside 0 to 1 extrapolate.
constexpr Vector3f Lerp(const Vector3f& from, const Vector3f& to, float t) { return to * t + from * (1.0f - t); }
inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
// Works per component: (1, -5, 3) and (-2, 4, 3) give (-2, -5, 3), a corner of the box around both
// points.
constexpr Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
constexpr Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}

// The limit applies to the straight-line distance and is inclusive. Two equal infinite vectors
// compare false, because infinity minus infinity is NaN.
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float maxDistance = 1e-5f)
{
    return SqrMagnitude(a - b) <= maxDistance * maxDistance;
}
