/*
 * Answers overlap, containment and crossing questions between boxes, spheres, rays, planes,
 * segments and triangles, without shared state. Box pairs are compared axis by axis. A sphere
 * against a transformed box is moved into the box's space, or, for non-uniform scale, measured
 * along the box's axes in world space. Ray results count lengths of the direction, so an
 * unnormalised direction scales t.
 */
#include "Runtime/Geometry/Intersection.h"

#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kParallelEpsilon = 1e-6f;
// Above this |cos| between two unit axes of a matrix they no longer count as orthogonal.
const float kOrthogonalAxesTolerance = 1e-4f;

bool SphereIntersectsGeneralTransformedAABB(const AABB& localBox, const Matrix4x4f& transform, const Vector4f& sphere)
{
    const Vector3f boxCenter = transform.MultiplyPoint3(localBox.m_Center);
    const Vector3f toSphere = sphere.xyz() - boxCenter;
    const float sqrRadius = sphere.w * sphere.w;
    if (SqrMagnitude(toSphere) < sqrRadius)
        return true;

    const Vector3f columns[3] = {transform.GetAxisX(), transform.GetAxisY(), transform.GetAxisZ()};
    float lengths[3];
    Vector3f axes[3];
    for (int j = 0; j < 3; ++j)
    {
        lengths[j] = Magnitude(columns[j]);
        // A column of length 0 becomes a zero axis instead of a division by zero; it adds nothing
        // to the distance below.
        axes[j] = lengths[j] > 0.0f ? columns[j] / lengths[j] : Vector3f::zero;
    }
    const float largestCosine = std::max(
        {std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[0], axes[2])), std::fabs(Dot(axes[1], axes[2]))});
    const bool orthogonal = largestCosine <= kOrthogonalAxesTolerance;

    float halfSizes[3];
    if (orthogonal)
    {
        for (int j = 0; j < 3; ++j)
            halfSizes[j] = localBox.m_Extent[j] * lengths[j];
    }
    else
    {
        // Gram-Schmidt: a frame whose slabs still hold the whole skewed box.
        axes[0] = NormalizeSafe(axes[0]);
        axes[1] = NormalizeSafe(axes[1] - axes[0] * Dot(axes[1], axes[0]));
        axes[2] = NormalizeSafe(axes[2] - axes[0] * Dot(axes[2], axes[0]) - axes[1] * Dot(axes[2], axes[1]));
        // Every box edge reaches along every corrected axis: taking only column j's own share
        // would leave corners of the box outside the slabs and miss spheres touching them.
        for (int j = 0; j < 3; ++j)
        {
            halfSizes[j] = 0.0f;
            // With extents of 1 and columns (1, 0, 0), (1, 1, 0), (0, 0, 1), the first axis gets 1
            // + 1 + 0 = 2 and the second 0 + 1 + 0 = 1.
            for (int k = 0; k < 3; ++k)
                halfSizes[j] += std::fabs(localBox.m_Extent[k] * Dot(columns[k], axes[j]));
        }
    }

    float outside[3];
    for (int j = 0; j < 3; ++j)
        outside[j] = std::max(std::fabs(Dot(toSphere, axes[j])) - std::fabs(halfSizes[j]), 0.0f);

    // With orthogonal columns the slabs are the box itself, so the three excesses give the true
    // distance. For a skewed box the slabs only enclose it, and the largest excess is a lower
    // bound of the distance: a near miss can count as a hit, but a hit is not lost.
    if (orthogonal)
        return outside[0] * outside[0] + outside[1] * outside[1] + outside[2] * outside[2] < sqrRadius;
    return std::max({outside[0], outside[1], outside[2]}) < sphere.w;
}
} // namespace

bool AABBContainedIn(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (innerMin[axis] < outerMin[axis] || innerMax[axis] > outerMax[axis])
            return false;
    }
    return true;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // Negated so that a NaN makes the boxes count as apart.
        if (!(std::fabs(a.m_Center[axis] - b.m_Center[axis]) < a.m_Extent[axis] + b.m_Extent[axis]))
            return false;
    }
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!(std::fabs(a.m_Center[axis] - b.m_Center[axis]) <= a.m_Extent[axis] + b.m_Extent[axis]))
            return false;
    }
    return true;
}

bool MinMaxAABBOverlap(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (a.m_Min[axis] > b.m_Max[axis] || a.m_Max[axis] < b.m_Min[axis])
            return false;
    }
    return true;
}

bool MinMaxAABBIntersection(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!MinMaxAABBOverlap(a, b))
        return false;
    // The new box is built before it is assigned, so out may be a or b. Boxes that only touch give
    // one of zero thickness.
    out = MinMaxAABB(Max(a.m_Min, b.m_Min), Min(a.m_Max, b.m_Max));
    return true;
}

bool SphereIntersectsAABB(const AABB& box, const Vector4f& sphere)
{
    return sphere.w * sphere.w > SqrDistanceToAABB(sphere.xyz(), box);
}

bool SphereIntersectsTransformedAABB(const AABB& localBox, const Matrix4x4f& transform, int transformType,
                                     const Vector4f& sphere)
{
    if (transformType & kNonUniformScaleTransform)
        return SphereIntersectsGeneralTransformedAABB(localBox, transform, sphere);

    // Rotation with at most a uniform scale s: M^T / s^2 is its inverse.
    const float inverseScale = (transformType & kUniformScaleTransform) ? 1.0f / Magnitude(transform.GetAxisX()) : 1.0f;
    const Vector3f offset = sphere.xyz() - transform.GetPosition();
    // These dot products carry the scale twice, once from the axis and once from the offset, hence
    // the squared inverse below. With s = 2, an offset of 5 along an axis gives 10, and 10 / 4 =
    // 2.5 is the local coordinate; a radius of 1.1 becomes 0.55.
    const Vector3f localCenter(Dot(transform.GetAxisX(), offset), Dot(transform.GetAxisY(), offset),
                               Dot(transform.GetAxisZ(), offset));
    const float localRadius = sphere.w * inverseScale;
    return localRadius * localRadius > SqrDistanceToAABB(localCenter * (inverseScale * inverseScale), localBox);
}

bool IntersectRayPlaneFacing(const Ray& ray, const Plane& plane, float& t)
{
    const float facing = Dot(plane.m_Normal, ray.m_Direction);
    t = (-Dot(plane.m_Normal, ray.m_Origin) - plane.m_Distance) / facing;
    if (facing > 0.0f || std::fabs(facing) <= kParallelEpsilon)
        return false;
    return t > 0.0f;
}

float IntersectRayNearestPlane(const Ray& ray, const Plane* planes, int count, int& outIndex)
{
    float nearest = -1.0f;
    outIndex = -1;
    for (int i = 0; i < count; ++i)
    {
        float t;
        // The index check lets the first hit in past the -1 start value; on equal t the earlier
        // plane stays.
        if (IntersectRayPlaneFacing(ray, planes[i], t) && (outIndex < 0 || t < nearest))
        {
            nearest = t;
            outIndex = i;
        }
    }
    return nearest;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& outPoint)
{
    const Vector3f ab = b - a;
    const float along = Dot(plane.m_Normal, ab);
    // The tested value is how much the plane equation changes from a to b, so a segment lying in
    // the plane is a miss too.
    if (std::fabs(along) <= kParallelEpsilon)
        return false;
    const float t = (-Dot(plane.m_Normal, a) - plane.m_Distance) / along;
    if (t < 0.0f || t > 1.0f)
        return false;
    outPoint = a + ab * t;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& outT)
{
    const Vector3f edge1 = b - a;
    const Vector3f edge2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, edge2);
    // The sign of det tells which side the ray comes from; testing its size and dividing by it
    // signed makes both sides count.
    const float det = Dot(edge1, p);
    if (std::fabs(det) < kParallelEpsilon)
        return false;

    const Vector3f s = ray.m_Origin - a;
    const float u = Dot(s, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, edge1);
    const float v = Dot(ray.m_Direction, q) / det;
    // u and v are the weights of b and c. For a right triangle with legs of 2 and a unit ray
    // straight onto it at (0.5, 0.5), both are 1 / 4; u + v = 1 is the edge from b to c.
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float t = Dot(edge2, q) / det;
    if (t < 0.0f)
        return false;
    outT = t;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return IntersectRayTriangle(ray, a, b, c, t);
}
