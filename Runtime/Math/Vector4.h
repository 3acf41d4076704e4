/*
 * Provides a four-float vector whose arithmetic, products and comparisons treat w just like the
 * other components. Nothing here divides by w or gives it a special meaning, so code using it as a
 * homogeneous coordinate or a packed value handles that itself. It builds on the three-float
 * vector for construction from, and extraction of, x, y and z.
 */
#pragma once

#include "Runtime/Math/Vector3.h"

#include <cmath>
#include <cstddef>

struct Vector4f
{
    float x, y, z, w;

    // Leaves all four floats indeterminate in a plain local; use zero or braces when a cleared
    // vector is needed.
    Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // Widens a three-component vector; w has no default, so the caller has to choose it.
    constexpr Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}
    // Reads four consecutive floats from v, one more than the Vector3f counterpart.
    explicit Vector4f(const float* v) : x(v[0]), y(v[1]), z(v[2]), w(v[3]) {}

    // Valid indices are 0 to 3, with 3 giving w; nothing checks the range.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // Component-wise updates read best one to a line.
    // clang-format off
    constexpr void Set(float inX, float inY, float inZ, float inW) { x = inX; y = inY; z = inZ; w = inW; }
    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6).
    constexpr Vector3f xyz() const { return Vector3f(x, y, z); }

    constexpr Vector4f& operator+=(const Vector4f& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
    constexpr Vector4f& operator-=(const Vector4f& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
    constexpr Vector4f& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    constexpr Vector4f& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    // clang-format on
    constexpr Vector4f operator-() const { return Vector4f(-x, -y, -z, -w); }

    // Includes w, so vectors with the same x, y and z but different w are unequal.
    constexpr bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    constexpr bool operator!=(const Vector4f& v) const { return !(*this == v); }

    static const Vector4f zero;
    static const Vector4f one;
};

static_assert(sizeof(Vector4f) == 16);
// Fixes the order x, y, z, w in memory, which code reading through GetPtr or an index sees.
static_assert(offsetof(Vector4f, y) == 4 && offsetof(Vector4f, z) == 8 && offsetof(Vector4f, w) == 12);

inline constexpr Vector4f Vector4f::zero{0.0f, 0.0f, 0.0f, 0.0f};
// Sets w to 1 as well, as zero sets it to 0.
inline constexpr Vector4f Vector4f::one{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Vector4f operator+(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
constexpr Vector4f operator-(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
constexpr Vector4f operator*(const Vector4f& v, float s) { return Vector4f(v.x * s, v.y * s, v.z * s, v.w * s); }
constexpr Vector4f operator*(float s, const Vector4f& v) { return Vector4f(v.x * s, v.y * s, v.z * s, v.w * s); }
constexpr Vector4f operator/(const Vector4f& v, float s) { return Vector4f(v.x / s, v.y / s, v.z / s, v.w / s); }

// Sums all four products; for a three-component dot, take xyz() of both sides first.
constexpr float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
constexpr float SqrMagnitude(const Vector4f& v) { return Dot(v, v); }
inline float Magnitude(const Vector4f& v) { return std::sqrt(SqrMagnitude(v)); }
// Divides by the four-component length, so a nonzero w shrinks x, y and z too: (0, 3, 0, 4)
// becomes (0, 0.6, 0, 0.8). A zero vector gives NaN.
inline Vector4f Normalize(const Vector4f& v) { return v / Magnitude(v); }
constexpr Vector4f Scale(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}
// w is interpolated along with the rest, and t is not limited to 0 to 1.
constexpr Vector4f Lerp(const Vector4f& from, const Vector4f& to, float t) { return to * t + from * (1.0f - t); }
inline Vector4f Abs(const Vector4f& v)
{
    return Vector4f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z), std::fabs(v.w));
}
constexpr Vector4f Min(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, a.w < b.w ? a.w : b.w);
}
// When a comparison involves NaN it is false and b's component is taken, so swapping the arguments
// can change the result.
constexpr Vector4f Max(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, a.w > b.w ? a.w : b.w);
}

// The difference in w counts towards the distance. maxDistance is squared, so its sign has no
// effect.
inline bool CompareApproximately(const Vector4f& a, const Vector4f& b, float maxDistance = 1e-5f)
{
    return SqrMagnitude(a - b) <= maxDistance * maxDistance;
}
