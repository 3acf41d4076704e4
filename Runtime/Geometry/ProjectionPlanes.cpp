/*
 * Builds the six planes from the rows of the matrix: row 3 plus or minus row 0, 1 or 2, then
 * normalised. The two extractors share the first five planes and differ only in how they normalise
 * the far one.
 */
#include "Runtime/Geometry/ProjectionPlanes.h"

#include "Runtime/Math/NormalizeRobust.h"

namespace
{
constexpr float kRobustEpsilon = 1e-16f;

Vector4f Row(const Matrix4x4f& m, int row)
{
    return Vector4f(m.Get(row, 0), m.Get(row, 1), m.Get(row, 2), m.Get(row, 3));
}

Plane Combine(const Vector4f& a, const Vector4f& b, float sign)
{
    return Plane(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z, a.w + sign * b.w);
}

// The distance is scaled with the normal so that the plane stays in place: (0, 0, 2, 4) becomes
// (0, 0, 1, 2). Needs a non-zero normal.
Plane Normalized(const Plane& plane)
{
    const float inverseLength = 1.0f / Magnitude(plane.m_Normal);
    return Plane(plane.m_Normal * inverseLength, plane.m_Distance * inverseLength);
}

void ExtractFirstFive(const Matrix4x4f& m, Plane out[6])
{
    const Vector4f r0 = Row(m, 0), r1 = Row(m, 1), r2 = Row(m, 2), r3 = Row(m, 3);
    // Clip space keeps x >= -w, that is (row 3 + row 0) . p >= 0; the minus sign gives x <= w.
    out[0] = Normalized(Combine(r3, r0, 1.0f));
    out[1] = Normalized(Combine(r3, r0, -1.0f));
    out[2] = Normalized(Combine(r3, r1, 1.0f));
    out[3] = Normalized(Combine(r3, r1, -1.0f));
    out[4] = Normalized(Combine(r3, r2, 1.0f));
}
} // namespace

void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane outPlanes[6])
{
    ExtractFirstFive(matrix, outPlanes);
    outPlanes[5] = Normalized(Combine(Row(matrix, 3), Row(matrix, 2), -1.0f));
}

void ExtractProjectionPlanesRobust(const Matrix4x4f& matrix, Plane outPlanes[6])
{
    ExtractFirstFive(matrix, outPlanes);
    const Plane far = Combine(Row(matrix, 3), Row(matrix, 2), -1.0f);
    float invLength = 0.0f;
    const Vector3f normal = NormalizeRobustWithInvLength(far.m_Normal, invLength, kRobustEpsilon);
    outPlanes[5] = Plane(normal, far.m_Distance * invLength);
}

bool MatrixHasRotationTerms(const Matrix4x4f& matrix)
{
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
        {
            // Exact comparison, so even a tiny rounding residue counts as rotation.
            if (row != col && matrix.Get(row, col) != 0.0f)
                return true;
        }
    }
    return false;
}
