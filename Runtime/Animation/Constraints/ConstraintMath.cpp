/*
 * Supplies the math the constraint evaluators share: Euler angles to quaternions, normalizations
 * that survive zero length, a shorter-arc blend, the turn between two directions and a cheap power
 * function. The functions keep no state. FromToRotation leans on GuardedNormalize for its inputs
 * and its result, so a zero vector ends as the identity.
 */
#include "Runtime/Animation/Constraints/ConstraintMath.h"

#include "Runtime/Animation/Vintral/Float4.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"

#include <cmath>
#include <cstring>

Quaternionf ConstraintEulerToQuaternion(const Vector3f& e)
{
    float sx, cx, sy, cy, sz, cz;
    vintral::SinCos(e.x * 0.5f, sx, cx);
    vintral::SinCos(e.y * 0.5f, sy, cy);
    vintral::SinCos(e.z * 0.5f, sz, cz);
    return Quaternionf(sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
                       cx * cy * cz + sx * sy * sz);
}

Quaternionf ConstraintEulerDegreesToQuaternion(const Vector3f& degrees)
{
    return ConstraintEulerToQuaternion(degrees * kConstraintDegreesToRadians);
}

Vector3f GuardedNormalize(const Vector3f& v)
{
    const float squared = Dot(v, v);
    return squared <= 1e-30f ? Vector3f(0.0f, 0.0f, 0.0f) : v / std::sqrt(squared);
}

Quaternionf GuardedNormalize(const Quaternionf& q)
{
    const float squared = SqrMagnitude(q);
    return squared <= 1e-30f ? Quaternionf::identity : q / std::sqrt(squared);
}

Quaternionf ConstraintNlerp(const Quaternionf& a, Quaternionf b, float t)
{
    // q and -q are the same rotation, so flipping b only makes the blend take the shorter arc.
    if (Dot(a, b) < 0.0f)
        b = -b;
    return Normalize(a + (b - a) * t);
}

Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to)
{
    // A zero vector (an aim target on the target itself) turns nothing.
    const Vector3f a = GuardedNormalize(from);
    const Vector3f b = GuardedNormalize(to);
    const float k = Dot(a, b);
    if (k >= 1.0f)
        return Quaternionf::identity;
    if (k <= -0.99999899f)
    {
        // Opposite directions leave Cross(a, b) near zero, so the x axis is crossed with a
        // instead, or the y axis when a lies along x: a = (1, 0, 0) gives (0, 0, -1).
        Vector3f axis(0.0f, -a.z, a.y);
        if (Dot(axis, axis) <= 1e-6f)
            axis = Vector3f(a.z, 0.0f, -a.x);
        axis = Normalize(axis);
        return GuardedNormalize(Quaternionf(axis.x, axis.y, axis.z, 0.0f));
    }
    const Vector3f c = Cross(a, b);
    return GuardedNormalize(Quaternionf(c.x, c.y, c.z, k + Magnitude(a) * Magnitude(b)));
}

void DivideByAncestorScales(const TransformHierarchy& hierarchy, int32_t index, Vector3f& v)
{
    for (int32_t slot = index; slot != -1; slot = hierarchy.parentIndex[slot])
    {
        const Vector3f& s = hierarchy.trs[slot].localScale;
        v = Vector3f(v.x * InverseScaleSafe(s.x), v.y * InverseScaleSafe(s.y), v.z * InverseScaleSafe(s.z));
    }
}

float ApproximatePower(float magnitude, float exponent)
{
    // magnitude must not be negative, or its sign bit would land in the exponent. For 3 and 0.5: e
    // = 1, f = 0.5, log2 is about 1.586, y about 0.793 and the result about 1.741.
    uint32_t bits;
    std::memcpy(&bits, &magnitude, 4);
    const float e = static_cast<float>(static_cast<int32_t>(bits >> 23) - 127);
    const uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float mantissa;
    std::memcpy(&mantissa, &mantissaBits, 4);
    const float f = mantissa - 1.0f;
    const float log2 = e + 1.4379071f * f - 0.62838197f * f * f + 0.19438113f * f * f * f;
    float y = exponent * log2;
    if (std::isnan(y))
        return y;
    if (y < -127.0f)
        y = -127.0f;
    // y splits into a whole power of two and a fraction g in [0, 1). The cap at 200 bounds the int
    // cast and still overflows to infinity.
    const float whole = std::floor(y);
    const float g = y - whole;
    return (1.0f + 0.68227011f * g + 0.31772992f * g * g) *
           std::ldexp(1.0f, static_cast<int>(std::fmin(whole, 200.0f)));
}
