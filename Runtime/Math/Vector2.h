/*
 * Provides a two-float vector with arithmetic, length, interpolation and comparison helpers.
 * Compound operators change the vector in place and return it for chaining, while the free
 * functions return new values. The two floats lie next to each other in memory, which indexing and
 * GetPtr depend on and the assertions after the struct check.
 */
#pragma once

#include <cmath>
#include <cstddef>

struct Vector2f
{
    float x, y;

    // Leaves x and y indeterminate in a plain local declaration; Vector2f() with parentheses or
    // braces gives zeros.
    Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // Index 0 is x and 1 is y. The index is not range-checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    // Component-wise updates read best one to a line.
    // clang-format off
    constexpr Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    constexpr Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    constexpr Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2f& operator/=(float s) { x /= s; y /= s; return *this; }
    // clang-format on
    constexpr Vector2f operator-() const { return Vector2f(-x, -y); }

    // Exact comparison: a NaN component makes a vector unequal even to itself, and 0 equals -0.
    // CompareApproximately allows for rounding.
    constexpr bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    constexpr bool operator!=(const Vector2f& v) const { return !(*this == v); }

    // Only declared here, because the struct is still incomplete at this point; the constexpr
    // definitions follow it.
    static const Vector2f zero;
    static const Vector2f one;
    static const Vector2f xAxis;
    static const Vector2f yAxis;
    static const Vector2f infinityVec;
};

static_assert(sizeof(Vector2f) == 8);
static_assert(offsetof(Vector2f, y) == 4);

inline constexpr Vector2f Vector2f::zero{0.0f, 0.0f};
inline constexpr Vector2f Vector2f::one{1.0f, 1.0f};
inline constexpr Vector2f Vector2f::xAxis{1.0f, 0.0f};
inline constexpr Vector2f Vector2f::yAxis{0.0f, 1.0f};
inline constexpr Vector2f Vector2f::infinityVec{__builtin_huge_valf(), __builtin_huge_valf()};

constexpr Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
constexpr Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
constexpr Vector2f operator*(const Vector2f& v, float s) { return Vector2f(v.x * s, v.y * s); }
constexpr Vector2f operator*(float s, const Vector2f& v) { return Vector2f(v.x * s, v.y * s); }
constexpr Vector2f operator/(const Vector2f& v, float s) { return Vector2f(v.x / s, v.y / s); }

constexpr float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
constexpr float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(SqrMagnitude(v)); }
// A zero vector divides 0 by 0 and gives NaN components, so the length must be nonzero.
inline Vector2f Normalize(const Vector2f& v) { return v / Magnitude(v); }
constexpr Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
// t is not clamped: between 0 and 10, t = 0.5 gives 5 and t = 2 gives 20.
constexpr Vector2f Lerp(const Vector2f& from, const Vector2f& to, float t) { return to * t + from * (1.0f - t); }
inline Vector2f Abs(const Vector2f& v) { return Vector2f(std::fabs(v.x), std::fabs(v.y)); }
// Each component is chosen separately, so the result may equal neither input. If either component
// is NaN the comparison fails and b's is taken.
constexpr Vector2f Min(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
}
constexpr Vector2f Max(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y);
}

// Compares squared lengths to avoid a square root. A difference of (3e-6, 4e-6) has length 5e-6
// and passes the default limit.
inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float maxDistance = 1e-5f)
{
    return SqrMagnitude(a - b) <= maxDistance * maxDistance;
}
