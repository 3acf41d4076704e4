/*
 * Moves boxes through matrices and poses in two ways. The extent form transforms the center and
 * sums absolute matrix entries times half sizes; the corner form transforms eight points and
 * bounds them. Results are complete before out is written, which is what lets out alias the input.
 */
#include "Runtime/Geometry/AABBTransform.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

namespace
{
// extent'[i] = sum over j of |extent[j] R[i][j]|.
Vector3f RotateExtent(const Matrix3x3f& rotation, const Vector3f& extent)
{
    Vector3f result;
    for (int i = 0; i < 3; ++i)
    {
        result[i] = std::fabs(extent.x * rotation.Get(i, 0)) + std::fabs(extent.y * rotation.Get(i, 1)) +
                    std::fabs(extent.z * rotation.Get(i, 2));
    }
    return result;
}

MinMaxAABB BoundsOfTransformedCorners(const Vector3f corners[8], const Matrix4x4f& transform)
{
    // Starts empty, so the first corner sets both bounds.
    MinMaxAABB bounds;
    for (int i = 0; i < 8; ++i)
        bounds.Encapsulate(transform.MultiplyPoint3(corners[i]));
    return bounds;
}
} // namespace

void TransformAABB(const AABB& box, const Matrix4x4f& transform, AABB& out)
{
    Vector3f center = transform.MultiplyPoint3(box.m_Center);
    Vector3f extent;
    for (int i = 0; i < 3; ++i)
    {
        // Absolute values make each axis push outward. For an eighth turn about z and extent (1,
        // 2, 3), x gets 0.707 + 1.414 = 2.121; with signs kept it would be -0.707.
        extent[i] = std::fabs(transform.Get(i, 0)) * box.m_Extent.x + std::fabs(transform.Get(i, 1)) * box.m_Extent.y +
                    std::fabs(transform.Get(i, 2)) * box.m_Extent.z;
    }
    out = AABB(center, extent);
}

void TransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(rotation, r);
    // Translation moves the center only; the extent depends on the rotation alone.
    out = AABB(r.MultiplyVector3(box.m_Center) + position, RotateExtent(r, box.m_Extent));
}

void InverseTransformAABBByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f inverse;
    // The conjugate is the inverse only for a unit quaternion.
    QuaternionToMatrix3x3(Conjugate(rotation), inverse);
    // The position is subtracted before rotating, the reverse of the order in TransformAABBByPose.
    out = AABB(inverse.MultiplyVector3(box.m_Center - position), RotateExtent(inverse, box.m_Extent));
}

AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& transform)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    MinMaxAABB bounds = BoundsOfTransformedCorners(corners, transform);
    return AABB(bounds.GetCenter(), bounds.GetExtent());
}

void TransformMinMaxAABB(const MinMaxAABB& box, const Matrix4x4f& transform, MinMaxAABB& out)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    out = BoundsOfTransformedCorners(corners, transform);
}
