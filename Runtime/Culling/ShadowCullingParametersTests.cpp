/*
 * Checks the shadow range formulas against values worked out by hand. The two fit tests fill a
 * ShadowCullData from the same snapshot and pass it on to GetShadowFadeCenterAndType, so they
 * cover both steps together. The other tests call their formula directly with plain numbers.
 */
#include "Runtime/Culling/ShadowCullingParameters.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
TEST(ShadowCullingParameters, NearPlaneFactor)
{
    EXPECT_FLOAT_EQ(ShadowNearPlaneFactor(true, 60.0f), 0.4f);
    EXPECT_FLOAT_EQ(ShadowNearPlaneFactor(false, 60.0f), 0.4f * (2.0f / 3.0f));
    // 1 - 200 / 180 is negative, so this case passes only through the clamp.
    EXPECT_FLOAT_EQ(ShadowNearPlaneFactor(false, 200.0f), 0.0f);
}

// The far plane starts at distance 7 so that a test can tell it was replaced, and the position
// equals the matrix translation, as FillShadowCullingParameters uses both.
CameraCullingSnapshot MakeSnapshot()
{
    CameraCullingSnapshot camera;
    camera.cameraToWorld.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    camera.position = Vector3f(1.0f, 2.0f, 3.0f);
    camera.frustumPlanes[kFrustumFar] = Plane(0.0f, 0.0f, 1.0f, 7.0f);
    camera.viewingPlaneOffset = 3.0f;
    camera.farClip = 200.0f;
    camera.projectionFar = 200.0f;
    camera.fieldOfView = 90.0f;
    return camera;
}

TEST(ShadowCullingParameters, CloseFitUsesNoSphere)
{
    ShadowCullData data;
    FillShadowCullingParameters(MakeSnapshot(), 5, kShadowProjectionCloseFit, 50.0f, data);
    EXPECT_EQ(data.sphereUsed, 0);
    EXPECT_EQ(data.sphereCenter, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(data.sphereRadius, 1e15f);
    EXPECT_FLOAT_EQ(data.sphereRadiusSquared, 1e30f);
    EXPECT_FLOAT_EQ(data.shadowDistanceOverFar, 0.25f);
    // Viewing-plane offset 3 + far clip 200, not the 7 from the snapshot.
    EXPECT_FLOAT_EQ(data.GetFarPlane().m_Distance, 203.0f);
    EXPECT_EQ(data.sceneMask, 5u);

    float fade[4];
    float distance = 0.0f, fadeDistance = 0.0f;
    GetShadowFadeCenterAndType(data, fade, distance, fadeDistance);
    EXPECT_EQ(fade[3], 0.0f);
    EXPECT_FLOAT_EQ(distance, 50.0f);
    EXPECT_FLOAT_EQ(fadeDistance, 50.0f);
}

TEST(ShadowCullingParameters, StableFitSphereInFrontOfTheCamera)
{
    ShadowCullData data;
    FillShadowCullingParameters(MakeSnapshot(), 5, kShadowProjectionStableFit, 50.0f, data);
    // fov 90: k = 0.2; the camera looks down -z.
    EXPECT_EQ(data.sphereUsed, 1);
    // Camera z 3 minus 0.2 x 50 gives -7. Adding the matrix translation a second time would give
    // -4, and would also shift x and y.
    EXPECT_TRUE(CompareApproximately(data.sphereCenter, Vector3f(1.0f, 2.0f, -7.0f)));
    EXPECT_FLOAT_EQ(data.sphereRadius, 40.0f);
    EXPECT_FLOAT_EQ(data.sphereRadiusSquared, 1600.0f);

    float fade[4];
    float distance = 0.0f, fadeDistance = 0.0f;
    GetShadowFadeCenterAndType(data, fade, distance, fadeDistance);
    EXPECT_EQ(fade[3], 1.0f);
    EXPECT_FLOAT_EQ(fade[2], data.sphereCenter.z);
    EXPECT_FLOAT_EQ(fadeDistance, 40.0f);
}

TEST(ShadowCullingParameters, LightShadowData)
{
    float out[4];
    ComputeLightShadowData(1000.0f, out, 0.75f, 50.0f, 0.0f);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_EQ(out[1], std::numeric_limits<float>::infinity());
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], 1.0f);

    // The fade starts at 40 - 0.2 x 50 = 30, so the scale is 1 / 10 and the offset -30 / 10 = -3.
    ComputeLightShadowData(1000.0f, out, 1.0f, 50.0f, 40.0f);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 20.0f);
    EXPECT_FLOAT_EQ(out[2], 5.0f / 50.0f);
    EXPECT_FLOAT_EQ(out[3], 1.0f - 5.0f * 40.0f / 50.0f);
}
} // namespace
