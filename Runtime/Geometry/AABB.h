#pragma once

#include "Runtime/Math/Vector3.h"

// Box by center and half sizes. A point is inside when |p - center| <= extent on every axis.
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    // x varies fastest, then y, then z, minus sign first: (-,-,-), (+,-,-), (-,+,-), ... (+,+,+).
    void GetCorners(Vector3f outCorners[8]) const;

    static const AABB zero;
};

inline constexpr AABB AABB::zero{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

// Squared distance from the point to the nearest point of the box; 0 inside.
float SqrDistanceToAABB(const Vector3f& point, const AABB& box);
