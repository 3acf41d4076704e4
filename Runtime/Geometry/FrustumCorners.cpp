/*
 * Computes the corner points of view frusta, of slices of them and of light pyramids. Unprojecting
 * the clip cube gives eight corners, and slicing relies on their order: corner i + 4 is the far
 * end of the edge that starts at corner i.
 */
#include "Runtime/Geometry/FrustumCorners.h"

#include "Runtime/Math/Matrix4x4.h"

#include <cmath>

namespace
{
const float kClipCornerSigns[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
const float kMinHomogeneousW = 1e-7f;
} // namespace

void GetFrustumCornersFromClipMatrix(const Matrix4x4f& clipToWorld, Vector3f outCorners[8])
{
    // Column by column: elements 12 to 14 are the translation, and 3, 7, 11 and 15 form the row
    // that yields w.
    const float* m = clipToWorld.m_Data;
    for (int i = 0; i < 8; ++i)
    {
        const float x = kClipCornerSigns[i % 4][0];
        const float y = kClipCornerSigns[i % 4][1];
        const float z = i < 4 ? -1.0f : 1.0f;
        const float X = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float Y = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float Z = m[2] * x + m[6] * y + m[10] * z + m[14];
        const float W = m[3] * x + m[7] * y + m[11] * z + m[15];
        outCorners[i] = std::fabs(W) > kMinHomogeneousW ? Vector3f(X / W, Y / W, Z / W) : Vector3f::zero;
    }
}

void SliceFrustumCorners(const Vector3f corners[8], float t0, float t1, Vector3f outCorners[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // Both ends are copied before either is written, which is what lets out alias corners.
        const Vector3f nearCorner = corners[i];
        const Vector3f farCorner = corners[i + 4];
        outCorners[i] = Lerp(nearCorner, farCorner, t0);
        outCorners[i + 4] = Lerp(nearCorner, farCorner, t1);
    }
}

void GetPyramidPoints(const Matrix4x4f& transform, float range, float cotangent, Vector3f outPoints[5])
{
    // Range 4 with cotangent 2 gives 2. Axes that carry a scale stretch the pyramid as well.
    const float halfSize = range / cotangent;
    const Vector3f apex = transform.GetPosition();
    const Vector3f x = transform.GetAxisX() * halfSize;
    const Vector3f y = transform.GetAxisY() * halfSize;
    const Vector3f baseCenter = apex + transform.GetAxisZ() * range;
    outPoints[0] = apex;
    outPoints[1] = baseCenter - x - y;
    outPoints[2] = baseCenter + x - y;
    outPoints[3] = baseCenter + x + y;
    outPoints[4] = baseCenter - x + y;
}
