// A camera rendered from its position into the six faces of a cube render texture or a readable
// cube map: 90-degree square views through the cube face table, each face rendered through the
// camera's own render sequence into a temporary and copied out.
#include "Runtime/Camera/RenderLoops/CameraRender.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Graphics/ImageFilters/ImageFilters.h"
#include "Runtime/Graphics/ImageFilters/ImageFiltersBlit.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Math/CubemapFaceAxes.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>

namespace
{
constexpr int32_t kCubeDimension = 4;
constexpr int32_t kCubemapEyeMono = 2;
constexpr int32_t kCameraTypeGame = 1;
// Face i of mip 0, its previous contents not loaded.
constexpr uint32_t kFaceActivationFlags = 12;
constexpr const char* kNoTemporary =
    "Error while rendering to cubemap for camera with name '%s'. Failed to get temporary render texture.";

// The format must hold exactly one %s, which takes the camera's object name. A camera without a
// game object gives an empty name, and text beyond 511 characters is cut off rather than
// overrunning the buffer.
void CubemapError(const char* format, const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObjectPtr();
    char message[512];
    std::snprintf(message, sizeof(message), format, gameObject != nullptr ? gameObject->GetName() : "");
    ErrorStringObject(message, camera.GetInstanceID());
}
// The temporary's colour format and anti-aliasing for the target; false (with the error naming
// the camera) for a target that cannot be rendered into.
bool ChooseCubemapTemporaryFormat(const Camera& camera, Cubemap* cubemap, RenderTexture* renderTexture,
                                  int32_t& colorFormat, int32_t& antiAliasing)
{
    if (cubemap != nullptr)
    {
        if (!cubemap->IsReadable())
        {
            CubemapError("Unable to render to cubemap for camera with name '%s'. Make sure it's marked as 'Readable'.",
                         camera);
            return false;
        }
        // A stored format of -1 is checked as ARGB32; any other value is checked as it stands.
        const int32_t stored = int32_t(cubemap->GetTextureFormat());
        const TextureFormat format = stored == -1 ? kTexFormatARGB32 : TextureFormat(stored);
        // Whether pixels can be read back depends on the renderer as well as the format, so the
        // device's renderer is part of the test.
        if (!CanReadPixelsIntoFormat(format, int32_t(GetUncheckedRealGfxDevice()->GetRenderer())))
        {
            CubemapError("Unsupported texture format while rendering to cubemap for camera with name '%s'. Needs to "
                         "be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf.",
                         camera);
            return false;
        }
        // The cube map's own format is only the destination of the read-back, so the temporary
        // takes the device's default colour format. antiAliasing is left untouched here, and the
        // caller's initial value of 1 stands.
        colorFormat = GetGfxDevice().GetDefaultRTFormat();
        return true;
    }
    if (renderTexture->GetDimension() != kCubeDimension)
    {
        CubemapError("Render texture must be a cubemap for camera with name '%s'", camera);
        return false;
    }
    // A render texture passes on its own format and sample count, so the faces are rendered as the
    // target itself would be.
    colorFormat = renderTexture->GetColorFormat();
    antiAliasing = renderTexture->GetAntiAliasing();
    return true;
}

// What the render changes on the camera, taken before and put back after the faces.
struct CubemapCameraSettings
{
    InstanceID target;
    // The path as set on the camera, not the one CalculateRenderingPath resolves, so Restore puts
    // back the setting itself.
    int32_t path;
    float fieldOfView;
    float aspect;
    bool implicitAspect;
    int32_t cameraType;
    bool keepCurrentTarget;

    explicit CubemapCameraSettings(const Camera& camera)
        : target(camera.m_TargetTexture), path(camera.m_RenderingPath), fieldOfView(camera.m_FieldOfView),
          aspect(camera.GetAspect()), implicitAspect(camera.IsImplicitAspect()), cameraType(camera.GetCameraType()),
          keepCurrentTarget(camera.GetKeepCurrentTarget())
    {
    }

    void Restore(Camera& camera) const
    {
        camera.SetCameraType(cameraType);
        camera.SetKeepCurrentTarget(keepCurrentTarget);
        camera.m_RenderingPath = path;
        // The per-face view matrix is dropped by a reset; no earlier matrix is saved or put back.
        camera.ResetWorldToCameraMatrix();
        camera.m_FieldOfView = fieldOfView;
        // The implicit flag goes back together with the value, so a camera that derived its aspect
        // does not stay fixed at the 1.0 used for the faces.
        camera.RestoreAspect(aspect, implicitAspect);
        camera.m_TargetTexture = target;
    }
};

// A square 90-degree view rendered forward or deferred, stereo cameras as game cameras that do not
// keep the current target.
void SetUpCubemapCamera(Camera& camera)
{
    camera.m_FieldOfView = 90.0f;
    camera.SetAspect(1.0f);
    // The resolved path decides, not the raw setting. If it comes out as forward or deferred
    // shading, the setting is left alone; anything else is overridden with forward until Restore.
    const RenderingPath path = camera.CalculateRenderingPath();
    if (path != kRenderPathForward && path != kRenderPathDeferredShading)
        camera.m_RenderingPath = kRenderPathForward;
}

void SetUpCubemapStereoCamera(Camera& camera)
{
    if (camera.GetStereoEnabled())
    {
        camera.SetCameraType(kCameraTypeGame);
        camera.SetKeepCurrentTarget(false);
    }
}

// One face culled and rendered into the camera's current target, through the render pipeline when
// one is active.
void RenderCubemapFaceView(Camera& camera, ShaderPassContext& passContext, CustomCullCallback callback,
                           void* callbackData)
{
    // Fresh results for each face, because every face looks in another direction and sees
    // different objects.
    CullResults results;
    results.customCullCallback = callback;
    results.customCullData = callbackData;
    const RenderManagerCalls& calls = RenderManager::GetCalls();
    // The hook may be unset, which counts as no pipeline. With a pipeline, no culling is done here
    // and these results are not handed on, so the custom cull callback takes effect only on the
    // other path.
    const bool pipeline = calls.hasRenderPipeline != nullptr && calls.hasRenderPipeline();
    if (!pipeline)
        Camera::CullForStandaloneRender(camera, kInstanceIDNone, "", results);
    camera.UpdateVelocity(Camera::GetFrameInverseDeltaTime());
    // The camera is rendered even when it is disabled, as this is an explicit request and not part
    // of the normal camera loop.
    constexpr uint32_t kFaceRenderFlags = CameraRender::kRenderEvenIfDisabled | CameraRender::kRenderApplyViewport;
    if (pipeline)
        CameraRender::RenderWithPipeline(camera, passContext, kFaceRenderFlags);
    else
    {
        CameraRender::CustomRender(camera, results, passContext, nullptr, kFaceRenderFlags,
                                   CameraRender::GetDefaultPerformRenderFunction(), nullptr);
        if (calls.clearIntermediateRenderers != nullptr)
            calls.clearIntermediateRenderers(camera);
    }
}

// The rendered face copied out of the temporary: blitted into the render texture's face, or read
// into the cube map's face (through a downsampled temporary when supersampled).
struct CubemapFaceCopy
{
    const Camera& camera;
    ShaderPassContext& passContext;
    RenderBufferManager& buffers;
    RenderTexture* temporary;
    Cubemap* cubemap;
    RenderTexture* renderTexture;
    int32_t size;
    int32_t supersample;
    int32_t colorFormat;
    // Fetched at the first face that needs it and kept for the later ones, so one CubemapFaceCopy
    // should serve the whole loop.
    Material* copyMaterial = nullptr;

    void Copy(int32_t face)
    {
        if (renderTexture != nullptr)
        {
            // The face index is given both here and to the blit below; the two must agree for the
            // image to land on the right face.
            RenderTexture::SetActive(renderTexture, 0, face, 0, kFaceActivationFlags);
            if (copyMaterial == nullptr)
                copyMaterial = GetBlitMaterial(kBlitMaterialCopy);
            if (copyMaterial != nullptr)
                ImageFilters::BlitWithMaterial(passContext, temporary, renderTexture, 0, *copyMaterial, -1, 0, face,
                                               Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
        }
        else if (supersample < 2)
        {
            // ReadPixels reads from the active render texture, so the temporary has to be made
            // active first.
            RenderTexture::SetActive(temporary, 0, -1, 0, 0);
            cubemap->ReadPixels(face, RectInt(0, 0, size, size), 0, 0, 0);
        }
        else
        {
            // ReadPixels copies without scaling, so a larger image is shrunk first. With size 256
            // and supersample 2, the 512 by 512 temporary is blitted into this 256 by 256 buffer,
            // which needs no depth and a single sample.
            RenderTexture* downsampled = buffers.GetTempBufferWithSize(size, size, 0, colorFormat, 0, 0, 1, 0);
            if (downsampled == nullptr)
            {
                CubemapError(kNoTemporary, camera);
                return;
            }
            ImageFilters::Blit(passContext, temporary, downsampled, 0, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f),
                               true);
            RenderTexture::SetActive(downsampled, 0, -1, 0, 0);
            cubemap->ReadPixels(face, RectInt(0, 0, size, size), 0, 0, 0);
            buffers.ReleaseTempBuffer(downsampled);
        }
    }
};
} // namespace

// The face indexes the axes table unchecked, so it must be a valid face number. The rows rotate
// world space into the face's view, and the last column moves the camera position to the origin.
Matrix4x4f GetCubemapFaceWorldToCameraMatrix(int32_t face, const Vector3f& position)
{
    // Rows u, v and minus the face normal: the camera looks along the normal.
    const CubemapFaceAxes& axes = kCubemapFaceAxes[face];
    const Vector3f rows[3] = {axes.u, axes.v, -1.0f * axes.n};
    Matrix4x4f matrix = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
    {
        matrix.Get(row, 0) = rows[row].x;
        matrix.Get(row, 1) = rows[row].y;
        matrix.Get(row, 2) = rows[row].z;
        // For a normal of (1, 0, 0) and position (3, 2, 5), the third row is (-1, 0, 0) with
        // offset 3. The point (4, 2, 5) then gets a view z of -4 + 3 = -1: one unit ahead, on the
        // negative z axis.
        matrix.Get(row, 3) = -Dot(rows[row], position);
    }
    return matrix;
}

bool CameraRender::RenderToCubemap(Camera& camera, Texture* target, int32_t faceMask, CustomCullCallback callback,
                                   void* callbackData, int32_t supersample, int32_t eye)
{
    Cubemap* cubemap = dynamic_cast<Cubemap*>(target);
    // At most one of the two pointers is set, and the later code picks its branch by testing
    // which. A null target leaves both null and ends in the error below.
    RenderTexture* renderTexture = cubemap == nullptr ? dynamic_cast<RenderTexture*>(target) : nullptr;
    if (cubemap == nullptr && renderTexture == nullptr)
    {
        CubemapError("A valid cubemap texture or render texture must be provided for camera with name '%s'.", camera);
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    int32_t colorFormat = 0;
    int32_t antiAliasing = 1;
    if (!ChooseCubemapTemporaryFormat(camera, cubemap, renderTexture, colorFormat, antiAliasing))
        return false;
    // Unlike the target checks above, a device without this capability fails silently, with no
    // error logged.
    if (!GetGraphicsCaps().hasRenderToCubemap)
        return false;
    // A frame is opened only when the caller has none open. Every exit from here on must close it
    // under the same condition, and never close a frame the caller began.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            device.EndFrame();
            return false;
        }
    }

    PrepareSceneForRendering();
    const int32_t size = target->GetDataWidth();
    // The clamp keeps a supersample of 0 or less from giving an empty temporary: size 128 yields
    // 128 for 0 or 1, and 384 for 3.
    const int32_t scaled = size * std::max(supersample, 1);
    RenderBufferManager& buffers = GetRenderBufferManager();
    RenderTexture* temporary =
        buffers.GetTempBufferWithSize(scaled, scaled, kDepthFormat24, colorFormat, 0, 0, antiAliasing, 0);
    if (temporary == nullptr)
    {
        CubemapError(kNoTemporary, camera);
        if (beganFrame)
            device.EndFrame();
        return false;
    }

    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    DeviceStateSnapshot snapshot;
    SaveDeviceState(snapshot);
    // Taken before the next line replaces the target, otherwise Restore would leave the camera
    // pointing at the released temporary.
    const CubemapCameraSettings saved(camera);
    camera.m_TargetTexture = temporary->GetInstanceID();
    {
        CameraStackScope stack(camera);
        SetUpCubemapCamera(camera);
        // Read once before the loop, so all faces share one centre.
        const Vector3f position = camera.GetPosition();
        const bool savedBackface = device.GetUserBackfaceMode();
        device.SetUserBackfaceMode(true);
        if (renderTexture != nullptr)
            EnsureRenderTextureIsCreated(renderTexture);
        SetUpCubemapStereoCamera(camera);

        CubemapFaceCopy copy{camera,        passContext, buffers,     temporary,  cubemap,
                             renderTexture, size,        supersample, colorFormat};
        for (int32_t face = 0; face < kCubemapFaceCount; ++face)
        {
            // Bit i selects face i: a mask of 5 renders faces 0 and 2, and 63 renders all six.
            // Higher bits are ignored, and unselected faces are neither rendered nor copied.
            if ((faceMask & (1 << face)) == 0)
                continue;
            // All faces go through this one temporary, so each must be copied out before the next
            // is rendered over it.
            camera.SetCurrentTargetTexture(temporary);
            const bool stereoEye = eye != kCubemapEyeMono;
            if (stereoEye)
            {
                passContext.keywords.Enable(kShaderKeywordStereoCubemapRenderOn);
                // Eye 0 gives 0.0, and any other value except mono gives 1.0.
                device.SetStereoEyeValue(eye == 0 ? 0.0f : 1.0f);
            }
            camera.SetWorldToCameraMatrix(GetCubemapFaceWorldToCameraMatrix(face, position));
            RenderCubemapFaceView(camera, passContext, callback, callbackData);
            // Switched off before the copy, so the keyword covers only the face's render and not
            // the blits.
            if (stereoEye)
                passContext.keywords.Disable(kShaderKeywordStereoCubemapRenderOn);
            copy.Copy(face);
        }

        // The camera stops referring to the temporary here, before the temporary is returned to
        // the pool. All of this also happens while the camera stack scope is still open.
        saved.Restore(camera);
        RestoreDeviceState(snapshot, passContext);
        device.SetUserBackfaceMode(savedBackface);
        buffers.ReleaseTempBuffer(temporary);
        if (cubemap != nullptr)
        {
            cubemap->SetStoredColorSpace(1);
            // The faces were read into the cube map's own pixel data, so a single upload after the
            // loop sends them to the graphics device together. A render texture was drawn on
            // directly and needs none.
            cubemap->UploadTexture();
        }
    }
    if (beganFrame)
        device.EndFrame();
    return true;
}
