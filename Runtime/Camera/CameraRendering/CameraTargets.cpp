/*
 * Decides which surfaces a camera renders into and keeps that choice valid while textures and
 * displays go away. SetTargetTexture gathers surfaces and passes them to SetTargetBuffers, which
 * stores them and then updates either the render manager's lists or the key of the current stack.
 * During a render, GetStackTarget picks the stack's texture, SetRenderTargetsActive binds surfaces
 * and Clear fills the render rectangle. The release handlers run over all cameras and drop
 * references to a surface, texture or display that is going. The format and sample count functions
 * depend only on settings, device caps and an installed query.
 */
#include "Runtime/Camera/CameraRendering/CameraTargets.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager/DisplayTargetsReset.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
constexpr int32_t kHDRModeHalf = 1;
constexpr int32_t kHDRModeR11G11B10 = 2;
constexpr int32_t kMaxQualitySamples = 8;

CameraAntiAliasingQuery g_AntiAliasingQuery = nullptr;

RenderSurfaceHandle BackBufferColor()
{
    // Without a graphics device the handle is empty, so targets can still be assigned;
    // SetRenderTargetsActive looks the back buffer up again when the stored handle is invalid.
    return IsGfxDevice() ? GetGfxDevice().GetBackBufferColorSurface() : RenderSurfaceHandle();
}

RenderSurfaceHandle BackBufferDepth()
{
    return IsGfxDevice() ? GetGfxDevice().GetBackBufferDepthSurface() : RenderSurfaceHandle();
}
} // namespace

void SetCameraAntiAliasingQuery(CameraAntiAliasingQuery query) { g_AntiAliasingQuery = query; }

int32_t GetQualityAntiAliasingSampleCount()
{
    if (!GetGraphicsCaps().hasMultisample)
        return 1;
    const int32_t value = g_AntiAliasingQuery != nullptr ? g_AntiAliasingQuery() : 1;
    // A setting of 0 becomes 1 and 16 becomes 8.
    return std::clamp(value, 1, kMaxQualitySamples);
}

// Tries HDR formats first, then 10-bit, then the default. For example, with tier HDR in mode 2 and
// an HDR camera, a device that cannot render R11G11B10 gets the half format instead.
int32_t GetCameraTargetColorFormat(bool hdr, bool deferred, bool no10Bit)
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    const bool tierHDR = settings != nullptr && settings->GetCurrentTierSettings().useHDR;
    // A deferred camera on OpenGL ES 2.0 skips the HDR formats even when the tier and the camera
    // want them.
    const bool gles2 = IsGfxDevice() && GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES20;
    if (tierHDR && hdr && !(gles2 && deferred))
    {
        // The settings pointer is not null here, since tierHDR can only be true when it was found.
        const int32_t mode = settings->GetCurrentTierSettings().hdrMode;
        if (mode == kHDRModeHalf && CanRenderRenderTextureFormat(GetGraphicsCaps(), kRTFormatARGBHalf))
            return kRTFormatARGBHalf;
        if (mode == kHDRModeR11G11B10 && CanRenderRenderTextureFormat(GetGraphicsCaps(), kRTFormatRGB111110Float))
            return kRTFormatRGB111110Float;
        // Reached by modes other than 1 and 2, and by mode 2 without R11G11B10. Mode 1 gets here
        // only when the half format cannot be rendered, so it drops to the formats below and does
        // not try R11G11B10.
        if (CanRenderRenderTextureFormat(GetGraphicsCaps(), kRTFormatARGBHalf))
            return kRTFormatARGBHalf;
    }
    if (!no10Bit && CanRenderRenderTextureFormat(GetGraphicsCaps(), kRTFormatARGB2101010))
        return kRTFormatARGB2101010;
    return kRTFormatDefault;
}

RenderTexture* CameraTargets::ResolveTargetTexture(const Camera& camera)
{
    if (camera.m_TargetTexture == kInstanceIDNone)
        return nullptr;
    Object* object = ResolvePPtr(camera.m_TargetTexture);
    // The ID can belong to another kind of object, so the class is checked before the cast.
    return object != nullptr && object->Is(RenderTexture::GetClassType()) ? static_cast<RenderTexture*>(object)
                                                                          : nullptr;
}

bool CameraTargets::SetTargetBuffers(Camera& camera, RenderTexture* texture, int32_t colorCount,
                                     const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                     RenderTexture* const* colorTextures)
{
    // Checked before anything is read from the arrays, so a refused call may pass null for them.
    if (colorCount < 1 || colorCount > Camera::kMaxColorTargets)
    {
        ErrorStringObject(FormatString("Camera.SetTargetBuffers: the colour buffer count %d is outside 1 to %d.",
                                       colorCount, Camera::kMaxColorTargets)
                              .c_str(),
                          camera.GetInstanceID());
        return false;
    }
    const InstanceID newID = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    // An equal ID with a texture ends the call at once. Without a texture both IDs are none, which
    // says nothing about custom buffers, so the count, the depth surface and each colour surface
    // are compared as well.
    if (newID == camera.m_TargetTexture)
    {
        bool unchanged =
            colorCount == camera.GetTargetColorBufferCount() && depth.object == camera.GetTargetDepthBuffer().object;
        for (int32_t i = 0; i < colorCount && unchanged; ++i)
            unchanged = colors[i].object == camera.GetTargetColorBuffer(i).object;
        if (texture != nullptr || unchanged)
            return true;
    }
    // A camera that is not registered with the manager only has its buffers stored; there is no
    // list or stack to update.
    RenderManager* manager = camera.IsManagerRegistered() ? GetRenderManager() : nullptr;
    const bool wasCurrent = manager != nullptr && manager->GetCurrentCamera() == static_cast<CameraState*>(&camera);
    // Must be worked out before AssignTargetBuffers, which replaces the values it reads. Rendering
    // to the screen means having neither a target texture nor a texture behind colour buffer 0.
    const bool renderedToScreen = ResolveTargetTexture(camera) == nullptr && camera.GetTargetColorTexture(0) == nullptr;

    camera.AssignTargetBuffers(newID, texture, colorCount, colors, depth, colorTextures);

    if (manager == nullptr)
        return true;
    const bool rendersToScreen = texture == nullptr && camera.GetTargetColorTexture(0) == nullptr;
    // The camera is put into the lists again unless it is the current one, is rendering, and goes
    // from one off-screen target to another. In that one case the lists stay untouched and only
    // the key of the current stack follows the new target.
    if (!wasCurrent || !camera.IsRendering() || renderedToScreen || rendersToScreen)
    {
        // Into the list that matches the new target.
        manager->RemoveCamera(camera);
        manager->AddCamera(camera);
    }
    else if (CameraStackRenderingState* state = manager->GetCurrentStackState())
    {
        state->SetKeyTargetTexture(texture);
    }
    return true;
}

void CameraTargets::SetTargetTexture(Camera& camera, RenderTexture* texture)
{
    VORUN_ASSERT_MAIN_THREAD();
    RenderSurfaceHandle color = BackBufferColor();
    RenderSurfaceHandle depth = BackBufferDepth();
    if (texture != nullptr)
    {
        // The handles are read just below, so the surfaces have to exist by then.
        if (!texture->IsCreated())
            texture->CreateWithoutSurfaceReuse();
        color = texture->GetColorSurfaceHandle();
        depth = texture->GetDepthSurfaceHandle();
    }
    // A count of 1 is always in range, so the call cannot be refused. For a null texture the last
    // argument points to a null pointer, which leaves colour buffer 0 without a texture.
    SetTargetBuffers(camera, texture, 1, &color, depth, &texture);
    // Done here because SetTargetBuffers may return early when nothing changed. The flag marks
    // buffers set by hand, and a target texture or the back buffer ends that.
    camera.SetExplicitTargetBuffers(false);
}

// A current target texture, such as a stack's intermediate, takes precedence over the camera's
// stored buffers and is bound as a single colour surface.
bool CameraTargets::SetRenderTargetsActive(Camera& camera)
{
    RenderSurfaceHandle colors[Camera::kMaxColorTargets];
    RenderSurfaceHandle depth;
    int32_t count = 1;
    RenderTexture* currentTarget = camera.GetCurrentTargetTexture();
    if (currentTarget != nullptr)
    {
        colors[0] = currentTarget->GetColorSurfaceHandle();
        depth = currentTarget->GetDepthSurfaceHandle();
    }
    else
    {
        count = camera.GetTargetColorBufferCount();
        for (int32_t i = 0; i < Camera::kMaxColorTargets; ++i)
            colors[i] = camera.GetTargetColorBuffer(i);
        // Only slot 0 falls back to the back buffer; the other slots keep what the camera stored.
        if (!colors[0].IsValid())
            colors[0] = BackBufferColor();
        depth = camera.GetTargetDepthBuffer().IsValid() ? camera.GetTargetDepthBuffer() : BackBufferDepth();
    }
    // Explicit buffers override the depth chosen above, even with an empty handle, so the depth of
    // the back buffer is never paired with them.
    if (camera.GetExplicitTargetBuffers())
        depth = camera.GetTargetDepthBuffer();
    RenderTexture* current[Camera::kMaxColorTargets] = {currentTarget};
    if (currentTarget == nullptr)
        for (int32_t i = 0; i < Camera::kMaxColorTargets; ++i)
            current[i] = camera.GetTargetColorTexture(i);
    // Records the texture that is about to be active as the current one. With explicit buffers the
    // current target stays null.
    if (currentTarget == nullptr && !camera.GetExplicitTargetBuffers())
        camera.SetCurrentTargetTexture(camera.GetTargetColorTexture(0));
    // No single-pass stereo here: slice 0.
    RenderTexture::SetActiveSurfaces(count, colors, depth, current, 0, -1, 0, kActiveKeepViewport);
    return colors[0].IsValid() && colors[0].object->backBuffer != 0;
}

RectInt CameraTargets::GetRenderRectangle(const Camera& camera)
{
    // A current texture that is neither the target texture nor the one behind colour buffer 0 is
    // an intermediate. It is used from its origin at full size, while the camera's own targets
    // keep the viewport's offset.
    RenderTexture* current = camera.GetCurrentTargetTexture();
    if (current != nullptr && current != ResolveTargetTexture(camera) && current != camera.GetTargetColorTexture(0))
        return RectInt(0, 0, current->GetWidth(), current->GetHeight());
    return camera.GetScreenViewportRectInt();
}

void CameraTargets::Clear(Camera& camera, bool colorOnly)
{
    if (!IsGfxDevice())
        return;
    const uint32_t mask = camera.GetClearMask(colorOnly, camera.GetSkyboxMaterial() != nullptr, false);
    // Nothing to clear, so the scissor is not touched either.
    if (mask == 0)
        return;
    const ColorRGBAf& background = camera.GetBackgroundColor();
    // The background is stored in gamma space and must be converted when rendering is linear, or
    // the cleared colour would come out too bright.
    const ColorRGBAf color = GetActiveColorSpace() == kLinearColorSpace ? GammaToLinearSpace(background) : background;
    GfxDevice& device = GetGfxDevice();
    // No single-pass stereo here: one scissor, the render rectangle.
    device.SetScissorRect(GetRenderRectangle(camera));
    device.Clear(mask, color, 1.0f, 0);
    // Switched off again so that later draws are not cut to this rectangle.
    device.DisableScissor();
}

// Runs for one surface at a time. The matches are worked out before anything is reset, because the
// reset empties the buffers they are compared with.
void CameraTargets::OnRenderSurfaceReleased(const RenderSurfaceBase* surface, RenderTexture& texture)
{
    dynamic_array<Camera*>* all = GetAllCameras();
    if (all == nullptr || surface == nullptr)
        return;
    const InstanceID id = texture.GetInstanceID();
    for (Camera* camera : *all)
    {
        const bool matchesTexture = camera->m_TargetTexture == id;
        RenderTexture* current = camera->GetCurrentTargetTexture();
        const bool matchesCurrent = current != nullptr && current->GetInstanceID() == id;
        bool inColors = false;
        for (int32_t i = 0; i < camera->GetTargetColorBufferCount() && !inColors; ++i)
            inColors = camera->GetTargetColorBuffer(i).object == surface;
        const bool isDepth = camera->GetTargetDepthBuffer().object == surface;
        if (isDepth || matchesTexture || inColors)
            camera->ResetTargetBuffers();
        if (matchesCurrent)
            camera->SetCurrentTargetTexture(nullptr);
        // Limited to cameras without a target texture; the others are reported by
        // OnRenderTextureReleased. A disabled camera is reset without a message.
        if ((inColors || isDepth) && camera->m_TargetTexture == kInstanceIDNone && camera->GetEnabled())
            WarningStringObject(FormatString("Releasing a render texture which is being used as a camera target (via "
                                             "Camera.SetTargetBuffers) for camera with name '%s'.",
                                             camera->GetName())
                                    .c_str(),
                                camera->GetInstanceID());
    }
}

void CameraTargets::OnRenderTextureReleased(RenderTexture& texture)
{
    const InstanceID id = texture.GetInstanceID();
    if (dynamic_array<Camera*>* all = GetAllCameras())
    {
        // SetTargetTexture may re-sort the render manager, never AllCameras.
        for (Camera* camera : *all)
        {
            if (camera->m_TargetTexture != id)
                continue;
            // Disabled cameras are reset as well, so none keeps the ID of a texture that is gone;
            // only enabled ones log the error.
            SetTargetTexture(*camera, nullptr);
            if (camera->GetEnabled())
                ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!",
                                  camera->GetInstanceID());
        }
    }
    RenderManager* manager = GetRenderManager();
    CameraStackRenderingState* state = manager != nullptr ? manager->GetCurrentStackState() : nullptr;
    // SetTargetBuffers updates the stack key only for a move between off-screen targets. A reset
    // to the screen does not reach it, so the key is cleared here.
    if (state != nullptr && state->GetKeyTargetTexture() == &texture)
        state->ClearKeyTargetTexture();
}

void CameraTargets::ResetTargetsOfDisplay(int32_t displayIndex, const RenderSurfaceBase* targetBuffer)
{
    dynamic_array<Camera*>* all = GetAllCameras();
    if (all == nullptr)
        return;
    for (Camera* camera : *all)
    {
        // Compares the stored display index, which can differ from what GetTargetDisplay reports.
        const bool showsDisplay = camera->m_TargetDisplay == displayIndex;
        // The null check matters: without it, a null buffer would match each camera whose own
        // surface is null and reset it.
        const bool usesBuffer = targetBuffer != nullptr && (camera->GetTargetColorBuffer(0).object == targetBuffer ||
                                                            camera->GetTargetDepthBuffer().object == targetBuffer);
        if (showsDisplay || usesBuffer)
            SetTargetTexture(*camera, nullptr);
    }
}

void CameraTargets::InstallReleaseChecks()
{
    SetRenderTextureReleaseHooks(RenderTextureReleaseHooks{&OnRenderSurfaceReleased, &OnRenderTextureReleased});
    SetDisplayTargetsReset(&ResetTargetsOfDisplay);
}

RenderTexture* CameraTargets::GetStackTarget(CameraStackRenderingState& state)
{
    switch (state.GetTargetKind())
    {
    case CameraStackRenderingState::kTargetOwn: return state.GetKeyTargetTexture();
    case CameraStackRenderingState::kTargetBackBuffer: return nullptr;
    default: break;
    }
    StereoRenderTexture& intermediate = state.GetIntermediate();
    // Allocated on the first request and then reused, so the cameras of a stack draw into the same
    // texture. A stack that renders directly returns above and never takes one.
    if (!intermediate.IsAllocated())
        intermediate.Allocate(state.GetIntermediateDesc());
    return intermediate.GetEyeTexture(0);
}

bool CameraTargets::GetUsesDynamicResolution(const Camera& camera)
{
    const bool supported = GetGraphicsCaps().hasDynamicResolution;
    if (const RenderTexture* target = camera.GetCurrentTargetTexture())
        return target->GetUseDynamicScale() && supported;
    const RenderSurfaceBase* buffer = camera.GetTargetColorBuffer(0).object;
    // The surface's own flag decides here, without asking for device support: a surface flagged as
    // scaled counts as scaled even when the caps say no.
    if (camera.GetExplicitTargetBuffers() && buffer != nullptr)
        return (buffer->flags & kSurfaceDynamicallyScaled) != 0;
    return camera.GetAllowDynamicResolution() && supported;
}
