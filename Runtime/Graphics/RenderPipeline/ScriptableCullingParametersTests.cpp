/*
 * Runs GetCameraCullingParameters on a real camera and checks what it fills in: nothing for a
 * refused camera, the camera's own values for an ordinary one, a rebuilt culling matrix for a
 * projection that disagrees with the far plane, and a shadow range cut by the quality level. The
 * fixture makes a fresh camera for each test. Expected matrices are built from the same field of
 * view and aspect as that camera, so a mismatch points at the near and far planes used.
 */
#include "Runtime/Graphics/RenderPipeline/ScriptableCullingParameters.h"

#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Math/MatrixKernels.h"

#include <gtest/gtest.h>

namespace
{
class ScriptableCullingParametersTest : public testing::Test
{
  protected:
    // Reset brings the camera to its default values, which the tests rely on: near 0.3, far 1000
    // and a field of view of 60 degrees. The aspect is fixed at 2 so that it does not depend on a
    // screen.
    ScriptableCullingParametersTest()
        : m_Camera(static_cast<Camera*>(
              Object::Produce(nullptr, Camera::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault)))
    {
        m_Camera->Reset();
        m_Camera->SetAspect(2.0f);
    }
    ~ScriptableCullingParametersTest() override
    {
        // The quality query outlives a single test, so it is removed here; otherwise a later test
        // would get its shadow distance from it.
        SetCameraCullingQualityQuery(nullptr);
        DestroySingleObject(m_Camera);
    }

    // The angle and aspect must match the fixture's camera, since the results are compared with
    // matrices the camera computes itself.
    static Matrix4x4f Perspective(float nearClip, float farClip)
    {
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 2.0f, nearClip, farClip);
        return projection;
    }
    // Expected culling matrix: the projection applied after the camera's view, the same order the
    // code under test uses.
    Matrix4x4f CullingMatrixFor(const Matrix4x4f& projection)
    {
        Matrix4x4f out;
        MultiplyMatrices4x4(&projection, &m_Camera->GetWorldToCameraMatrix(), &out);
        return out;
    }

    Camera* m_Camera;
};

TEST_F(ScriptableCullingParametersTest, ARefusedCameraLeavesTheParametersUntouched)
{
    // A viewport of zero width is enough for refusal. The odd values below would be overwritten by
    // any write before the check.
    m_Camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 1.0f));
    ScriptableCullingParameters parameters;
    parameters.cullingFlags = 77;
    parameters.farPlaneDistance = -1.0f;
    EXPECT_FALSE(GetCameraCullingParameters(*m_Camera, false, parameters));
    EXPECT_EQ(parameters.cullingFlags, 77u);
    EXPECT_EQ(parameters.farPlaneDistance, -1.0f);
}

TEST_F(ScriptableCullingParametersTest, AnAcceptedCameraGivesItsOwnValuesAndCullsWithItsClipMatrix)
{
    m_Camera->SetCullingMask(0x0F0Fu);
    float distances[kLayerCount] = {};
    distances[3] = 50.0f;
    m_Camera->SetLayerCullDistances(distances);
    ScriptableCullingParameters parameters;
    ASSERT_TRUE(GetCameraCullingParameters(*m_Camera, false, parameters));

    // Lighting is always requested, which is 4; occlusion culling adds 2 and makes 6.
    EXPECT_EQ(parameters.cullingFlags, m_Camera->GetOcclusionCulling() ? 6u : 4u);
    EXPECT_EQ(parameters.scene.cullingMask, 0x0F0Fu);
    EXPECT_EQ(parameters.cameraCullingMask, 0x0F0Fu);
    EXPECT_EQ(parameters.cameraInstanceID, m_Camera->GetInstanceID());
    EXPECT_EQ(parameters.scene.sceneMask, uint64_t(1) << 63);
    EXPECT_EQ(parameters.farPlaneDistance, 1000.0f);
    EXPECT_EQ(parameters.projectionNear, 0.3f);
    EXPECT_EQ(parameters.projectionFar, 1000.0f);
    EXPECT_NEAR(parameters.viewDirection.z, 1.0f, 1e-6f);
    EXPECT_NEAR(Magnitude(parameters.viewDirection), 1.0f, 1e-6f);
    EXPECT_NEAR(parameters.forward.z, 1.0f, 1e-6f);
    EXPECT_TRUE(CompareApproximately(parameters.scene.cullingMatrix, m_Camera->GetWorldToClipMatrix()));
    EXPECT_TRUE(CompareApproximately(parameters.projectionFromDerivedPlanes, m_Camera->GetProjectionMatrix()));
    // The product of a matrix and its inverse shows that clipToWorld belongs to this worldToClip;
    // the tolerance leaves room for rounding over a depth range of 0.3 to 1000.
    Matrix4x4f identity;
    MultiplyMatrices4x4(&parameters.clipToWorld, &parameters.worldToClip, &identity);
    EXPECT_TRUE(identity.IsIdentity(1e-3f));
    EXPECT_EQ(parameters.scene.cullingPlaneCount, kFrustumPlaneCount);
    // The stored distances as the camera keeps them; the scene's are offset by the view plane.
    EXPECT_EQ(parameters.layerCullDistances[3], 50.0f);
    EXPECT_EQ(parameters.layerCullDistances[4], 0.0f);
    EXPECT_FALSE(parameters.layerCullSpherical);
    EXPECT_EQ(parameters.scene.layerCullMode, kLayerCullPlanar);
    EXPECT_TRUE(CompareApproximately(parameters.stereoWorldToCamera[1], parameters.worldToCamera));
    // No quality level and no pipeline: the shadow range is the far plane.
    EXPECT_EQ(parameters.shadow.shadowDistance, 1000.0f);
    EXPECT_EQ(parameters.shadow.sphereUsed, 0);
}

TEST_F(ScriptableCullingParametersTest, AProjectionWhoseFarCornersAreOffCullsWithTheCamerasOwnPlanes)
{
    // The caller's projection ends at 100 while the camera's far plane is at 1000.
    m_Camera->SetProjectionMatrix(Perspective(0.3f, 100.0f));
    ScriptableCullingParameters parameters;
    ASSERT_TRUE(GetCameraCullingParameters(*m_Camera, false, parameters));
    // The projection's own far plane is reported, although culling uses the camera's 1000. The
    // checks below keep the two apart: the culling matrix ends at 1000, the derived projection at
    // 100.
    EXPECT_NEAR(parameters.projectionFar, 100.0f, 0.01f);
    EXPECT_TRUE(
        CompareApproximately(parameters.scene.cullingMatrix, CullingMatrixFor(Perspective(0.3f, 1000.0f)), 1e-4f));
    EXPECT_FALSE(CompareApproximately(parameters.scene.cullingMatrix, parameters.worldToClip, 1e-4f));
    EXPECT_TRUE(CompareApproximately(parameters.projectionFromDerivedPlanes, Perspective(0.3f, 100.0f), 1e-3f));

    // Within 1% of the frustum's depth the camera's clip matrix stays.
    m_Camera->SetProjectionMatrix(Perspective(0.3f, 999.0f));
    // The near corner is scaled to depth 1000 and the far corner lies at 999, a miss of about a
    // thousandth of the depth. The same parameters object is filled again, so the rebuilt matrix
    // of the first call has to be replaced.
    ASSERT_TRUE(GetCameraCullingParameters(*m_Camera, false, parameters));
    EXPECT_TRUE(CompareApproximately(parameters.scene.cullingMatrix, parameters.worldToClip));
}

TEST_F(ScriptableCullingParametersTest, WithoutAPipelineTheQualityLevelsShadowDistanceBoundsTheRange)
{
    SetCameraCullingQualityQuery(
        [](CameraCullingQuality& out)
        {
            // The distance of 40 is below the far plane's 1000 and therefore wins. Projection 1 is
            // not the close fit used without a quality level, and it is what turns the sphere on.
            out.shadows = 1;
            out.shadowDistance = 40.0f;
            out.shadowProjection = 1;
            return true;
        });
    ScriptableCullingParameters parameters;
    ASSERT_TRUE(GetCameraCullingParameters(*m_Camera, false, parameters));
    EXPECT_EQ(parameters.shadow.shadowDistance, 40.0f);
    EXPECT_EQ(parameters.shadow.sphereUsed, 1);
}
} // namespace
