#include "Runtime/Geometry/BoundingSphere.h"

#include "Runtime/Math/Vector3d.h"

#include <algorithm>
#include <cmath>

namespace
{
// Volume spanned by the points, relative to the cube of their spread, below which they
// count as coplanar: about ten times the rounding of float inputs.
const double kCoplanarTolerance = 1e-6;

// Centered between the two points farthest apart; holds every point, with a radius at most
// sqrt(3) times the smallest such sphere's.
void EnclosingSphere(const Vector3f* points, int count, Vector3f& outCenter, float& outRadius)
{
    int first = 0, second = 0;
    float widest = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        for (int j = i + 1; j < count; ++j)
        {
            const float sqrDistance = SqrMagnitude(points[i] - points[j]);
            if (sqrDistance > widest)
            {
                widest = sqrDistance;
                first = i;
                second = j;
            }
        }
    }
    const Vector3f center = (points[first] + points[second]) * 0.5f;
    float sqrRadius = 0.0f;
    for (int i = 0; i < count; ++i)
        sqrRadius = std::max(sqrRadius, SqrMagnitude(points[i] - center));
    outCenter = center;
    outRadius = std::sqrt(sqrRadius);
}

bool IsWithinSphere(const Vector3f& point, const Vector3f& center, float sqrRadius)
{
    return SqrMagnitude(point - center) <= sqrRadius;
}
} // namespace

bool CircumsphereOfFourPoints(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3,
                              Vector3f& outCenter, float& outRadius)
{
    // Relative to p0 the center x solves 2 (p_i - p0) . x = |p_i - p0|^2, i = 1..3; working
    // in double keeps the cancellation of nearby points out of the result.
    const Vector3d origin = ToDouble(p0);
    const Vector3d d1 = ToDouble(p1) - origin, d2 = ToDouble(p2) - origin, d3 = ToDouble(p3) - origin;
    const double determinant = Dot(d1, Cross(d2, d3));
    const double spread = std::sqrt(std::max({Dot(d1, d1), Dot(d2, d2), Dot(d3, d3)}));
    const double magnitude = std::fabs(determinant);
    if (!(magnitude > kCoplanarTolerance * spread * spread * spread) || !std::isfinite(magnitude))
    {
        const Vector3f points[4] = {p0, p1, p2, p3};
        EnclosingSphere(points, 4, outCenter, outRadius);
        return false;
    }

    const Vector3d sum = Cross(d2, d3) * Dot(d1, d1) + Cross(d3, d1) * Dot(d2, d2) + Cross(d1, d2) * Dot(d3, d3);
    const Vector3d offset = sum * (0.5 / determinant);
    const Vector3d center = origin + offset;
    outCenter = Vector3f(static_cast<float>(center.x), static_cast<float>(center.y), static_cast<float>(center.z));
    outRadius = static_cast<float>(std::sqrt(Dot(offset, offset)));
    return true;
}

void BoundingSphereOfFrustumSlice(const Vector3f corners[8], Vector3f& outCenter, float& outRadius)
{
    const Vector3f& p0 = corners[0];
    const Vector3f& p1 = corners[3];
    const Vector3f& p2 = corners[5];
    const Vector3f& p3 = corners[7];

    Vector3f center = (p2 + p3) * 0.5f;
    float sqrRadius = SqrMagnitude(p2 - center);
    if (IsWithinSphere(p0, center, sqrRadius) && IsWithinSphere(p1, center, sqrRadius))
    {
        outCenter = center;
        outRadius = std::sqrt(sqrRadius);
        return;
    }

    center = (p0 + p1) * 0.5f;
    sqrRadius = SqrMagnitude(p0 - center);
    if (IsWithinSphere(p2, center, sqrRadius) && IsWithinSphere(p3, center, sqrRadius))
    {
        outCenter = center;
        outRadius = std::sqrt(sqrRadius);
        return;
    }

    // A flat slice has no sphere through the probe corners, and a sphere around those four
    // need not hold the others: bound all eight instead.
    if (!CircumsphereOfFourPoints(p0, p1, p2, p3, outCenter, outRadius))
        EnclosingSphere(corners, 8, outCenter, outRadius);
}
