/*
 * Keeps a camera's command buffers in an attachment on the camera and runs them when an event is
 * fired. The static functions look the attachment up first: adding a buffer makes it on demand,
 * while the others do nothing or report none if it is not there. Once made, it stays until its
 * Destroy, even if its last buffer is removed.
 */
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

#include <iterator>

namespace
{
// The events whose native callbacks run, by stage.
constexpr int32_t kStageEvents[] = {16, 10, 17};

// The position in the table is the stage: event 16 gives 0, 10 gives 1 and 17 gives 2. Another
// event, such as 3, gives -1 and so runs no native callbacks.
int32_t StageOfEvent(int32_t event)
{
    for (int32_t stage = 0; stage < int32_t(std::size(kStageEvents)); ++stage)
        if (kStageEvents[stage] == event)
            return stage;
    return -1;
}
} // namespace

CameraRenderEvents* CameraRenderEvents::Find(const Camera& camera)
{
    // The cast is unchecked, so this slot must only ever hold a CameraRenderEvents.
    return static_cast<CameraRenderEvents*>(camera.GetAttachment(kCameraRenderEventsSlot));
}

void CameraRenderEvents::Destroy()
{
    // Temporaries go back first, while the event lists still exist. The object then deletes
    // itself, so nothing may use it after this call.
    m_Events.CleanupAfterRendering();
    CameraRenderEvents* self = this;
    VORUN_DELETE(self, kMemRenderer);
}

void CameraRenderEvents::AddCommandBuffer(Camera& camera, int32_t event, RenderingCommandBuffer* buffer,
                                          uint32_t queueMask)
{
    // Returns before the attachment is made, so a null buffer leaves the camera unchanged.
    if (buffer == nullptr)
        return;
    CameraRenderEvents* events = Find(camera);
    if (events == nullptr)
    {
        events = VORUN_NEW(CameraRenderEvents, kMemRenderer)();
        camera.SetAttachment(kCameraRenderEventsSlot, events);
    }
    // A camera's buffers run on the graphics queue, whatever they were given before; a refused
    // event leaves the buffer as it was.
    if (event >= 0 && event < kRenderEventCount)
        buffer->SetQueueType(RenderingCommandBuffer::kGraphicsQueue);
    events->m_Events.Add(event, buffer, queueMask);
}

void CameraRenderEvents::RemoveCommandBuffer(Camera& camera, int32_t event, RenderingCommandBuffer* buffer)
{
    if (CameraRenderEvents* events = Find(camera))
        events->m_Events.Remove(event, buffer);
}

void CameraRenderEvents::RemoveCommandBuffers(Camera& camera, int32_t event)
{
    if (CameraRenderEvents* events = Find(camera))
        events->m_Events.ClearEvent(event);
}

void CameraRenderEvents::RemoveAllCommandBuffers(Camera& camera)
{
    if (CameraRenderEvents* events = Find(camera))
        events->m_Events.ClearAll();
}

const RenderEventsContext* CameraRenderEvents::GetRenderEvents(const Camera& camera)
{
    const CameraRenderEvents* events = Find(camera);
    return events != nullptr ? &events->m_Events : nullptr;
}

bool CameraRenderEvents::HasCommandBuffers(const Camera& camera)
{
    const CameraRenderEvents* events = Find(camera);
    // An attachment can be empty, after a removal or a refused event, so the count is checked as
    // well.
    return events != nullptr && events->m_Events.GetTotalCount() != 0;
}

void CameraRenderEvents::InvokeRenderEvent(Camera& camera, int32_t event, ShaderPassContext& context,
                                           RenderNodeQueue& queue)
{
    const int32_t stage = StageOfEvent(event);
    if (stage >= 0)
    {
        const dynamic_array<Camera::RenderCallbackEntry>& callbacks = camera.GetRenderCallbacks();
        for (size_t i = 0; i < callbacks.size(); ++i)
            if (callbacks[i].stage == stage)
                callbacks[i].callback(camera, callbacks[i].userData);
    }
    // Looked up only after the callbacks, so a buffer that one of them attaches to this event
    // still runs in the same call.
    if (CameraRenderEvents* events = Find(camera))
        events->m_Events.ExecuteEvent(event, ~0u, context, queue);
}

void CameraRenderEvents::ReleaseTemporaryTextures(Camera& camera)
{
    if (CameraRenderEvents* events = Find(camera))
        events->m_Events.CleanupAfterRendering();
}
