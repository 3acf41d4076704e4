// What a camera render loads into the device before its passes: its target and viewport, the view
// and projection, the built-in camera values and the billboard values.
#include "Runtime/Camera/RenderLoops/CameraRender.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Billboard/BillboardParams.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/BuiltinTimeValues.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int32_t kStereoSlotBoth = 2;

// For a column vector b acts first and a second, so the left argument works in the space that b
// leads into.
Matrix4x4f MultiplySetup(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(&a, &b, &out);
    return out;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(x, y, z));
    return matrix;
}

Matrix4x4f Inverse(const Matrix4x4f& matrix)
{
    Matrix4x4f out;
    InvertMatrix4x4General(matrix, out);
    return out;
}

// An orthographic projection leaves w at 1, which takes a bottom row of exactly 0, 0, 0, 1. A
// perspective one makes w depend on depth, so its element (3, 2) is not zero.
bool IsOrthographicProjection(const Matrix4x4f& projection)
{
    return projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f && projection.Get(3, 2) == 0.0f &&
           projection.Get(3, 3) == 1.0f;
}
} // namespace

void CameraRender::CalculateRenderingParams(Camera& camera, RenderingParams& out)
{
    out.worldToCamera = camera.GetWorldToCameraMatrix();
    out.projection = camera.GetProjectionMatrix();
    out.position = camera.GetPosition();
    out.stereoSeparation = camera.m_StereoSeparation;
}

void CameraRender::SetStereoModeValue(const Camera& camera)
{
    // 0 means no stereo, 2 a device in a single-pass stereo mode and 1 stereo without it.
    // SetupRender puts the mode back to 0 when it is done.
    const int32_t mode = !camera.GetStereoEnabled() ? 0 : (GetGfxDevice().GetSinglePassStereo() != 0 ? 2 : 1);
    GetRenderBufferManager().SetEyeTextureMode(mode);
}

void CameraRender::ApplyViewport(Camera& camera)
{
    EnsureRenderTextureIsCreated(camera.GetCurrentTargetTexture());
    GetGfxDevice().SetViewport(CameraTargets::GetRenderRectangle(camera));
}

// The order matters: the target is made active before the shader values are set, because
// _ProjectionParams reads the device's flip state, and the matrices are loaded before them,
// because the world clip planes are taken from the device. Of the flags, only kRenderApplyViewport
// is looked at here.
void CameraRender::SetupRender(Camera& camera, ShaderPassContext& passContext, const RenderingParams& params,
                               uint32_t flags)
{
    CameraRender::SetStereoModeValue(camera);
    const RenderTexture* target = camera.GetCurrentTargetTexture();
    if (target != nullptr && IsHalfOrFloatRTFormat(target->GetColorFormat()))
        passContext.keywords.Enable(kShaderKeywordHDROn);
    else
        passContext.keywords.Disable(kShaderKeywordHDROn);
    // The passes draw into the camera's current target (or its target buffers, or the back buffer).
    EnsureRenderTextureIsCreated(camera.GetCurrentTargetTexture());
    CameraTargets::SetRenderTargetsActive(camera);
    if ((flags & kRenderApplyViewport) != 0)
        CameraRender::ApplyViewport(camera);
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(params.worldToCamera);
    device.SetProjectionMatrix(params.projection);
    CameraRender::SetCameraShaderProps(camera, passContext, params);
    const QualitySettings* quality = GetQualitySettingsIfExists();
    // Missing quality settings count as billboardsFaceCameraPosition being off.
    SetBillboardCameraParams(passContext.keywords, device.GetBuiltinParamValuesForWrite(),
                             quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition,
                             params.worldToCamera, params.position);
    GetRenderBufferManager().SetEyeTextureMode(0);
}

void CameraRender::SetCameraShaderProps(Camera& camera, ShaderPassContext& passContext, const RenderingParams& params)
{
    SetBuiltinTimeValues(-1.0);
    GfxDevice& device = GetGfxDevice();
    BuiltinParamValues& values = device.GetBuiltinParamValuesForWrite();
    const Vector3f& position = params.position;
    SetBuiltinVector(values, "_WorldSpaceCameraPos", Vector4f(position.x, position.y, position.z, 0.0f));

    // The view matrix has the camera looking down -z. Negating z after it makes depth ahead
    // positive, so a point 7 units in front gets z = 7 and not -7. The device keeps the unflipped
    // matrix.
    const Matrix4x4f worldToCamera = MultiplySetup(Scale(1.0f, 1.0f, -1.0f), params.worldToCamera);
    const Matrix4x4f cameraToWorld = Inverse(worldToCamera);
    values.matrices[kShaderMatWorldToCamera] = worldToCamera;
    values.matrices[kShaderMatCameraToWorld] = cameraToWorld;
    // The y scale stands on the right and so acts on world positions: (0, 3, 0) is mirrored to (0,
    // -3, 0) before it goes to camera space.
    passContext.properties.SetMatrix(FastPropertyName("_Reflection"),
                                     MultiplySetup(worldToCamera, Scale(1.0f, -1.0f, 1.0f)));
    SetBuiltinWorldClipPlanes(device);

    const float nearPlane = camera.GetProjectionNear();
    const float farPlane = camera.GetProjectionFar();
    // A far plane of 0 gives 1 here in place of a division by zero.
    const float inverseFar = farPlane != 0.0f ? 1.0f / farPlane : 1.0f;
    SetBuiltinVector(values, "_ProjectionParams",
                     Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearPlane, farPlane, inverseFar));

    const Rectf pixels = camera.GetScreenViewportRect(false);
    SetBuiltinVector(values, "_ScreenParams",
                     Vector4f(pixels.width, pixels.height, 1.0f + 1.0f / pixels.width, 1.0f + 1.0f / pixels.height));

    // These are the terms that turn a depth value back into a distance, 1 / (z * depth + w). With
    // near 0.5 and far 100, x is -199 and y is 200, so depth 0 gives 1 / 2 = 0.5 and depth 1 gives
    // 1 / 0.01 = 100. Reversed z swaps the ends: depth 1 gives 1 / (1.99 + 0.01) = 0.5.
    const float x = 1.0f - farPlane / nearPlane;
    const float y = farPlane / nearPlane;
    const Vector4f zBuffer = GetGraphicsCaps().usesReverseZ ? Vector4f(-x, y + x, -x / farPlane, (y + x) / farPlane)
                                                            : Vector4f(x, y, x / farPlane, y / farPlane);
    SetBuiltinVector(values, "_ZBufferParams", zBuffer);

    // The first two values are half the view's width and height: size 3 with aspect 2 gives 6 and
    // 3. The last comes from the projection in use, not from the camera's orthographic setting.
    SetBuiltinVector(values, "vorun_OrthoParams",
                     Vector4f(camera.GetOrthographicSize() * camera.GetAspect(), camera.GetOrthographicSize(), 0.0f,
                              IsOrthographicProjection(params.projection) ? 1.0f : 0.0f));

    const Matrix4x4f inverseProjection = Inverse(params.projection);
    values.matrices[kShaderMatCameraProjection] = params.projection;
    values.matrices[kShaderMatCameraInvProjection] = inverseProjection;
    device.SetStereoMatrix(kStereoSlotBoth, kShaderMatCameraInvProjection, inverseProjection);
    device.SetStereoMatrix(kStereoSlotBoth, kShaderMatWorldToCamera, worldToCamera);
    device.SetStereoMatrix(kStereoSlotBoth, kShaderMatCameraToWorld, cameraToWorld);

    if (passContext.keywords.IsEnabled(kShaderKeywordStereoCubemapRenderOn))
    {
        // A separation of 0.06 gives 0.03 for a nonzero eye value and -0.03 for zero. With the
        // keyword off, this method leaves the vector as it was.
        const float half = params.stereoSeparation * (device.GetStereoEyeValue() != 0.0f ? 0.5f : -0.5f);
        SetBuiltinVector(values, "vorun_HalfStereoSeparation", Vector4f(half, 0.0f, 0.0f, 0.0f));
    }
    values.changed = 1;
}
