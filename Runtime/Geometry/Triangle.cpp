/*
 * Computes a triangle's area and a point's barycentric weights, the weights as ratios of signed 2D
 * areas after dropping the axis where the normal is largest.
 */
#include "Runtime/Geometry/Triangle.h"

#include <cmath>

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

Vector3f GetBarycentricCoordinates(const Vector3f v[3], const Vector3f& point)
{
    const Vector3f n = Cross(v[1] - v[0], v[2] - v[0]);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The kept coordinates (u, v) of the projection plane.
    int u = 0, w = 1;
    if (ax >= ay && ax >= az)
    {
        u = 1;
        w = 2;
    }
    else if (ay >= ax && ay >= az)
    {
        u = 0;
        w = 2;
    }
    auto cross = [u, w](const Vector3f& a, const Vector3f& b) { return a[u] * b[w] - a[w] * b[u]; };
    const float d = cross(v[1] - v[0], v[2] - v[0]);
    // Equals d at v[0] and zero along the edge v[1]-v[2]; reversing the winding flips the sign of
    // both, so the ratio holds.
    const float r0 = cross(point - v[1], v[1] - v[2]);
    const float r1 = cross(point - v[2], v[2] - v[0]);
    const float inverse = 1.0f / d;
    const float w0 = inverse * r0;
    const float w1 = r1 * inverse;
    return Vector3f(w0, w1, (1.0f - w0) - w1);
}
