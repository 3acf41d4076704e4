#pragma once
// A camera's render events: the command buffers attached to each of its 25 events, kept on the
// camera as an attachment made when the first buffer comes, and the firing of an event (the
// camera's native callbacks of the event's stage, then the event's buffers). Main thread.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/CommandBuffer/RenderEventsContext.h"

#include <cstdint>

class RenderNodeQueue;
class RenderingCommandBuffer;
struct ShaderPassContext;

class CameraRenderEvents final : public CameraAttachment
{
  public:
    static constexpr int32_t kRenderEventCount = 25;

    static void AddCommandBuffer(Camera& camera, int32_t event, RenderingCommandBuffer* buffer,
                                 uint32_t queueMask = ~0u);
    static void RemoveCommandBuffer(Camera& camera, int32_t event, RenderingCommandBuffer* buffer);
    static void RemoveCommandBuffers(Camera& camera, int32_t event);
    static void RemoveAllCommandBuffers(Camera& camera);
    // Null until the first buffer is attached.
    static const RenderEventsContext* GetRenderEvents(const Camera& camera);
    static bool HasCommandBuffers(const Camera& camera);
    // The native callbacks of the event's stage, then the event's buffers in the order added.
    static void InvokeRenderEvent(Camera& camera, int32_t event, ShaderPassContext& context, RenderNodeQueue& queue);
    // Returns the temporary targets of the command buffers of the events.
    static void ReleaseTemporaryTextures(Camera& camera);

    // Returns the buffers' temporaries and drops the references on the buffers.
    void Destroy() override;

  private:
    CameraRenderEvents() : m_Events(kRenderEventCount) {}
    static CameraRenderEvents* Find(const Camera& camera);

    RenderEventsContext m_Events;
};
