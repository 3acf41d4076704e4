// The camera's render events (native callbacks and attached command buffers), its clear and its
// skybox step.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager/DisplayTargetsReset.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
// The events whose native callbacks run, by stage.
constexpr int32_t kStageEvents[] = {16, 10, 17};

int32_t StageOfEvent(int32_t event)
{
    for (int32_t stage = 0; stage < int32_t(std::size(kStageEvents)); ++stage)
        if (kStageEvents[stage] == event)
            return stage;
    return -1;
}
} // namespace

void Camera::ReleaseRenderEvents(Camera& camera)
{
    if (camera.m_RenderEvents == nullptr)
        return;
    camera.m_RenderEvents->CleanupAfterRendering();
    VORUN_DELETE(camera.m_RenderEvents, kMemRenderer);
}

void Camera::ReleaseRenderingState(Camera& camera)
{
    ReleaseRenderEvents(camera);
    ReleaseShadowMapCache(camera);
}

void InstallCameraRenderingHooks()
{
    SetCameraRenderingRelease(&Camera::ReleaseRenderingState);
    SetRenderTextureReleaseHooks(
        RenderTextureReleaseHooks{&Camera::OnRenderSurfaceReleased, &Camera::OnRenderTextureReleased});
    SetDisplayTargetsReset(&Camera::ResetTargetsOfDisplay);
}

void Camera::AddCommandBuffer(int32_t event, RenderingCommandBuffer* buffer, uint32_t queueMask)
{
    if (buffer == nullptr)
        return;
    if (m_RenderEvents == nullptr)
    {
        // Whoever attaches a buffer has the rendering library; its release frees the lists.
        SetCameraRenderingRelease(&Camera::ReleaseRenderingState);
        m_RenderEvents = VORUN_NEW(RenderEventsContext, kMemRenderer)(kRenderEventCount);
    }
    // A camera's buffers run on the graphics queue, whatever they were given before; a refused
    // event leaves the buffer as it was.
    if (event >= 0 && event < kRenderEventCount)
        buffer->SetQueueType(RenderingCommandBuffer::kGraphicsQueue);
    m_RenderEvents->Add(event, buffer, queueMask);
}

void Camera::RemoveCommandBuffer(int32_t event, RenderingCommandBuffer* buffer)
{
    if (m_RenderEvents != nullptr)
        m_RenderEvents->Remove(event, buffer);
}

void Camera::RemoveCommandBuffers(int32_t event)
{
    if (m_RenderEvents != nullptr)
        m_RenderEvents->ClearEvent(event);
}

void Camera::RemoveAllCommandBuffers()
{
    if (m_RenderEvents != nullptr)
        m_RenderEvents->ClearAll();
}

bool Camera::HasCommandBuffers() const { return m_RenderEvents != nullptr && m_RenderEvents->GetTotalCount() != 0; }

void Camera::AddRenderCallback(RenderCallback callback, void* userData, int32_t stage)
{
    m_RenderCallbacks.push_back(RenderCallbackEntry{callback, userData, stage});
}

void Camera::InvokeRenderEvent(int32_t event, ShaderPassContext& context, RenderNodeQueue& queue)
{
    const int32_t stage = StageOfEvent(event);
    if (stage >= 0)
    {
        for (size_t i = 0; i < m_RenderCallbacks.size(); ++i)
            if (m_RenderCallbacks[i].stage == stage)
                m_RenderCallbacks[i].callback(*this, m_RenderCallbacks[i].userData);
    }
    if (m_RenderEvents != nullptr)
        m_RenderEvents->ExecuteEvent(event, ~0u, context, queue);
}

void Camera::ReleaseTemporaryTextures()
{
    if (m_RenderEvents != nullptr)
        m_RenderEvents->CleanupAfterRendering();
}

Material* Camera::GetSkyboxMaterial() const
{
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr)
        return nullptr;
    Object* object = ResolvePPtr(settings->GetSkyboxMaterialID());
    return object != nullptr && object->Is(Material::GetClassType()) ? static_cast<Material*>(object) : nullptr;
}

RectInt Camera::GetRenderRectangle() const
{
    RenderTexture* current = m_CurrentTargetTexture;
    if (current != nullptr && current != ResolveTargetTexture() && current != m_TargetColorTextures[0])
        return RectInt(0, 0, current->GetWidth(), current->GetHeight());
    return GetScreenViewportRectInt();
}

void Camera::Clear(bool colorOnly)
{
    if (!IsGfxDevice())
        return;
    const uint32_t mask = GetClearMask(colorOnly, GetSkyboxMaterial() != nullptr, false);
    if (mask == 0)
        return;
    const ColorRGBAf color =
        GetActiveColorSpace() == kLinearColorSpace ? GammaToLinearSpace(m_BackGroundColor) : m_BackGroundColor;
    GfxDevice& device = GetGfxDevice();
    // No single-pass stereo here: one scissor, the render rectangle.
    device.SetScissorRect(GetRenderRectangle());
    device.Clear(mask, color, 1.0f, 0);
    device.DisableScissor();
}
