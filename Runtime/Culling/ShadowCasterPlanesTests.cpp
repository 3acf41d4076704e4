#include "Runtime/Culling/ShadowCasterPlanes.h"

#include "Runtime/Geometry/ProjectionPlanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A perspective camera at the origin looking down -z: fov 60, aspect 1, near 1, far 1000.
struct TestCamera
{
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Plane planes[kFrustumPlaneCount];

    TestCamera()
    {
        worldToClip.SetPerspective(60.0f, 1.0f, 1.0f, 1000.0f);
        ExtractProjectionPlanes(worldToClip, planes);
        InvertMatrix4x4General(worldToClip, clipToWorld);
    }

    Vector3f Corner(float x, float y, float z) const
    {
        const Matrix4x4f& m = clipToWorld;
        const float w = m.Get(3, 0) * x + m.Get(3, 1) * y + m.Get(3, 2) * z + m.Get(3, 3);
        return Vector3f(m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 2) * z + m.Get(0, 3),
                        m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 2) * z + m.Get(1, 3),
                        m.Get(2, 0) * x + m.Get(2, 1) * y + m.Get(2, 2) * z + m.Get(2, 3)) /
               w;
    }

    std::vector<Plane> Calculate(int32_t type, const Vector3f& lightVector, float farFactor = 1.0f) const
    {
        const uint8_t none[kFrustumPlaneCount] = {};
        Plane out[kMaxShadowCasterPlanes];
        const int count = CalculateShadowCasterPlanes(false, planes, clipToWorld, Vector3f(0, 0, 0), type, lightVector,
                                                      out, none, 1.0f, farFactor);
        return std::vector<Plane>(out, out + count);
    }
};

bool SamePlane(const Plane& a, const Plane& b)
{
    return CompareApproximately(a.m_Normal, b.m_Normal, 1e-4f) && std::fabs(a.m_Distance - b.m_Distance) < 1e-3f;
}

TEST(ShadowCasterPlanes, PointLightInsideKeepsEveryPlane)
{
    const TestCamera camera;
    const std::vector<Plane> planes = camera.Calculate(kCullingLightPoint, Vector3f(0.0f, 0.0f, -50.0f));
    ASSERT_EQ(planes.size(), 6u);
    for (int i = 0; i < kFrustumPlaneCount; ++i)
        EXPECT_TRUE(SamePlane(planes[i], camera.planes[i])) << i;
}

TEST(ShadowCasterPlanes, PlanesJustBehindMoveBackAndNearOnesMakeNoEdges)
{
    const TestCamera camera;
    // On the left plane's far side by 0.005: the plane moves back to pass through the light.
    const Plane& left = camera.planes[kFrustumLeft];
    const Vector3f inside(0.0f, 0.0f, -50.0f);
    const Vector3f behind = inside - left.m_Normal * (left.GetDistanceToPoint(inside) + 0.005f);
    const std::vector<Plane> moved = camera.Calculate(kCullingLightPoint, behind);
    ASSERT_EQ(moved.size(), 6u);
    EXPECT_NEAR(moved[kFrustumLeft].GetDistanceToPoint(behind), 0.0f, 1e-4f);

    // 0.005 inside the left plane and well below the bottom one: the bottom plane drops out and
    // its edges with the right, near and far planes come in; the left plane, too close to the
    // light, adds no edge with the bottom plane.
    const Plane& bottom = camera.planes[kFrustumBottom];
    Vector3f light = inside - left.m_Normal * (left.GetDistanceToPoint(inside) - 0.005f);
    // Down along the left plane, to 5 below the bottom plane.
    const Vector3f down = bottom.m_Normal - left.m_Normal * Dot(bottom.m_Normal, left.m_Normal);
    light = light - down * ((bottom.GetDistanceToPoint(light) + 5.0f) / Dot(down, bottom.m_Normal));
    ASSERT_NEAR(left.GetDistanceToPoint(light), 0.005f, 1e-3f);
    const std::vector<Plane> planes = camera.Calculate(kCullingLightPoint, light);
    EXPECT_EQ(planes.size(), 8u);
    for (const Plane& plane : planes)
        EXPECT_FALSE(SamePlane(plane, bottom));
}

TEST(ShadowCasterPlanes, FarEdgeEndsAtTheShadowDistance)
{
    const TestCamera camera;
    // Shadow distance 50 of a far plane at 1000.
    const Vector3f direction = Normalize(Vector3f(1.0f, 0.3f, 0.2f));
    const std::vector<Plane> planes = camera.Calculate(kCullingLightDirectional, direction, 0.05f);
    int edgePlanes = 0;
    int pulledEdgePlanes = 0;
    for (const Plane& plane : planes)
    {
        bool isFace = false;
        for (const Plane& face : camera.planes)
            isFace |= SamePlane(plane, face);
        if (isFace)
            continue;
        ++edgePlanes;
        // The edge plane holds the light direction and a near corner or a far corner pulled to
        // 0.05 of the way from the camera.
        EXPECT_NEAR(Dot(plane.m_Normal, direction), 0.0f, 1e-4f);
        bool throughPulledCorner = false;
        bool throughNearCorner = false;
        for (float x : {-1.0f, 1.0f})
        {
            for (float y : {-1.0f, 1.0f})
            {
                throughPulledCorner |= std::fabs(plane.GetDistanceToPoint(camera.Corner(x, y, 1.0f) * 0.05f)) < 1e-3f;
                throughNearCorner |= std::fabs(plane.GetDistanceToPoint(camera.Corner(x, y, -1.0f))) < 1e-3f;
            }
        }
        EXPECT_TRUE(throughPulledCorner || throughNearCorner);
        pulledEdgePlanes += throughPulledCorner ? 1 : 0;
    }
    EXPECT_GT(edgePlanes, 0);
    EXPECT_GT(pulledEdgePlanes, 0);
}

TEST(ShadowCasterPlanes, LightAlongAnEdgeAddsNoPlaneForIt)
{
    const TestCamera camera;
    const Vector3f near = camera.Corner(-1.0f, -1.0f, -1.0f);
    const Vector3f far = camera.Corner(-1.0f, -1.0f, 1.0f);
    // Along the left-bottom edge, tipped by 1e-4 so that the two planes face the light differently.
    const Vector3f along = Normalize(far - near);
    const Vector3f tip = (camera.planes[kFrustumBottom].m_Normal - camera.planes[kFrustumLeft].m_Normal) * 1e-4f;
    const Vector3f direction = Normalize(along + tip);
    ASSERT_NE(Dot(camera.planes[kFrustumLeft].m_Normal, direction) < 0.0f,
              Dot(camera.planes[kFrustumBottom].m_Normal, direction) < 0.0f);
    for (const Plane& plane : camera.Calculate(kCullingLightDirectional, direction))
    {
        if (SamePlane(plane, camera.planes[kFrustumLeft]) || SamePlane(plane, camera.planes[kFrustumBottom]))
            continue;
        const bool holdsEdge =
            std::fabs(plane.GetDistanceToPoint(near)) < 1e-2f && std::fabs(plane.GetDistanceToPoint(far)) < 1.0f;
        EXPECT_FALSE(holdsEdge);
    }
}
} // namespace
