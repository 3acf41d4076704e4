/*
 * Draws a camera for a stereo device: RenderStereo culls, hands the results to an eye function,
 * and puts the camera back afterwards. The choice between one pass for both eyes and one pass per
 * eye is made first, since it decides the aspect, the render flags and how many culls are needed.
 * In a single pass the mode travels as a bit in the render flags, and SetupStereo and EndStereo
 * read that bit to switch the device mode and shader keyword on and off. The camera itself carries
 * the matrices from step to step, so they are saved at the start and restored at the end.
 */
#include "Runtime/Camera/RenderLoops/CameraStereo.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraShadowMapCache.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/VRDevice.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderCompilerExtensions.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kFlagSideBySide = 1u << 1;
constexpr uint32_t kFlagInstancing = 1u << 8;
constexpr uint32_t kFlagMultiview = 1u << 9;
// Any of the three bits means a single pass; SetupStereo and EndStereo do nothing when this mask
// finds none.
constexpr uint32_t kSinglePassFlags = kFlagSideBySide | kFlagInstancing | kFlagMultiview;
constexpr int32_t kSinglePassInstancing = 2;
constexpr int32_t kBothEyes = 3;

// Turns a mode into the bit the set-up looks for: mode 2 gives 1 << 8, so render flags 4 become
// 0x104. Mode 0 adds no bit and leaves the flags as they were.
uint32_t RenderFlagOfMode(int32_t mode)
{
    switch (mode)
    {
    case 1: return kFlagSideBySide;
    case 2: return kFlagInstancing;
    case 3: return kFlagMultiview;
    default: return 0;
    }
}

// Uses the general inverse because projections also pass through here, and their bottom row is not
// that of an affine matrix.
Matrix4x4f InverseStereo(const Matrix4x4f& matrix)
{
    Matrix4x4f out;
    InvertMatrix4x4General(matrix, out);
    return out;
}

// Multiplying by the flip from the left negates the z row of the view, so a point at view z -5
// ends up at z 5.
Matrix4x4f WorldToCamera(const Matrix4x4f& view)
{
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f out;
    MultiplyMatrices4x4(&flip, &view, &out);
    return out;
}

// Extension events carry the eye index in place of a pointer.
void* EyeArgument(int32_t eye) { return reinterpret_cast<void*>(static_cast<intptr_t>(eye)); }
} // namespace

// Renders the eye (or both) through the camera's render sequence with the matrices it holds.
class CameraStereo::DefaultPerformEyeRenderFunction final : public CameraStereo::PerformEyeRenderFunction
{
  public:
    // The parameters are worked out anew on each call, because RenderStereo loads different
    // matrices into the camera before each eye.
    void operator()(Camera& camera, CullResults& results, uint32_t flags) override
    {
        CameraRender::RenderingParams params;
        CameraRender::CalculateRenderingParams(camera, params);
        CameraRender::RenderWithRenderingParams(camera, results, GetGlobalShaderPassContext(), flags, params, nullptr);
    }
};

CameraStereo::PerformEyeRenderFunction& CameraStereo::GetDefaultPerformEyeRenderFunction()
{
    // Holds no state, so one instance created on first use serves all callers.
    static DefaultPerformEyeRenderFunction s_Function;
    return s_Function;
}

void CameraStereo::SetupStereo(Camera& camera, ShaderPassContext& passContext, uint32_t flags, bool scaledViewports)
{
    if ((flags & kSinglePassFlags) == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const int32_t capability = GetGraphicsCaps().singlePassStereoMode;
    // When more than one bit is set, side by side wins, then instancing. EndStereo tests in the
    // same order, so it disables the keyword that was enabled here.
    if ((flags & kFlagSideBySide) != 0)
    {
        device.SetSinglePassStereo(capability);
        passContext.keywords.Enable(kShaderKeywordSinglePassStereo);
    }
    else if ((flags & kFlagInstancing) != 0)
    {
        // Instancing passes its fixed mode 2, whereas the other two branches pass on the mode the
        // graphics caps report.
        device.SetSinglePassStereo(kSinglePassInstancing);
        passContext.keywords.Enable(kShaderKeywordStereoInstancingOn);
    }
    else
    {
        device.SetSinglePassStereo(capability);
        passContext.keywords.Enable(kShaderKeywordStereoMultiviewOn);
    }
    const VRDevice* vr = GetVRDevice();
    for (int32_t eye = 0; eye < 2; ++eye)
    {
        if ((camera.m_TargetEye & (1 << eye)) == 0)
            continue;
        const Matrix4x4f projection = camera.GetStereoProjectionMatrix(eye);
        const Matrix4x4f view = camera.GetStereoViewMatrix(eye);
        const Matrix4x4f worldToCamera = WorldToCamera(view);
        device.SetStereoMatrix(eye, kShaderMatProj, projection);
        device.SetStereoMatrix(eye, kShaderMatCameraProjection, projection);
        device.SetStereoMatrix(eye, kShaderMatView, view);
        device.SetStereoMatrix(eye, kShaderMatCameraInvProjection, InverseStereo(projection));
        device.SetStereoMatrix(eye, kShaderMatWorldToCamera, worldToCamera);
        device.SetStereoMatrix(eye, kShaderMatCameraToWorld, InverseStereo(worldToCamera));
        // Without a stereo device both eyes keep the device's current viewport.
        RectInt viewport = device.GetViewport();
        if (vr != nullptr)
        {
            const Rectf eyeRect = vr->GetEyeRect(eye);
            const Vector2f size = vr->GetEyeTextureSize();
            Vector2f scaled = size;
            if (scaledViewports)
            {
                const DynamicScaleManager& scale = DynamicScaleManager::Get();
                scaled = Vector2f(size.x / scale.GetWidthFactor(), size.y / scale.GetHeightFactor());
            }
            // The eye rectangle is in fractions of the texture: (0.5, 0, 0.5, 1) on a 200 by 100
            // texture gives x 100, width 100 and height 100.
            Rectf pixels(eyeRect.x * scaled.x, eyeRect.y * scaled.y, eyeRect.width * scaled.x,
                         eyeRect.height * scaled.y);
            // The limit is the unscaled texture size, so a rectangle enlarged by the scale factors
            // still ends at the texture's edge.
            pixels.width = std::min(pixels.width, size.x - pixels.x);
            pixels.height = std::min(pixels.height, size.y - pixels.y);
            viewport = RectfToRectInt(pixels);
        }
        device.SetStereoViewport(eye, viewport);
    }
}

// Needs the same flags that SetupStereo was given; with others the wrong keyword, or none, would
// be disabled.
void CameraStereo::EndStereo(Camera&, ShaderPassContext& passContext, uint32_t flags)
{
    if ((flags & kSinglePassFlags) == 0)
        return;
    GetGfxDevice().SetSinglePassStereo(0);
    if ((flags & kFlagSideBySide) != 0)
        passContext.keywords.Disable(kShaderKeywordSinglePassStereo);
    else if ((flags & kFlagInstancing) != 0)
        passContext.keywords.Disable(kShaderKeywordStereoInstancingOn);
    else
        passContext.keywords.Disable(kShaderKeywordStereoMultiviewOn);
}

int32_t CameraStereo::GetSinglePassStereoMode(Camera& camera)
{
    const VRDevice* device = GetVRDevice();
    // All four must hold. The shared cull is among them because a single pass draws both eyes from
    // one set of culling results.
    if (device == nullptr || !camera.GetStereoEnabled() || !Camera::CanCullBothEyesAtOnce(camera) ||
        !device->SupportsSinglePass())
        return 0;
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Without player settings the path counts as 0, which ends in no single pass.
    const int32_t path = settings != nullptr ? settings->m_StereoRenderingPath : 0;
    if (path == 1)
        return GetGraphicsCaps().singlePassStereoMode;
    if (path == 2)
        return GetGraphicsCaps().gles.hasMultiview ? 2 : 0;
    return 0;
}

void CameraStereo::RenderStereo(Camera& camera, uint32_t flags, int32_t cullFlags, PerformEyeRenderFunction& function)
{
    camera.SetKeepCurrentTarget(true);
    Camera::SavedMatrices matrices;
    camera.SaveMatrices(matrices);
    const Rectf viewport = camera.m_NormalizedViewPortRect;
    VRDevice* device = GetVRDevice();
    if (device == nullptr)
    {
        // The flag was raised before the device was looked up, so this early return has to lower
        // it again.
        camera.SetKeepCurrentTarget(false);
        return;
    }
    // Must come before the mode and the cull are chosen: views the caller set would otherwise
    // force a cull per eye even when they equal the device's own.
    if (camera.GetStereoViewSetByCaller() != 0 && Camera::StereoMatricesMatchDevice(camera))
        camera.MarkStereoViewMatchingDevice();
    const int32_t eyes = camera.m_TargetEye;
    const int32_t mode = GetSinglePassStereoMode(camera);
    camera.SetAspect(device->GetAspect(camera.GetScreenViewportRect(), eyes, mode));

    const bool once = Camera::CanCullBothEyesAtOnce(camera);
    device->SetCullingShared(once);
    // A shared cull fills only the first entry; culling per eye fills the entry of each targeted
    // eye.
    CullResults results[2];
    if (once)
    {
        Matrix4x4f view;
        Matrix4x4f projection;
        device->GetCombinedCullingMatrices(view, projection);
        camera.SetWorldToCameraMatrix(view);
        camera.SetProjectionMatrix(projection);
        Camera::Cull(camera, results[0], cullFlags | int32_t(kCullBothEyesOnce));
    }
    else
    {
        camera.SetKeepCurrentTarget(false);
        for (int32_t eye = 0; eye < 2; ++eye)
        {
            if ((eyes & (1 << eye)) == 0)
                continue;
            camera.SetWorldToCameraMatrix(camera.GetStereoViewMatrix(eye));
            camera.SetProjectionMatrix(camera.GetStereoProjectionMatrix(eye));
            Camera::Cull(camera, results[eye], cullFlags);
        }
    }
    camera.UpdateVelocity(Camera::GetFrameInverseDeltaTime());

    GfxDevice& gfx = GetGfxDevice();
    // A non-zero mode is not enough: a camera that targets one eye also needs a device with
    // combined culling, or it goes through the per-eye loop.
    const bool singlePass = mode != 0 && once && (eyes == kBothEyes || device->SupportsCombinedCulling());
    if (singlePass)
    {
        gfx.SetStereoEyeMask(eyes);
        // Eye 0 stands for both eyes in the events and the begin and end calls, so extensions hear
        // one pair per single pass.
        NotifyExtensionEvent(kExtensionEventBeforeEye, EyeArgument(0));
        device->BeginEye(0);
        camera.SetWorldToCameraMatrix(camera.GetStereoViewMatrix(0));
        camera.SetProjectionMatrix(camera.GetStereoProjectionMatrix(0));
        function(camera, results[0], flags | RenderFlagOfMode(mode));
        device->EndEye(0);
        NotifyExtensionEvent(kExtensionEventAfterEye, EyeArgument(0));
    }
    else
    {
        for (int32_t eye = 0; eye < 2; ++eye)
        {
            if ((eyes & (1 << eye)) == 0)
                continue;
            NotifyExtensionEvent(kExtensionEventBeforeEye, EyeArgument(eye));
            device->BeginEye(eye);
            camera.SetWorldToCameraMatrix(camera.GetStereoViewMatrix(eye));
            camera.SetProjectionMatrix(camera.GetStereoProjectionMatrix(eye));
            // After a shared cull both eyes read entry 0; otherwise each reads its own.
            function(camera, results[once ? 0 : eye], flags);
            device->EndEye(eye);
            NotifyExtensionEvent(kExtensionEventAfterEye, EyeArgument(eye));
            // Put back after each eye so that a viewport changed while rendering one eye does not
            // carry over to the next.
            camera.m_NormalizedViewPortRect = viewport;
        }
    }

    camera.SetKeepCurrentTarget(false);
    const RenderManagerCalls& calls = RenderManager::GetCalls();
    if (calls.clearIntermediateRenderers != nullptr)
        calls.clearIntermediateRenderers(camera);
    // The eyes rendered into the device's eye textures; the camera goes back to the back buffer.
    CameraTargets::SetTargetTexture(camera, nullptr);
    // Resolved only after the target is cleared, so the current target follows the back buffer and
    // not the texture the camera had before.
    camera.SetCurrentTargetTexture(CameraTargets::ResolveTargetTexture(camera));
    CameraTargets::SetRenderTargetsActive(camera);
    CameraShadowMapCache::ClearShadowMapCache(camera);
    camera.m_NormalizedViewPortRect = viewport;
    camera.RestoreMatrices(matrices);
    camera.ResetAspect();
}
