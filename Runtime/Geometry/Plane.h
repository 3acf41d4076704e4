#pragma once

#include "Runtime/Math/Vector3.h"

// Signed distance of p is normal . p + distance; p is in front of (inside) the plane when it
// is >= 0. The normal need not be unit length, distances then scale with it.
struct Plane
{
    Vector3f m_Normal;
    float m_Distance;

    Plane() = default;
    constexpr Plane(float a, float b, float c, float d) : m_Normal(a, b, c), m_Distance(d) {}
    constexpr Plane(const Vector3f& normal, float distance) : m_Normal(normal), m_Distance(distance) {}

    const Vector3f& GetNormal() const { return m_Normal; }
    float GetDistanceToPoint(const Vector3f& p) const { return Dot(m_Normal, p) + m_Distance; }
};

static_assert(sizeof(Plane) == 16);
