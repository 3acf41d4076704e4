// The camera's target buffers, the checks that run when a render texture a camera uses is
// released, and the colour format and multisample count of camera targets.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// Graphics formats asked of the capabilities, and the render-texture formats they give.
constexpr uint32_t kGraphicsFormatRGBAHalf = 48;
constexpr uint32_t kGraphicsFormatB10G11R11 = 57;
constexpr uint32_t kGraphicsFormatA2B10G10R10 = 53;
constexpr int32_t kRTFormatARGBHalf = 2;
constexpr int32_t kRTFormatRGB111110Float = 22;
constexpr int32_t kRTFormatARGB2101010 = 8;
constexpr int32_t kHDRModeHalf = 1;
constexpr int32_t kHDRModeR11G11B10 = 2;
constexpr int32_t kMaxQualitySamples = 8;

CameraAntiAliasingQuery g_AntiAliasingQuery = nullptr;

bool Supported(uint32_t format) { return GetGraphicsCaps().IsFormatSupported(format, 0, 0); }

RenderSurfaceHandle BackBufferColor()
{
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
    return std::clamp(value, 1, kMaxQualitySamples);
}

int32_t GetCameraTargetColorFormat(bool hdr, bool deferred, bool no10Bit)
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    const bool tierHDR = settings != nullptr && settings->GetCurrentTierSettings().useHDR;
    const bool gles2 = IsGfxDevice() && GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES20;
    if (tierHDR && hdr && !(gles2 && deferred))
    {
        const int32_t mode = settings->GetCurrentTierSettings().hdrMode;
        if (mode == kHDRModeHalf && Supported(kGraphicsFormatRGBAHalf))
            return kRTFormatARGBHalf;
        if (mode == kHDRModeR11G11B10 && Supported(kGraphicsFormatB10G11R11))
            return kRTFormatRGB111110Float;
        if (Supported(kGraphicsFormatRGBAHalf))
            return kRTFormatARGBHalf;
    }
    if (!no10Bit && Supported(kGraphicsFormatA2B10G10R10))
        return kRTFormatARGB2101010;
    return kRTFormatDefault;
}

RenderTexture* Camera::ResolveTargetTexture() const
{
    if (m_TargetTexture == kInstanceIDNone)
        return nullptr;
    Object* object = ResolvePPtr(m_TargetTexture);
    return object != nullptr && object->Is(RenderTexture::GetClassType()) ? static_cast<RenderTexture*>(object)
                                                                          : nullptr;
}

bool Camera::SetTargetBuffers(RenderTexture* texture, int32_t colorCount, const RenderSurfaceHandle* colors,
                              RenderSurfaceHandle depth, RenderTexture* const* colorTextures)
{
    if (colorCount < 1 || colorCount > kMaxColorTargets)
    {
        ErrorStringObject(FormatString("Camera.SetTargetBuffers: the colour buffer count %d is outside 1 to %d.",
                                       colorCount, kMaxColorTargets)
                              .c_str(),
                          GetInstanceID());
        return false;
    }
    const InstanceID newID = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    if (newID == m_TargetTexture)
    {
        bool unchanged = colorCount == m_TargetColorBufferCount && depth.object == m_TargetDepthBuffer.object;
        for (int32_t i = 0; i < colorCount && unchanged; ++i)
            unchanged = colors[i].object == m_TargetColorBuffers[i].object;
        if (texture != nullptr || unchanged)
            return true;
    }
    RenderManager* manager = IsManagerRegistered() ? GetRenderManager() : nullptr;
    const bool wasCurrent = manager != nullptr && manager->GetCurrentCamera() == static_cast<CameraState*>(this);
    const bool renderedToScreen = ResolveTargetTexture() == nullptr && m_TargetColorTextures[0] == nullptr;

    m_TargetTexture = newID;
    m_CurrentTargetTexture = texture;
    for (int32_t i = 0; i < kMaxColorTargets; ++i)
    {
        m_TargetColorBuffers[i] = i < colorCount ? colors[i] : RenderSurfaceHandle();
        m_TargetColorTextures[i] = i < colorCount && colorTextures != nullptr ? colorTextures[i] : nullptr;
    }
    m_TargetColorBufferCount = colorCount;
    m_TargetDepthBuffer = depth;
    ApplyImplicitAspect();

    if (manager == nullptr)
        return true;
    const bool rendersToScreen = texture == nullptr && m_TargetColorTextures[0] == nullptr;
    if (!wasCurrent || !m_IsRendering || renderedToScreen || rendersToScreen)
    {
        // Into the list that matches the new target.
        manager->RemoveCamera(*this);
        manager->AddCamera(*this);
    }
    else if (CameraStackRenderingState* state = manager->GetCurrentStackState())
    {
        state->SetKeyTargetTexture(texture);
    }
    return true;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    VORUN_ASSERT_MAIN_THREAD();
    RenderSurfaceHandle color = BackBufferColor();
    RenderSurfaceHandle depth = BackBufferDepth();
    if (texture != nullptr)
    {
        if (!texture->IsCreated())
            texture->CreateWithoutSurfaceReuse();
        color = texture->GetColorSurfaceHandle();
        depth = texture->GetDepthSurfaceHandle();
    }
    SetTargetBuffers(texture, 1, &color, depth, &texture);
    m_ExplicitTargetBuffers = false;
}

bool Camera::SetRenderTargetsActive()
{
    RenderSurfaceHandle colors[kMaxColorTargets];
    RenderSurfaceHandle depth;
    int32_t count = 1;
    if (m_CurrentTargetTexture != nullptr)
    {
        colors[0] = m_CurrentTargetTexture->GetColorSurfaceHandle();
        depth = m_CurrentTargetTexture->GetDepthSurfaceHandle();
    }
    else
    {
        count = m_TargetColorBufferCount;
        std::copy(std::begin(m_TargetColorBuffers), std::end(m_TargetColorBuffers), std::begin(colors));
        if (!colors[0].IsValid())
            colors[0] = BackBufferColor();
        depth = m_TargetDepthBuffer.IsValid() ? m_TargetDepthBuffer : BackBufferDepth();
    }
    if (m_ExplicitTargetBuffers)
        depth = m_TargetDepthBuffer;
    RenderTexture* current[kMaxColorTargets] = {m_CurrentTargetTexture};
    if (m_CurrentTargetTexture == nullptr)
        std::copy(std::begin(m_TargetColorTextures), std::end(m_TargetColorTextures), std::begin(current));
    if (m_CurrentTargetTexture == nullptr && !m_ExplicitTargetBuffers)
        m_CurrentTargetTexture = m_TargetColorTextures[0];
    // No single-pass stereo here: slice 0.
    RenderTexture::SetActiveSurfaces(count, colors, depth, current, 0, -1, 0, kActiveKeepViewport);
    return colors[0].IsValid() && colors[0].object->backBuffer != 0;
}

void Camera::OnRenderSurfaceReleased(const RenderSurfaceBase* surface, RenderTexture& texture)
{
    dynamic_array<Camera*>* all = GetAllCameras();
    if (all == nullptr || surface == nullptr)
        return;
    const InstanceID id = texture.GetInstanceID();
    for (Camera* camera : *all)
    {
        const bool matchesTexture = camera->m_TargetTexture == id;
        const bool matchesCurrent =
            camera->m_CurrentTargetTexture != nullptr && camera->m_CurrentTargetTexture->GetInstanceID() == id;
        bool inColors = false;
        for (int32_t i = 0; i < camera->m_TargetColorBufferCount && !inColors; ++i)
            inColors = camera->m_TargetColorBuffers[i].object == surface;
        const bool isDepth = camera->m_TargetDepthBuffer.object == surface;
        if (isDepth || matchesTexture || inColors)
        {
            std::fill(std::begin(camera->m_TargetColorBuffers), std::end(camera->m_TargetColorBuffers),
                      RenderSurfaceHandle());
            std::fill(std::begin(camera->m_TargetColorTextures), std::end(camera->m_TargetColorTextures), nullptr);
            camera->m_TargetDepthBuffer = RenderSurfaceHandle();
            camera->m_TargetColorBufferCount = 1;
        }
        if (matchesCurrent)
            camera->m_CurrentTargetTexture = nullptr;
        if ((inColors || isDepth) && camera->m_TargetTexture == kInstanceIDNone && camera->GetEnabled())
            WarningStringObject(FormatString("Releasing a render texture which is being used as a camera target (via "
                                             "Camera.SetTargetBuffers) for camera with name '%s'.",
                                             camera->GetName())
                                    .c_str(),
                                camera->GetInstanceID());
    }
}

void Camera::OnRenderTextureReleased(RenderTexture& texture)
{
    const InstanceID id = texture.GetInstanceID();
    if (dynamic_array<Camera*>* all = GetAllCameras())
    {
        // SetTargetTexture may re-sort the render manager, never AllCameras.
        for (Camera* camera : *all)
        {
            if (camera->m_TargetTexture != id)
                continue;
            camera->SetTargetTexture(nullptr);
            if (camera->GetEnabled())
                ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!",
                                  camera->GetInstanceID());
        }
    }
    RenderManager* manager = GetRenderManager();
    CameraStackRenderingState* state = manager != nullptr ? manager->GetCurrentStackState() : nullptr;
    if (state != nullptr && state->GetKeyTargetTexture() == &texture)
        state->ClearKeyTargetTexture();
}

void Camera::ResetTargetsOfDisplay(int32_t displayIndex, const RenderSurfaceBase* targetBuffer)
{
    dynamic_array<Camera*>* all = GetAllCameras();
    if (all == nullptr)
        return;
    for (Camera* camera : *all)
    {
        const bool showsDisplay = camera->m_TargetDisplay == displayIndex;
        const bool usesBuffer = targetBuffer != nullptr && (camera->m_TargetColorBuffers[0].object == targetBuffer ||
                                                            camera->m_TargetDepthBuffer.object == targetBuffer);
        if (showsDisplay || usesBuffer)
            camera->SetTargetTexture(nullptr);
    }
}

RenderTexture* Camera::GetStackTarget(CameraStackRenderingState& state)
{
    switch (state.GetTargetKind())
    {
    case CameraStackRenderingState::kTargetOwn: return state.GetKeyTargetTexture();
    case CameraStackRenderingState::kTargetBackBuffer: return nullptr;
    default: break;
    }
    StereoRenderTexture& intermediate = state.GetIntermediate();
    if (!intermediate.IsAllocated())
        intermediate.Allocate(state.GetIntermediateDesc());
    return intermediate.GetEyeTexture(0);
}
