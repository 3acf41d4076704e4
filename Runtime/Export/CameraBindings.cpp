// The native side of the managed VorunEngine.Camera's conversions, picking and command buffers:
// the values the managed side passes by reference, handed to the camera's own operations. Every
// call first needs a live native camera behind the wrapper (System.NullReferenceException
// otherwise). Main thread.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
// Gives the calls below a reference they can use without a check: if there is no live camera, the
// raise leaves this function before the dereference.
Camera& Self(ScriptingObjectPtr self) { return *GetNativeObjectOrRaise<Camera>(self); }

// Structs cross the managed border by pointer, both in and out. The result is written only once
// the camera has answered, so a raise leaves it as it was.
void WorldToScreenPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = Self(self).WorldToScreenPoint(*position);
}

// The z of the input is the distance ahead of the camera and not a pixel value.
void ScreenToWorldPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = Self(self).ScreenToWorldPoint(*position);
}

// Here x and y are fractions of the view: (0.5, 0.5, 4) is the point 4 units ahead in the middle.
void ViewportToWorldPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = Self(self).ViewportToWorldPoint(*position);
}

// For a camera that covers 800 x 400 pixels, a pixel x of 400 becomes 0.5.
void ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f* position, Vector3f* result)
{
    *result = Self(self).ScreenToViewportPoint(*position);
}

void ScreenPointToRay(ScriptingObjectPtr self, const Vector2f* position, Ray* result)
{
    *result = Self(self).ScreenPointToRay(*position);
}

// A miss is an ordinary answer and reaches scripts as null; a wrapper is requested only for a real
// object.
ScriptingObjectPtr WrapperOf(GameObject* hit) { return hit != nullptr ? ScriptingWrapperForObject(hit) : nullptr; }

// A layerMask of -1 has all 32 bits set and so leaves no layer out.
ScriptingObjectPtr RaycastTry(ScriptingObjectPtr self, const Ray* ray, float distance, int32_t layerMask)
{
    return WrapperOf(Self(self).RaycastTry(*ray, distance, layerMask));
}

ScriptingObjectPtr RaycastTry2D(ScriptingObjectPtr self, const Ray* ray, float distance, int32_t layerMask)
{
    return WrapperOf(Self(self).RaycastTry2D(*ray, distance, layerMask));
}

// The buffer behind a managed command buffer; a missing wrapper or a released buffer raises
// System.ArgumentNullException for "buffer".
RenderingCommandBuffer& BufferOf(ScriptingObjectPtr buffer)
{
    // A null wrapper is not asked for its pointer. It ends up as the same null value as a released
    // buffer, so one check covers both.
    void* native = buffer != nullptr ? ScriptingObjectGetCachedPtr(buffer) : nullptr;
    if (native == nullptr)
        RaiseArgumentNullException("buffer");
    return *static_cast<RenderingCommandBuffer*>(native);
}

void AddCommandBuffer(ScriptingObjectPtr self, int32_t event, ScriptingObjectPtr buffer)
{
    // The camera is resolved in a statement of its own, before the buffer. Inside one argument
    // list the order would be unspecified; this way, if both are missing, the camera's exception
    // is the one raised.
    Camera& camera = Self(self);
    CameraRenderEvents::AddCommandBuffer(camera, event, &BufferOf(buffer));
}

void RemoveCommandBuffer(ScriptingObjectPtr self, int32_t event, ScriptingObjectPtr buffer)
{
    // Resolved first for the same reason as in AddCommandBuffer.
    Camera& camera = Self(self);
    CameraRenderEvents::RemoveCommandBuffer(camera, event, &BufferOf(buffer));
}

// The prefix and the member are joined as adjacent string literals, so member has to be a literal
// and not a variable.
#define CAMERA_CALL(member, function)                                                                                  \
    {                                                                                                                  \
        "VorunEngine.Camera::" member, reinterpret_cast<const void*>(&function)                                        \
    }
const InternalCallDefinition kCameraCalls[] = {
    CAMERA_CALL("WorldToScreenPoint_Injected", WorldToScreenPoint),
    CAMERA_CALL("ScreenToWorldPoint_Injected", ScreenToWorldPoint),
    CAMERA_CALL("ViewportToWorldPoint_Injected", ViewportToWorldPoint),
    CAMERA_CALL("ScreenToViewportPoint_Injected", ScreenToViewportPoint),
    CAMERA_CALL("ScreenPointToRay_Injected", ScreenPointToRay),
    CAMERA_CALL("RaycastTry_Injected", RaycastTry),
    CAMERA_CALL("RaycastTry2D_Injected", RaycastTry2D),
    CAMERA_CALL("AddCommandBufferImpl", AddCommandBuffer),
    CAMERA_CALL("RemoveCommandBufferImpl", RemoveCommandBuffer),
};
#undef CAMERA_CALL
// The definitions have static storage, so the pointer handed over here stays valid while the
// program runs.
const InternalCallTable g_CameraCalls(0, kCameraCalls, std::size(kCameraCalls));
} // namespace
