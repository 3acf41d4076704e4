#include "Runtime/Geometry/ClipSpaceBounds.h"

#include "Runtime/Geometry/GeometryTestHelpers.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// 90 degrees, square, near 1, far 100, in view space: a point (x, y, z) in front lands at
// (x / -z, y / -z, (e22 z + e23) / -z) with e22 = -101/99, e23 = -200/99.
Matrix4x4f MakeProjection()
{
    Matrix4x4f projection;
    projection.SetPerspective(90, 1, 1, 100);
    return projection;
}

float DeviceDepth(float z) { return ((-101.0f / 99.0f) * z - 200.0f / 99.0f) / -z; }

MinMaxAABB Bounds(const std::vector<Vector3f>& points, const std::vector<int>& counts, MinMaxAABB bounds = MinMaxAABB())
{
    AddClippedPolygonsToClipBounds(points.data(), counts.data(), int(counts.size()), MakeProjection(), bounds);
    return bounds;
}
} // namespace

TEST(ClipSpaceBounds, PolygonsInFrontProjectToDeviceSpace)
{
    const MinMaxAABB bounds = Bounds({{-5, -5, -10}, {5, -5, -10}, {5, 5, -10}, {-5, 5, -10}}, {4});
    EXPECT_VECTOR_NEAR(bounds.m_Min, Vector3f(-0.5f, -0.5f, DeviceDepth(-10)), 1e-5f);
    EXPECT_VECTOR_NEAR(bounds.m_Max, Vector3f(0.5f, 0.5f, DeviceDepth(-10)), 1e-5f);
}

TEST(ClipSpaceBounds, PartsBehindTheCameraAndNearPlaneAreClippedAway)
{
    // A strip at y = -1 from z = -20 to z = 5 (behind the camera): what remains reaches the
    // near plane at z = -1, where x / -z = +-1 and y / -z = -1.
    const MinMaxAABB bounds = Bounds({{-1, -1, -20}, {1, -1, -20}, {1, -1, 5}, {-1, -1, 5}}, {4});
    EXPECT_VECTOR_NEAR(bounds.m_Min, Vector3f(-1, -1, -1), 1e-4f);
    EXPECT_VECTOR_NEAR(bounds.m_Max, Vector3f(1, -1.0f / 20, DeviceDepth(-20)), 1e-4f);
}

TEST(ClipSpaceBounds, EverythingBehindOnlyClampsTheBounds)
{
    const std::vector<Vector3f> behind = {{-1, 0, 1},     {1, 0, 1},     {0, 1, 3},
                                          {-3, -3, 0.5f}, {3, -3, 0.5f}, {0, 3, 0.5f}};
    MinMaxAABB bounds = Bounds(behind, {3, 3}, MinMaxAABB(Vector3f(-3, -0.5f, 0.25f), Vector3f(0.5f, 2, 4)));
    EXPECT_EQ(bounds.m_Min, Vector3f(-1, -0.5f, 0.25f));
    EXPECT_EQ(bounds.m_Max, Vector3f(0.5f, 1, 1));

    const float inf = std::numeric_limits<float>::infinity();
    bounds = Bounds(behind, {3, 3});
    EXPECT_EQ(bounds.m_Min, Vector3f(inf, inf, inf));
    EXPECT_EQ(bounds.m_Max, Vector3f(-inf, -inf, -inf));

    bounds = Bounds({}, {});
    EXPECT_EQ(bounds.m_Min, Vector3f(inf, inf, inf));
}

TEST(ClipSpaceBounds, AnyNumberAndSizeOfPolygons)
{
    // More polygons and vertices than a fixed working store of 8 polygons and 64 vertices.
    std::vector<Vector3f> points;
    std::vector<int> counts;
    const int circleVertices = 100;
    for (int i = 0; i < circleVertices; ++i)
    {
        const float angle = 6.2831853f * i / circleVertices;
        points.push_back(Vector3f(5 * std::cos(angle), 5 * std::sin(angle), -10));
    }
    counts.push_back(circleVertices);
    for (int i = 0; i < 20; ++i)
    {
        const float z = -20.0f - i;
        points.insert(points.end(), {{0.5f * i, 0, z}, {0.5f * i, 1, z}, {0.5f * i, 1, z + 30}}); // half behind
        counts.push_back(3);
    }
    const MinMaxAABB bounds = Bounds(points, counts);
    // The triangles reach the near plane at x >= 0, y in 0..1: x / -z -> +1 clamps, y / -z -> 1.
    EXPECT_VECTOR_NEAR(bounds.m_Min, Vector3f(-0.5f, -0.5f, -1), 1e-4f);
    EXPECT_VECTOR_NEAR(bounds.m_Max, Vector3f(1, 1, DeviceDepth(-39)), 1e-4f);
}

TEST(ClipSpaceBounds, SkipsPolygonsWithoutVertices)
{
    const MinMaxAABB bounds = Bounds({{-5, -5, -10}, {5, 5, -10}, {5, -5, -10}}, {0, 3, -2});
    EXPECT_VECTOR_NEAR(bounds.m_Min, Vector3f(-0.5f, -0.5f, DeviceDepth(-10)), 1e-5f);
    EXPECT_VECTOR_NEAR(bounds.m_Max, Vector3f(0.5f, 0.5f, DeviceDepth(-10)), 1e-5f);
}
