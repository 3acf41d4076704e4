// The native side of the managed VorunEngine.Rendering.CommandBuffer: the buffer behind the
// wrapper's handle field, made and released by the managed object, and the blit recorder. A
// wrapper without a buffer raises System.NullReferenceException. Main thread.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
using Obj = ScriptingObjectPtr;

InstanceID InstanceIDOf(Obj wrapper)
{
    Object* native = wrapper != nullptr ? static_cast<Object*>(ScriptingObjectGetCachedPtr(wrapper)) : nullptr;
    return native != nullptr ? native->GetInstanceID() : kInstanceIDNone;
}

// The managed object keeps the returned pointer in its handle field.
void* InitBuffer(Obj) { return RenderingCommandBuffer::Create(kMemRenderer); }

void ReleaseBuffer(Obj self)
{
    auto* buffer = self != nullptr ? static_cast<RenderingCommandBuffer*>(ScriptingObjectGetCachedPtr(self)) : nullptr;
    if (buffer == nullptr)
        return;
    ScriptingObjectSetCachedPtr(self, nullptr);
    buffer->Release();
}

void BlitTexture(Obj self, Obj source, const RenderCommandFullTarget& destination, Obj material, int32_t pass,
                 const Vector2f& scale, const Vector2f& offset)
{
    RenderingCommandBuffer* buffer = GetNativeHandleOrRaise<RenderingCommandBuffer>(self);
    buffer->AddBlit(InstanceIDOf(source), destination, InstanceIDOf(material), pass, scale, offset);
}

const InternalCallDefinition kCommandBufferCalls[] = {
    {"VorunEngine.Rendering.CommandBuffer::InitBuffer", reinterpret_cast<const void*>(&InitBuffer)},
    {"VorunEngine.Rendering.CommandBuffer::ReleaseBuffer", reinterpret_cast<const void*>(&ReleaseBuffer)},
    {"VorunEngine.Rendering.CommandBuffer::INTERNAL_CALL_Blit_Texture", reinterpret_cast<const void*>(&BlitTexture)},
};
const InternalCallTable g_CommandBufferCalls(0, kCommandBufferCalls, std::size(kCommandBufferCalls));
} // namespace
