/*
 * Sets known matrices on a recording device, lets a scope end after the matrices were overwritten,
 * and compares what the device then holds. The clip planes are read back by name from the built-in
 * values, which shows that they follow the restored matrices. A second test covers the pixel-space
 * helpers and viewport rounding.
 */
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"

#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"
#include "Runtime/Camera/RenderLoops/ScreenSpaceProjections.h"

namespace
{
using DeviceMatrixScopesTest = RenderLoopTest;

Matrix4x4f Scaled(float s)
{
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(s, s, s));
    return matrix;
}

Vector4f ClipPlane(const RecordingGfxDevice& device, int32_t plane)
{
    int32_t index = -1;
    const std::string name = "vorun_CameraWorldClipPlanes" + std::to_string(plane);
    EXPECT_TRUE(FindBuiltinVector(name.c_str(), index));
    return device.GetBuiltinParamValues().vectors[index];
}

TEST_F(DeviceMatrixScopesTest, ScopesPutBackWhatThePassChanged)
{
    RecordingGfxDevice& device = m_Device.Get();
    Matrix4x4f projection;
    projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.5f, 10.0f);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Scaled(2.0f));
    device.SetWorldMatrix(Scaled(3.0f));
    {
        DeviceMVPMatricesState saved(device);
        LoadFullScreenOrthoMatrix(device, -1.0f, 1.0f);
        device.SetWorldMatrix(Scaled(5.0f));
        // Shows that the helper really replaced the view, so the checks after the scope can't pass
        // by accident.
        EXPECT_EQ(device.GetViewMatrix(), Matrix4x4f::identity);
    }
    EXPECT_EQ(device.GetProjectionMatrix(), projection);
    EXPECT_EQ(device.GetViewMatrix(), Scaled(2.0f));
    EXPECT_EQ(device.GetWorldMatrix(), Scaled(3.0f));
    // The restored near plane: the ortho projection's z = -0.5 behind a view scaled by 2.
    const Vector4f nearPlane = ClipPlane(device, 4);
    // The view doubles z, so view z = -0.5 is world z = -0.25. On the plane z * nz + w = 0, which
    // gives w / nz = 0.25; the ratio doesn't depend on the plane's sign or normalisation.
    EXPECT_NEAR(nearPlane.w / nearPlane.z, 0.25f, 1e-5f);

    {
        DeviceViewProjMatricesState saved(device);
        LoadPixelMatrix(Rectf(10.0f, 20.0f, 100.0f, 50.0f), device, true);
        // The rectangle's far corner, (10 + 100, 20 + 50) = (110, 70), must land on clip (1, 1).
        const Vector3f corner = device.GetProjectionMatrix().MultiplyPoint3(Vector3f(110.0f, 70.0f, 0.0f));
        EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
        EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    }
    EXPECT_EQ(device.GetProjectionMatrix(), projection);
    EXPECT_EQ(device.GetViewMatrix(), Scaled(2.0f));

    // Drops the calls recorded above, so the count covers the stereo scope alone.
    m_Device->ClearCalls();
    {
        DeviceStereoMatricesScope stereo(device);
    }
    EXPECT_EQ(m_Device->GetCalls().size(), 0u) << "nothing without single-pass stereo";
}

TEST_F(DeviceMatrixScopesTest, PixelCoordinatesCoverTheScreen)
{
    SetupPixelCoordinatesForDisplay(0);
    EXPECT_EQ(m_Device->GetViewport(), RectInt(0, 0, kScreenWidth, kScreenHeight));
    EXPECT_EQ(m_Device->GetViewMatrix(), Matrix4x4f::identity);
    // The edges are rounded, not the size: x runs from 0.4 to 10.6, giving 0 to 11, and y from 1.6
    // to 21.6, giving 2 to 22. Rounding the width itself would give 10.
    SetViewportFromRect(Rectf(0.4f, 1.6f, 10.2f, 20.0f));
    EXPECT_EQ(m_Device->GetViewport(), RectInt(0, 2, 11, 20));
}
} // namespace
