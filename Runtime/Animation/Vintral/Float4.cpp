/*
 * Computes sine and cosine by folding an angle, measured in turns, into the quarter-turn range of
 * the polynomial, and builds Euler quaternions from half angles.
 */
#include "Runtime/Animation/Vintral/Float4.h"

namespace vintral
{
namespace
{
float SignedNearest(float x)
{
    const float magic = 8388608.0f;
    const float a = std::fabs(x);
    // At 2^23 floats are spaced 1 apart, so the addition rounds the fraction away, ties to even:
    // 0.75 gives 1, 2.5 gives 2.
    const float n = (a + magic) - magic;
    return std::copysign(n, x);
}
} // namespace

void SinCos(float angle, float& sine, float& cosine)
{
    const float u = angle * 0.15915494f;
    // The distance to the nearest whole turn is at most 0.5, so the argument stays within
    // -0.25..0.25. For a quarter turn, u = 0.25 gives cosine 0, and s = 0 gives sine 1.
    cosine = QuarterTurnSine(0.25f - std::fabs(u - SignedNearest(u)));
    const float s = u - 0.25f;
    sine = QuarterTurnSine(0.25f - std::fabs(s - SignedNearest(s)));
}

float4 QuatFromEulerXYZ(const float4& angles)
{
    float sx, cx, sy, cy, sz, cz;
    SinCos(angles.x * 0.5f, sx, cx);
    SinCos(angles.y * 0.5f, sy, cy);
    SinCos(angles.z * 0.5f, sz, cz);
    return {sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}
} // namespace vintral
