#pragma once
// Four-lane float values of the runtime: vectors (a float3 is a float4 whose w is ignored, 0
// when produced here) and quaternions (x, y, z, w; w last). Products are Hamilton products, the
// rotation on the right applied first.
#include <cmath>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#define VORUN_VINTRAL_HAS_SSE 1
#include <emmintrin.h>
#endif

namespace vintral
{
struct alignas(16) float4
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr float4() = default;
    constexpr float4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    constexpr bool operator==(const float4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};
static_assert(sizeof(float4) == 16);

// A three-component value held in four lanes; stored as x, y, z.
struct float3 : float4
{
    constexpr float3() = default;
    constexpr float3(float inX, float inY, float inZ) : float4(inX, inY, inZ, 0.0f) {}
    constexpr float3(const float4& v) : float4(v) {}
};
static_assert(sizeof(float3) == 16);

constexpr float4 kQuaternionIdentity{0.0f, 0.0f, 0.0f, 1.0f};

constexpr float4 operator+(const float4& a, const float4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr float4 operator-(const float4& a, const float4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr float4 operator*(const float4& a, const float4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
constexpr float4 operator*(const float4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr float4 operator*(float s, const float4& a) { return a * s; }
constexpr float4 operator-(const float4& a) { return {-a.x, -a.y, -a.z, -a.w}; }

constexpr float Dot3(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr float Dot4(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
constexpr float4 Cross3(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
constexpr float4 XYZ(const float4& v) { return {v.x, v.y, v.z, 0.0f}; }

constexpr float4 QuatConj(const float4& q) { return {-q.x, -q.y, -q.z, q.w}; }
constexpr float4 QuatMul(const float4& a, const float4& b)
{
    return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
            a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}
// The xyz of q (v, 0) conj(q) for a unit q, expanded: v + 2 (w (u x v) + u x (u x v)).
constexpr float4 QuatRotate(const float4& q, const float4& v)
{
    const float4 u = XYZ(q);
    const float4 t = Cross3(u, v) * 2.0f;
    const float4 r = XYZ(v) + t * q.w + Cross3(u, t);
    return {r.x, r.y, r.z, 0.0f};
}

// A zero-length quaternion normalizes to the identity, a zero-length vector to zero.
inline float4 QuatNormalize(const float4& q)
{
    const float lengthSquared = Dot4(q, q);
    if (!(lengthSquared > 0.0f))
        return kQuaternionIdentity;
    return q * (1.0f / std::sqrt(lengthSquared));
}
inline float4 Normalize3(const float4& v)
{
    const float lengthSquared = Dot3(v, v);
    if (!(lengthSquared > 0.0f))
        return float4();
    return XYZ(v) * (1.0f / std::sqrt(lengthSquared));
}
inline float Length3(const float4& v) { return std::sqrt(Dot3(v, v)); }

// The shortest rotation taking the direction of from to that of to, normalized.
inline float4 QuatShortestArc(const float4& from, const float4& to)
{
    const float4 axis = Cross3(from, to);
    return QuatNormalize(float4(axis.x, axis.y, axis.z, Dot3(from, to) + std::sqrt(Dot3(from, from) * Dot3(to, to))));
}

// Per-component reciprocal, 0 where |s| < 1e-9.
inline float4 SafeReciprocal(const float4& s)
{
    auto one = [](float v) { return std::fabs(v) < 1e-9f ? 0.0f : 1.0f / v; };
    return {one(s.x), one(s.y), one(s.z), one(s.w)};
}

// Rotation quaternion of Euler angles in radians, z (qz qy qx: x applied first).
float4 QuatFromEulerXYZ(const float4& angles);
// sin(2 pi y) for y in [-0.25, 0.25], to about 1.4e-8 in exact arithmetic.
template <typename T> constexpr T QuarterTurnSine(T y)
{
    const T y2 = y * y;
    return y * (T(6.283185) + y2 * (T(-41.34166) + y2 * (T(81.60182) + y2 * (T(-76.56862) + y2 * T(39.657032)))));
}
// Sine and cosine from the runtime's polynomial on turns (about 1.4e-8 on a quarter turn).
void SinCos(float angle, float& sine, float& cosine);
} // namespace vintral
