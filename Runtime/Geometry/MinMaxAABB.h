#pragma once

#include "Runtime/Math/Vector3.h"

struct AABB;

// Box by its corners. The default box is empty (min +inf, max -inf), so the first
// Encapsulate makes it the point itself.
struct MinMaxAABB
{
    Vector3f m_Min = Vector3f::infinityVec;
    Vector3f m_Max = -Vector3f::infinityVec;

    MinMaxAABB() = default;
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}

    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }

    // A NaN component (a clip-space point at w = 0) never wins the comparison, so it
    // leaves that axis as it was.
    void Encapsulate(const Vector3f& point)
    {
        m_Min = Min(point, m_Min);
        m_Max = Max(point, m_Max);
    }
    // Both corners of the box.
    void Encapsulate(const AABB& box);

    // The same corner order as AABB::GetCorners.
    void GetCorners(Vector3f outCorners[8]) const;
};
